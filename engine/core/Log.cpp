/*
 * Turns each log call into a LogEntry, prints it to standard error when its level reaches the
 * console threshold, and hands it to the registered sinks whatever that threshold is. The four
 * level helpers all go through Write, and the sinks, the next id and the threshold live in one
 * shared state.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
namespace {

// Sinks are found by id, since std::function objects cannot be compared with each other.
struct SinkSlot {
  int Id;
  Log::Sink Fn;
};

struct LogState {
  std::vector<SinkSlot> Sinks;
  int NextId = 1;
  LogLevel Console = LogLevel::Info;
};

LogState& State() {
  // Built on first use, so logging also works from static initializers in other source files.
  static LogState state;
  return state;
}

}  // namespace

void Log::Debug(std::string_view message, const Object* context) { Write(LogLevel::Debug, message, context); }
void Log::Info(std::string_view message, const Object* context) { Write(LogLevel::Info, message, context); }
void Log::Warning(std::string_view message, const Object* context) { Write(LogLevel::Warning, message, context); }
void Log::Error(std::string_view message, const Object* context) { Write(LogLevel::Error, message, context); }

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
  // Off is only a threshold; as the highest value it would otherwise pass every console test.
  if (level == LogLevel::Off) return;
  LogEntry entry;
  entry.Level = level;
  entry.Message = std::string(message);
  if (context != nullptr) {
    entry.ContextName = context->DebugName();
    entry.ContextId = context->InstanceId();
  }
  LogState& state = State();
  // With the console at Warning (2), an Info line (1) is not printed but still reaches the sinks;
  // at Off (4) even Error (3) stays silent.
  if (level >= state.Console) {
    if (entry.ContextName.empty()) {
      std::fprintf(stderr, "[%s] %s\n", LevelName(level), entry.Message.c_str());
    } else {
      std::fprintf(stderr, "[%s] %s (%s)\n", LevelName(level), entry.Message.c_str(), entry.ContextName.c_str());
    }
  }
  // A sink may add or remove sinks; walk a copy.
  const std::vector<SinkSlot> sinks = state.Sinks;
  // A sink removed during this walk still gets the current line, and one added waits for the next.
  for (const SinkSlot& slot : sinks) slot.Fn(entry);
}

int Log::AddSink(Sink sink) {
  LogState& state = State();
  // Ids count up from 1 and are not reused after a removal, so an old id does not match a newer
  // sink.
  const int id = state.NextId++;
  state.Sinks.push_back({id, std::move(sink)});
  return id;
}

void Log::RemoveSink(int id) {
  auto& sinks = State().Sinks;
  std::erase_if(sinks, [id](const SinkSlot& s) { return s.Id == id; });
}

void Log::SetConsoleLevel(LogLevel level) { State().Console = level; }
LogLevel Log::ConsoleLevel() { return State().Console; }

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Off: return "off";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  return "?";
}

}  // namespace engine

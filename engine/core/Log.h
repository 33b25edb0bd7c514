#pragma once
// The program's log. Log lines are observable behaviour: tests capture them through sinks.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Object;

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

/// One log line with the object it concerns (empty name and id 0 when none was given).
struct LogEntry {
  LogLevel Level = LogLevel::Info;
  std::string Message;
  std::string ContextName;
  uint64_t ContextId = 0;
};

class Log {
 public:
  using Sink = std::function<void(const LogEntry&)>;

  static void Debug(std::string_view message, const Object* context = nullptr);
  static void Info(std::string_view message, const Object* context = nullptr);
  static void Warning(std::string_view message, const Object* context = nullptr);
  static void Error(std::string_view message, const Object* context = nullptr);
  static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

  /// Adds a sink that sees every line of any level; returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  /// Lines at or above this level also go to standard error (Info by default).
  static void SetConsoleLevel(LogLevel level);
  static LogLevel ConsoleLevel();

  static const char* LevelName(LogLevel level);
};

}  // namespace engine

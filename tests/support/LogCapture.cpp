/*
 * Registers a sink that appends each log entry to a list, which the queries scan from oldest to
 * newest. The sink holds this object's address, so it must be removed before the object dies.
 */
#include "support/LogCapture.h"

namespace qvtest {

LogCapture::LogCapture() : previousConsole_(engine::Log::ConsoleLevel()) {
  sink_ = engine::Log::AddSink([this](const engine::LogEntry& e) { entries_.push_back(e); });
  engine::Log::SetConsoleLevel(engine::LogLevel::Off);
}

LogCapture::~LogCapture() {
  engine::Log::RemoveSink(sink_);
  engine::Log::SetConsoleLevel(previousConsole_);
}

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& e : entries_) n += e.Message.find(text) != std::string::npos ? 1 : 0;
  return n;
}

int LogCapture::Count(std::string_view text, engine::LogLevel level) const {
  int n = 0;
  for (const auto& e : entries_) n += (e.Level == level && e.Message.find(text) != std::string::npos) ? 1 : 0;
  return n;
}

// The pointer leads into the list, so another logged line or a clear can invalidate it.
const engine::LogEntry* LogCapture::Find(std::string_view text) const {
  for (const auto& e : entries_) {
    if (e.Message.find(text) != std::string::npos) return &e;
  }
  return nullptr;
}

}  // namespace qvtest

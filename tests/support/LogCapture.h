#pragma once
// Collects every log line while it lives; the console only shows errors meanwhile.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace qvtest {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<engine::LogEntry>& Entries() const { return entries_; }
  /// Lines whose message contains `text` (at `level` or any level when none is given).
  int Count(std::string_view text) const;
  int Count(std::string_view text, engine::LogLevel level) const;
  bool Contains(std::string_view text) const { return Count(text) > 0; }
  /// The first matching line; null when none.
  const engine::LogEntry* Find(std::string_view text) const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<engine::LogEntry> entries_;
  int sink_ = 0;
  engine::LogLevel previousConsole_;
};

}  // namespace qvtest

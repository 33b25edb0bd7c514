/*
 * Gathers reported events and profile attributes and writes them out in batches. An event's
 * parameters become a JSON object, the object becomes one text line, and the line waits in memory
 * until the batch is full, a send is asked for or the service is destroyed. Each of these ends in
 * the same write routine, which empties the batch whether or not the write succeeds. A second
 * implementation writes nothing and keeps what it was told, so that tests can read it back.
 */
#include "engine/platform/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/time/Clock.h"

namespace engine {

// ---------------------------------------------------------------- parameters

AnalyticsParams::AnalyticsParams(std::initializer_list<Entry> entries) {
  // Going through Set keeps keys unique: with {"a", 1}, {"b", 2}, {"a", 3} the result is a=3, b=2.
  for (const Entry& entry : entries) Set(entry.first, entry.second);
}

void AnalyticsParams::Set(std::string key, AnalyticsValue value) {
  for (Entry& entry : entries_) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::move(key), std::move(value));
}

// The pointer leads into the entry vector, so a later Set that adds a key can leave it dangling.
const AnalyticsValue* AnalyticsParams::Find(std::string_view key) const {
  for (const Entry& entry : entries_) {
    if (entry.first == key) return &entry.second;
  }
  return nullptr;
}

std::vector<std::string> AnalyticsParams::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const Entry& entry : entries_) keys.push_back(entry.first);
  return keys;
}

Json AnalyticsParams::ToJson() const {
  Json object = Json::object();
  for (const auto& [key, value] : entries_) {
    if (const auto* integer = std::get_if<int64_t>(&value)) {
      object[key] = *integer;
    } else if (const auto* number = std::get_if<double>(&value)) {
      object[key] = JsonFromDouble(*number);
    } else {
      object[key] = std::get<std::string>(value);
    }
  }
  return object;
}

std::string AnalyticsParams::ValueText(const AnalyticsValue& value) {
  if (const auto* integer = std::get_if<int64_t>(&value)) return std::to_string(*integer);
  if (const auto* number = std::get_if<double>(&value)) {
    // Non-finite values are named here because to_chars would spell them "nan" and "inf".
    if (std::isnan(*number)) return "NaN";
    if (std::isinf(*number)) return *number > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    // to_chars writes no terminating zero, so the text ends at result.ptr. The shortest form of a
    // double needs about 24 characters at most, well within the buffer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, *number);
    return std::string(buffer, result.ptr);
  }
  return std::get<std::string>(value);
}

// ---------------------------------------------------------------- desktop

DesktopAnalytics::DesktopAnalytics(std::filesystem::path folder, size_t batchLimit)
    : folder_(std::move(folder)), batchLimit_(batchLimit == 0 ? 1 : batchLimit) {}

DesktopAnalytics::~DesktopAnalytics() {
  // This may run while the process ends and the log and platform statics are going: write with
  // the file found while running, and say nothing.
  if (!batch_.empty() && !lastFile_.empty()) WriteLines(lastFile_, false);
}

// An unset folder is looked up again on each call, so the answer can change while the service
// runs.
std::filesystem::path DesktopAnalytics::File() const {
  const std::filesystem::path folder = folder_.empty() ? Platform::DataFolder() : folder_;
  return folder.empty() ? std::filesystem::path() : folder / kFileName;
}

void DesktopAnalytics::ReportEvent(const std::string& name, const AnalyticsParams& params) {
  Json line = Json::object();
  // Stamped when reported, not when written, since the line may wait in the batch for long.
  line["time"] = WallClock::UtcNow().ToIsoString();
  line["event"] = name;
  line["params"] = params.ToJson();
  Append(Dump(line));
}

void DesktopAnalytics::SetUserProfileAttribute(const std::string& key, const std::string& value) {
  // The map holds only the latest value, while the file gets a line for each call, even when the
  // value is unchanged.
  attributes_[key] = value;
  Json line = Json::object();
  line["time"] = WallClock::UtcNow().ToIsoString();
  line["attribute"] = key;
  line["value"] = value;
  Append(Dump(line));
}

void DesktopAnalytics::Append(std::string line) {
  batch_.push_back(std::move(line));
  // Remembered before a possible send, because the destructor writes to this path and does not ask
  // the platform for it.
  lastFile_ = File();
  // With a limit of 64 the 64th line triggers the write; a limit of 1 writes each line at once.
  if (batch_.size() >= batchLimit_) SendBufferedEvents();
}

void DesktopAnalytics::SendBufferedEvents() {
  if (batch_.empty()) return;
  const std::filesystem::path file = File();
  if (file.empty()) {
    Log::Debug("analytics: no data folder, " + std::to_string(batch_.size()) + " event lines dropped");
    batch_.clear();
    return;
  }
  lastFile_ = file;
  WriteLines(file, true);
}

void DesktopAnalytics::WriteLines(const std::filesystem::path& file, bool report) {
  std::string text;
  for (const std::string& line : batch_) {
    text += line;
    text += '\n';
  }
  const size_t count = batch_.size();
  // Cleared before any file work, so a failed batch is not tried again and cannot grow without
  // bound. The count is kept for the warnings.
  batch_.clear();

  std::error_code ignored;
  // An error here needs no handling of its own: if the folder is missing, the open below fails and
  // reports it.
  std::filesystem::create_directories(file.parent_path(), ignored);
  // Appending, never rewriting: what earlier runs wrote cannot be lost by this one.
  // O_NONBLOCK: a FIFO in the file's place must not stop the game waiting for a reader.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (!report) return;
    Log::Warning("analytics: cannot open " + file.string() + " (" + std::generic_category().message(errno) + "); " +
                 std::to_string(count) + " event lines dropped");
    return;
  }
  struct stat info {};
  // Checks the opened descriptor, not the path, so the answer concerns the very file about to be
  // written. A FIFO that has a reader opens successfully and is turned away here.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    if (report) {
      Log::Warning("analytics: " + file.string() + " is not a regular file; " + std::to_string(count) +
                   " event lines dropped");
    }
    return;
  }
  const char* data = text.data();
  size_t left = text.size();
  // One write may take only part of the text: if 600 of 1000 bytes go out, the next pass starts at
  // byte 600 with 400 left. An interrupted call is repeated with nothing advanced.
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (report)
        Log::Warning("analytics: writing " + file.string() + " failed (" + std::generic_category().message(errno) +
                     ")");
      break;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  ::close(fd);
}

// ---------------------------------------------------------------- fake

void FakeAnalytics::ReportEvent(const std::string& name, const AnalyticsParams& params) {
  events_.push_back({name, params, false});
}

void FakeAnalytics::SendBufferedEvents() {
  // Counts sends with no events too, unlike the desktop service, which returns early on an empty
  // batch.
  ++sends_;
  for (Entry& entry : events_) entry.Sent = true;
}

void FakeAnalytics::SetUserProfileAttribute(const std::string& key, const std::string& value) {
  attributes_[key] = value;
}

// Returns copies, so a later send does not change the Sent flags in a list already taken.
std::vector<FakeAnalytics::Entry> FakeAnalytics::EventsNamed(std::string_view name) const {
  std::vector<Entry> found;
  for (const Entry& entry : events_) {
    if (entry.Name == name) found.push_back(entry);
  }
  return found;
}

std::vector<std::string> FakeAnalytics::EventNames() const {
  std::vector<std::string> names;
  for (const Entry& entry : events_) names.push_back(entry.Name);
  return names;
}

void FakeAnalytics::Clear() {
  events_.clear();
  sends_ = 0;
  attributes_.clear();
}

}  // namespace engine

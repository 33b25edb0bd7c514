#pragma once
// The analytics service: named events with parameters, sent in batches, and text attributes of
// the user's profile.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/json/Json.h"

namespace engine {

/// A parameter value: an integer, a number or a text.
using AnalyticsValue = std::variant<int64_t, double, std::string>;

/// An event's parameters in the order they were set. Setting a key again replaces its value in
/// place, so the order is that of first appearance.
class AnalyticsParams {
 public:
  using Entry = std::pair<std::string, AnalyticsValue>;

  AnalyticsParams() = default;
  AnalyticsParams(std::initializer_list<Entry> entries);

  void Set(std::string key, AnalyticsValue value);
  /// Null when the key is absent.
  const AnalyticsValue* Find(std::string_view key) const;
  bool Has(std::string_view key) const { return Find(key) != nullptr; }
  size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  std::vector<std::string> Keys() const;

  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

  /// An object of the parameters in order: integers and numbers as JSON numbers (a number that
  /// is not finite as its text), texts as strings.
  Json ToJson() const;
  /// "12", "0.5" (the shortest text that reads back as the same number), a text as it is.
  static std::string ValueText(const AnalyticsValue& value);

  friend bool operator==(const AnalyticsParams&, const AnalyticsParams&) = default;

 private:
  std::vector<Entry> entries_;
};

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;

  /// Records one event; it is sent with the next batch.
  virtual void ReportEvent(const std::string& name, const AnalyticsParams& params) = 0;
  /// Sends every recorded event now instead of waiting for the service's own schedule.
  virtual void SendBufferedEvents() = 0;
  /// Sets a text attribute of the user's profile (the A/B test group, for one).
  virtual void SetUserProfileAttribute(const std::string& key, const std::string& value) = 0;
};

/// The desktop service keeps its batch in memory and appends it, one JSON object a line, to
/// "analytics.jsonl" in the data folder when sent, when the batch is full, and when the service
/// ends:
///   {"time":"2024-01-01T10:00:00.0000000Z","event":"upgrade","params":{"cost":"SOFT"}}
///   {"time":"2024-01-01T10:00:00.0000000Z","attribute":"ab_test_group","value":"B"}
/// The time is the wall clock's UTC time of the report. The file is only ever appended to, so a
/// crash loses at most the batch in memory. Without a data folder, or
/// when the file cannot be written (reported once as a warning per failing batch), the batch is
/// dropped. Main thread only.
class DesktopAnalytics : public IAnalytics {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr size_t kDefaultBatchLimit = 64;

  /// `folder` empty: the platform's data folder at the time of writing (Platform::DataFolder).
  explicit DesktopAnalytics(std::filesystem::path folder = {}, size_t batchLimit = kDefaultBatchLimit);
  ~DesktopAnalytics() override;
  DesktopAnalytics(const DesktopAnalytics&) = delete;
  DesktopAnalytics& operator=(const DesktopAnalytics&) = delete;

  void ReportEvent(const std::string& name, const AnalyticsParams& params) override;
  void SendBufferedEvents() override;
  void SetUserProfileAttribute(const std::string& key, const std::string& value) override;

  /// Lines waiting for the next write.
  size_t BufferedCount() const { return batch_.size(); }
  /// The file written to, empty when there is no data folder.
  std::filesystem::path File() const;
  /// Profile attributes set so far.
  const std::map<std::string, std::string>& Attributes() const { return attributes_; }

 private:
  void Append(std::string line);
  void WriteLines(const std::filesystem::path& file, bool report);

  std::filesystem::path folder_;
  std::filesystem::path lastFile_;
  size_t batchLimit_;
  std::vector<std::string> batch_;
  std::map<std::string, std::string> attributes_;
};

/// Test double: keeps every event and attribute, and marks the events a send went out with.
class FakeAnalytics : public IAnalytics {
 public:
  struct Entry {
    std::string Name;
    AnalyticsParams Params;
    /// True once SendBufferedEvents ran after the event was reported.
    bool Sent = false;
  };

  void ReportEvent(const std::string& name, const AnalyticsParams& params) override;
  void SendBufferedEvents() override;
  void SetUserProfileAttribute(const std::string& key, const std::string& value) override;

  const std::vector<Entry>& Events() const { return events_; }
  /// The events of that name, oldest first.
  std::vector<Entry> EventsNamed(std::string_view name) const;
  std::vector<std::string> EventNames() const;
  int SendCount() const { return sends_; }
  const std::map<std::string, std::string>& Attributes() const { return attributes_; }
  void Clear();

 private:
  std::vector<Entry> events_;
  int sends_ = 0;
  std::map<std::string, std::string> attributes_;
};

}  // namespace engine

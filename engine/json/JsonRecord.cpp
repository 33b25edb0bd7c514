/*
 * Turns problems met while reading JSON into report entries, and reads the values that arrive as
 * text: non-finite numbers, date-times and time spans. As a read descends, scopes lengthen one
 * shared path string and cut it back when they end, so an entry must be made while its scope is
 * alive. Without a report the path stays empty and no entries are built, but values are read the
 * same way.
 */
#include "engine/json/JsonRecord.h"

#include <cstring>
#include <limits>

namespace engine {
namespace {

// Long texts are cut in messages: a report names the problem, it does not copy the data.
std::string Quoted(const std::string& text) {
  constexpr size_t kMaxShown = 40;
  std::string quoted;
  // The 5 extra bytes hold two quotes and the three dots of a cut text.
  quoted.reserve(kMaxShown + 5);
  quoted += '"';
  quoted.append(text, 0, kMaxShown);
  if (text.size() > kMaxShown) quoted += "...";
  quoted += '"';
  return quoted;
}

}  // namespace

std::string JsonReadReport::Summary() const {
  std::string text;
  const auto append = [&text](const char* label, const std::vector<std::string>& entries) {
    for (const auto& entry : entries) {
      if (!text.empty()) text += '\n';
      text += label;
      text += entry;
    }
  };
  // Entries are grouped by kind, not in the order they were met; a report without entries gives an
  // empty text.
  append("invalid: ", Invalid);
  append("missing: ", Missing);
  append("unknown: ", Unknown);
  return text;
}

void JsonReadContext::Invalid(std::string_view reason) {
  if (report_ == nullptr) return;
  std::string entry = PathText();
  entry += ": ";
  entry += reason;
  report_->Invalid.push_back(std::move(entry));
}

void JsonReadContext::Missing() {
  if (report_ != nullptr) report_->Missing.push_back(PathText());
}

void JsonReadContext::Unknown(std::string_view key) {
  if (report_ == nullptr) return;
  // The scope must outlive the PathText call, since its destructor takes the key off the path
  // again.
  const auto scope = Field(key);
  report_->Unknown.push_back(PathText());
}

JsonReadContext::PathScope JsonReadContext::Field(std::string_view name) {
  // The length before the append is what the scope restores: adding "Level" to "Items[2]" gives
  // "Items[2].Level" and later cuts back to 8 characters.
  const size_t length = path_.size();
  if (report_ != nullptr) {
    if (!path_.empty()) path_ += '.';
    path_ += name;
  }
  return PathScope(*this, length);
}

JsonReadContext::PathScope JsonReadContext::Index(size_t index) {
  const size_t length = path_.size();
  if (report_ != nullptr) {
    path_ += '[';
    path_ += std::to_string(index);
    path_ += ']';
  }
  return PathScope(*this, length);
}

std::string JsonReadContext::Expected(const char* what, const Json& found) {
  return std::string("expected ") + what + ", found " + found.type_name();
}

std::string JsonReadContext::PathText() const { return path_.empty() ? std::string("(top level)") : path_; }

void JsonFieldReader::ReportUnknown() {
  // Visited names are collected only when reporting, so without a report seen_ would be empty and
  // every key would look undeclared.
  if (!context_.Reporting()) return;
  for (const auto& [key, value] : object_.items()) {
    bool declared = false;
    for (const char* name : seen_) {
      if (key == name) {
        declared = true;
        break;
      }
    }
    if (!declared) context_.Unknown(key);
  }
}

// The match is exact, case included, and out is written only when it succeeds.
bool detail::JsonNonFiniteText(const Json& json, double& out) {
  if (!json.is_string()) return false;
  const auto& text = json.get_ref<const std::string&>();
  if (text == "NaN") {
    out = std::numeric_limits<double>::quiet_NaN();
  } else if (text == "Infinity") {
    out = std::numeric_limits<double>::infinity();
  } else if (text == "-Infinity") {
    out = -std::numeric_limits<double>::infinity();
  } else {
    return false;
  }
  return true;
}

bool JsonCodec<DateTime>::Read(const Json& json, DateTime& out, JsonReadContext& context) {
  if (!json.is_string()) {
    context.Invalid(JsonReadContext::Expected("a date-time text", json));
    return false;
  }
  const auto& text = json.get_ref<const std::string&>();
  const std::optional<DateTime> parsed = DateTime::ParseIso(text);
  if (!parsed) {
    context.Invalid("not an ISO 8601 date-time: " + Quoted(text));
    return false;
  }
  // Assigned only after a successful parse, so a failed read leaves the caller's default in place.
  out = *parsed;
  return true;
}

bool JsonCodec<TimeSpan>::Read(const Json& json, TimeSpan& out, JsonReadContext& context) {
  if (!json.is_string()) {
    context.Invalid(JsonReadContext::Expected("a time span text", json));
    return false;
  }
  const auto& text = json.get_ref<const std::string&>();
  const std::optional<TimeSpan> parsed = TimeSpan::ParseConstant(text);
  if (!parsed) {
    context.Invalid("not a time span: " + Quoted(text));
    return false;
  }
  out = *parsed;
  return true;
}

}  // namespace engine

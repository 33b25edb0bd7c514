/*
 * Reads and writes two independent maps, so a number and a text may share a key. The setters
 * create a missing entry, while the getters go through find and never add one.
 */
#include "framework/items/FStats.h"

#include "engine/time/Clock.h"

namespace HBPlugin {

FStats FStats::New() {
  FStats stats;
  stats.FloatData["SomeNumber"] = 123.0f;
  stats.StringData["DateTime_Created"] = engine::WallClock::UtcNow().ToString();
  return stats;
}

float FStats::SetFloatStat(std::string_view uid, float NewValue) {
  if (uid.empty()) return 0.0f;
  FloatData[std::string(uid)] = NewValue;
  return NewValue;
}

std::string FStats::SetStringStat(std::string_view uid, std::string_view NewValue) {
  if (uid.empty()) return {};
  return StringData[std::string(uid)] = std::string(NewValue);
}

float FStats::GetFloat(std::string_view uid) const {
  if (uid.empty()) return 0.0f;
  const auto found = FloatData.find(std::string(uid));
  return found == FloatData.end() ? 0.0f : found->second;
}

std::string FStats::GetString(std::string_view uid) const {
  if (uid.empty()) return {};
  const auto found = StringData.find(std::string(uid));
  return found == StringData.end() ? std::string() : found->second;
}

// An absent stat starts from 0, so a Delta of 2.5 stores and returns 2.5. For an empty uid the
// result is 0, whatever Delta is.
float FStats::DeltaStat(std::string_view uid, float Delta) { return SetFloatStat(uid, GetFloat(uid) + Delta); }

}  // namespace HBPlugin

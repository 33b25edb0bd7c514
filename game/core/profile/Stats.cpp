/*
 * Reads and changes statistics in one map by key; a read never creates an entry.
 */
#include "game/core/profile/Stats.h"

namespace QV {

float Stats::Get(std::string_view Key) const {
  if (Key.empty()) return 0.0f;
  const auto found = Data.find(std::string(Key));
  return found == Data.end() ? 0.0f : found->second;
}

float Stats::Update(std::string_view Key, float Delta, bool bSet) {
  if (Key.empty()) return 0.0f;
  // A missing key starts at 0, so adding 1 stores 1.
  float& value = Data[std::string(Key)];
  value = bSet ? Delta : value + Delta;
  return value;
}

}  // namespace QV

/*
 * Wraps a sorted map whose comparer accepts a string_view directly, so look-ups build no string;
 * only Set, when it inserts a new key, makes one.
 */
#include "engine/prefs/PrefMap.h"

#include <utility>

namespace engine {

const PrefValue* PrefMap::Find(std::string_view key) const {
  const auto found = values_.find(key);
  return found != values_.end() ? &found->second : nullptr;
}

std::optional<PrefType> PrefMap::TypeOf(std::string_view key) const {
  const PrefValue* value = Find(key);
  if (value == nullptr) return std::nullopt;
  // The enum's numbers are the variant's positions: a held float has index 1, which casts to
  // PrefType::Float. Reordering one without the other would mislabel values.
  return static_cast<PrefType>(value->index());
}

void PrefMap::Set(std::string_view key, PrefValue value) {
  const auto found = values_.find(key);
  if (found != values_.end()) {
    found->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
}

bool PrefMap::Erase(std::string_view key) {
  const auto found = values_.find(key);
  if (found == values_.end()) return false;
  values_.erase(found);
  return true;
}

std::vector<std::string> PrefMap::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  for (const auto& entry : values_) keys.push_back(entry.first);
  return keys;
}

}  // namespace engine

/*
 * Answers typed reads, falling back to the caller's default, and tracks changes in one unsaved
 * flag. Setters and deletes raise it only when they alter the map, and MarkSaved or ReplaceValues
 * lowers it. A Save such as MemoryPrefStore's consults the flag to skip needless writes. Setting a
 * value and then setting the old one back still counts as unsaved.
 */
#include "engine/prefs/PrefStore.h"

#include <bit>
#include <utility>

namespace engine {

int32_t PrefStore::GetInt(std::string_view key, int32_t defaultValue) const {
  const int32_t* value = values_.FindAs<int32_t>(key);
  return value != nullptr ? *value : defaultValue;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) const {
  const float* value = values_.FindAs<float>(key);
  return value != nullptr ? *value : defaultValue;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const std::string* value = values_.FindAs<std::string>(key);
  return value != nullptr ? *value : std::string(defaultValue);
}

// Writing the value a key already holds (same type, same bits) is no change: the store stays
// saved, so re-writing an unchanged record costs no file write.
void PrefStore::SetInt(std::string_view key, int32_t value) {
  const int32_t* held = values_.FindAs<int32_t>(key);
  if (held != nullptr && *held == value) return;
  values_.Set(key, value);
  unsaved_ = true;
}

void PrefStore::SetFloat(std::string_view key, float value) {
  const float* held = values_.FindAs<float>(key);
  // Comparing bits lets a NaN match the same NaN, which == would call a change every time, while
  // writing 0.0 over -0.0 does count as one.
  if (held != nullptr && std::bit_cast<uint32_t>(*held) == std::bit_cast<uint32_t>(value)) return;
  values_.Set(key, value);
  unsaved_ = true;
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
  const std::string* held = values_.FindAs<std::string>(key);
  if (held != nullptr && *held == value) return;
  values_.Set(key, std::string(value));
  unsaved_ = true;
}

bool PrefStore::HasKey(std::string_view key) const { return values_.Has(key); }

void PrefStore::DeleteKey(std::string_view key) {
  if (values_.Erase(key)) unsaved_ = true;
}

void PrefStore::DeleteAll() {
  // Must run before the clear, while the map still shows whether there was anything to lose.
  if (!values_.Empty()) unsaved_ = true;
  values_.Clear();
}

void PrefStore::ReplaceValues(PrefMap values) {
  values_ = std::move(values);
  unsaved_ = false;
}

}  // namespace engine

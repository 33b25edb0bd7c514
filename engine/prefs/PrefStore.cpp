#include "engine/prefs/PrefStore.h"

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

void PrefStore::SetInt(std::string_view key, int32_t value) {
  values_.Set(key, value);
  unsaved_ = true;
}

void PrefStore::SetFloat(std::string_view key, float value) {
  values_.Set(key, value);
  unsaved_ = true;
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
  values_.Set(key, std::string(value));
  unsaved_ = true;
}

bool PrefStore::HasKey(std::string_view key) const { return values_.Has(key); }

void PrefStore::DeleteKey(std::string_view key) {
  if (values_.Erase(key)) unsaved_ = true;
}

void PrefStore::DeleteAll() {
  if (!values_.Empty()) unsaved_ = true;
  values_.Clear();
}

void PrefStore::ReplaceValues(PrefMap values) {
  values_ = std::move(values);
  unsaved_ = false;
}

}  // namespace engine

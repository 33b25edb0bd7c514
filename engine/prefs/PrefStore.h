#pragma once
// The key-value preference store where all player data lives, with the phone engine's rules:
// typed get with a default (a key holding another type reads as the default), set, has, delete,
// and an explicit Save that writes the values to where they outlive the process. Values set but
// not saved are lost when the process ends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/prefs/PrefMap.h"

namespace engine {

class PrefStore {
 public:
  virtual ~PrefStore() = default;
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  /// Each replaces whatever the key held, of any type. Writing the value the key already holds
  /// (same type, same bits) changes nothing and leaves the store saved.
  void SetInt(std::string_view key, int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  /// Writes every value to the backing storage. False when that failed; the values stay in
  /// memory and a later Save tries again. A store with nothing unsaved writes nothing and
  /// answers true, so a caller may save after a change that something else already saved.
  virtual bool Save() = 0;

  /// For tests and tools: which type a key holds, all keys (sorted), every value.
  std::optional<PrefType> TypeOf(std::string_view key) const { return values_.TypeOf(key); }
  std::vector<std::string> Keys() const { return values_.Keys(); }
  const PrefMap& Values() const { return values_; }
  /// True after a change that no successful Save has written yet.
  bool HasUnsavedChanges() const { return unsaved_; }

 protected:
  PrefStore() = default;
  explicit PrefStore(PrefMap values) : values_(std::move(values)) {}

  /// For loading: the store holds exactly `values`, counted as saved.
  void ReplaceValues(PrefMap values);
  void MarkSaved() { unsaved_ = false; }

 private:
  PrefMap values_;
  bool unsaved_ = false;
};

}  // namespace engine

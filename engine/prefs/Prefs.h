#pragma once
// The process-wide preference store, reached through static calls the way the phone engine's
// preference class was: Prefs::GetInt("Lang", 0). An in-memory store until Set is called (the
// application installs a FilePrefStore at start). Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/prefs/PrefStore.h"

namespace engine {

class Prefs {
 public:
  Prefs() = delete;

  /// Null installs a fresh, empty MemoryPrefStore.
  static void Set(std::shared_ptr<PrefStore> store);
  /// Never null.
  static std::shared_ptr<PrefStore> Get();

  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetInt(std::string_view key, int32_t value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static bool Save();
};

/// Installs a store for one scope (a test) and puts the previous one back at the end.
class ScopedPrefs {
 public:
  explicit ScopedPrefs(std::shared_ptr<PrefStore> store);
  ~ScopedPrefs();
  ScopedPrefs(const ScopedPrefs&) = delete;
  ScopedPrefs& operator=(const ScopedPrefs&) = delete;

 private:
  std::shared_ptr<PrefStore> previous_;
};

}  // namespace engine

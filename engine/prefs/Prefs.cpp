/*
 * Forwards static calls to one shared store, created as an empty MemoryPrefStore on first use, so
 * reads and writes work before Set. ScopedPrefs swaps that store and restores it in its
 * destructor, so nested scopes must end in reverse order.
 */
#include "engine/prefs/Prefs.h"

#include <utility>

#include "engine/prefs/MemoryPrefStore.h"

namespace engine {
namespace {

std::shared_ptr<PrefStore>& Current() {
  static std::shared_ptr<PrefStore> store = std::make_shared<MemoryPrefStore>();
  return store;
}

}  // namespace

void Prefs::Set(std::shared_ptr<PrefStore> store) {
  // Null is replaced here so that the slot always holds a store; the forwarding calls below
  // dereference it unchecked.
  Current() = store ? std::move(store) : std::make_shared<MemoryPrefStore>();
}

std::shared_ptr<PrefStore> Prefs::Get() { return Current(); }

int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) { return Current()->GetInt(key, defaultValue); }
float Prefs::GetFloat(std::string_view key, float defaultValue) { return Current()->GetFloat(key, defaultValue); }
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Current()->GetString(key, defaultValue);
}
void Prefs::SetInt(std::string_view key, int32_t value) { Current()->SetInt(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Current()->SetFloat(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Current()->SetString(key, value); }
bool Prefs::HasKey(std::string_view key) { return Current()->HasKey(key); }
void Prefs::DeleteKey(std::string_view key) { Current()->DeleteKey(key); }
void Prefs::DeleteAll() { Current()->DeleteAll(); }
bool Prefs::Save() { return Current()->Save(); }

// The old store is captured in the initialiser, before Set replaces it, and this reference keeps
// it alive meanwhile.
ScopedPrefs::ScopedPrefs(std::shared_ptr<PrefStore> store) : previous_(Prefs::Get()) { Prefs::Set(std::move(store)); }

ScopedPrefs::~ScopedPrefs() { Prefs::Set(std::move(previous_)); }

}  // namespace engine

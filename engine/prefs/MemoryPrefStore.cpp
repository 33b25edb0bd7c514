/*
 * Two maps stand in for memory and disk, and Save copies the first over the second.
 */
#include "engine/prefs/MemoryPrefStore.h"

#include <utility>

namespace engine {

// The base is built first and copies `saved`; only then can the member move from it.
MemoryPrefStore::MemoryPrefStore(PrefMap saved) : PrefStore(saved), saved_(std::move(saved)) {}

bool MemoryPrefStore::Save() {
  if (!HasUnsavedChanges()) return true;
  if (saveFails_) return false;
  saved_ = Values();
  ++saveCount_;
  MarkSaved();
  return true;
}

std::shared_ptr<MemoryPrefStore> MemoryPrefStore::Restarted() const {
  return std::make_shared<MemoryPrefStore>(saved_);
}

}  // namespace engine

#pragma once
// A preference store in memory for tests. It keeps two sets of values: the live ones and the
// ones the last successful Save wrote, which are all that survive a simulated restart.

#include <memory>

#include "engine/prefs/PrefStore.h"

namespace engine {

class MemoryPrefStore final : public PrefStore {
 public:
  MemoryPrefStore() = default;
  /// A store as it comes up after a restart: holding `saved`, nothing unsaved.
  explicit MemoryPrefStore(PrefMap saved);

  /// Copies the live values to the saved ones; false (and nothing copied) while failing is set.
  /// Nothing to copy (no unsaved change) is a success that writes nothing, as in the file store.
  bool Save() override;

  /// What a restart would find.
  const PrefMap& Saved() const { return saved_; }
  /// A new store holding only what was saved, as the next run would see it.
  std::shared_ptr<MemoryPrefStore> Restarted() const;

  /// Makes every Save fail until cleared, like a full disk.
  void SetSaveFails(bool fails) { saveFails_ = fails; }
  /// Saves that wrote something, so far.
  int SaveCount() const { return saveCount_; }

 private:
  PrefMap saved_;
  bool saveFails_ = false;
  int saveCount_ = 0;
};

}  // namespace engine

/*
 * Turns engine callbacks into text entries in a journal that several probes can share, so their
 * order across objects can be compared. The journal is jointly owned and stays readable after a
 * probe is destroyed.
 */
#pragma once
// A component that writes every hook it receives into a shared journal as "<object>.<hook>".

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace qvtest {

using Journal = std::shared_ptr<std::vector<std::string>>;

inline Journal MakeJournal() { return std::make_shared<std::vector<std::string>>(); }

class Probe : public engine::Component {
 public:
  // The journal must not be null, since each note writes through it.
  explicit Probe(Journal journal, bool recordUpdates = false)
      : journal_(std::move(journal)), recordUpdates_(recordUpdates) {}

  // Counted even when updates are not recorded, which keeps per-frame entries from flooding the
  // journal.
  int Updates = 0;
  int LateUpdates = 0;

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    ++Updates;
    if (recordUpdates_) Note("Update");
  }
  void LateUpdate() override {
    ++LateUpdates;
    if (recordUpdates_) Note("LateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

 private:
  void Note(const char* hook) { journal_->push_back(DebugName() + "." + hook); }
  Journal journal_;
  bool recordUpdates_;
};

}  // namespace qvtest

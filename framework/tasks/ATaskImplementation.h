#pragma once
// The base of a task kind: it listens to one game event while its task is active and advances
// that task through UpdateProgress. The master owns it, starts it with BeginPlay and ends it
// with EndPlay; a kind subscribes in ToggleSubscrptionToEvents(true) and must unsubscribe in
// ToggleSubscrptionToEvents(false).

#include <cstdint>

#include "engine/core/Event.h"
#include "framework/tasks/FTask.h"

namespace HBPlugin {

class ATaskMaster;

class ATaskImplementation {
 public:
  using OnTaskProgressChange = engine::Event<const FTask&>;

  /// Raised after every progress change of the task.
  OnTaskProgressChange EventOnTaskProgressChange;
  /// The saved task record it advances, inside the master's SaveData; the master keeps it in
  /// place for as long as this implementation lives.
  FTask* CurrentTaskState = nullptr;
  /// Set by BeginPlay.
  ATaskMaster* MyMaster = nullptr;

  explicit ATaskImplementation(FTask& InitialState) : CurrentTaskState(&InitialState) {}
  virtual ~ATaskImplementation() = default;
  ATaskImplementation(const ATaskImplementation&) = delete;
  ATaskImplementation& operator=(const ATaskImplementation&) = delete;

  /// Keeps the master and subscribes to the kind's event.
  virtual void BeginPlay(ATaskMaster* Master);
  /// Unsubscribes.
  virtual void EndPlay();
  /// Adds Delta (saturating) to the task's progress while it is NEW, IDLE or COMPLETE (a claimed
  /// task ignores it); reaching the target makes it COMPLETE; then the progress event is
  /// raised. A negative Delta logs "Negative progress? Is it right?" and is still applied.
  virtual void UpdateProgress(int32_t Delta);
  /// Base: nothing. Each kind subscribes (true) or unsubscribes (false) its game event here.
  virtual void ToggleSubscrptionToEvents(bool bSubscribe);
};

}  // namespace HBPlugin

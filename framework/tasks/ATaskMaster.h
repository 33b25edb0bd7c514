#pragma once
// The daily-task manager: loads the saved list, generates a fresh one at the first start of
// every UTC day, runs an implementation for each active task, hands out rewards into the
// task-points road and saves. The game derives its master (with its save key) from this one.
//
// The record is saved (under SaveKey() + "_cr", with the road under its own keys) whenever it
// changes: a new list, a claim, a replacement, a road claim, a task shown at once; progress at
// once outside a frame, and once at the end of the frame for all the progress made during one
// (a battle raises many a frame). Failures are logged and answered with nothing or false;
// nothing throws.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/time/DateTime.h"
#include "framework/items/Item.h"
#include "framework/managers/AManager.h"
#include "framework/tasks/ATaskImplementation.h"
#include "framework/tasks/FTask.h"
#include "framework/tasks/FUserTasks.h"
#include "framework/tasks/TaskConfigSO.h"
#include "framework/tasks/TaskImplementationFactory.h"

namespace HBPlugin {

class ATaskMaster : public AManager<ATaskMaster> {
 public:
  using OnTaskProgressChange = engine::Event<const FTask&>;

  /// Re-raised for every progress change of an active task (saved already outside a frame; during
  /// a frame, saved at its end).
  OnTaskProgressChange EventTaskProgress;
  /// The configuration (set before BeginPlay).
  std::shared_ptr<const TaskConfigSO> AllTasks;
  /// The running task kinds.
  std::vector<std::unique_ptr<ATaskImplementation>> ActiveTasks;
  /// The current tasks; absent before BeginPlay.
  std::optional<FUserTasks> SaveData;
  /// Given by BeginPlay.
  std::unique_ptr<TaskImplementationFactory> Factory;

  /// The key of the saved record.
  virtual std::string SaveKey() const { return "TaskMasterSaveKey"; }
  /// Keeps the factory, loads the saved list or generates one (the first-day pack when nothing
  /// was saved, a normal day when the saved one is out of date or damaged; a new list is saved),
  /// then sets up the reward road and the implementations of the NEW and IDLE tasks.
  virtual void BeginPlay(std::unique_ptr<TaskImplementationFactory> FactoryToSet);
  /// Puts a new task (same place and difficulty, random prototype) in place of the task with
  /// that Index, starts it and saves. Nothing, with the list unchanged, when there is no such
  /// task or no prototype to draw from.
  virtual std::optional<FTask> ReplaceTask(int Index);
  /// Claims a COMPLETE task: REWARD_CLAIMED, its points go to the reward road, saved; returns
  /// the task's reward. Nothing (logged) for an unknown index or another state.
  virtual std::optional<Item> ClaimReward(int TaskIndex);
  /// Writes the record and the road (and so any progress waiting for the end of the frame).
  /// Nothing before BeginPlay.
  virtual void Save();
  /// Whether progress made during this frame is still waiting for the end-of-frame save.
  bool HasProgressToSave() const { return progressDue_; }

  /// Claims the reward of road level Index (a level reached: 0 .. the road's current level) and
  /// saves; true when that was the last level and the road started again at level 0.
  bool ClaimRewardRoad(int Index);
  /// Marks a NEW task IDLE once the player has seen it, and saves; false when there is none.
  bool SetTaskShown(int Index);

  /// The task with that Index in the current list; null when none. Valid until the list
  /// changes.
  FTask* FindTask(int Index);
  const FTask* FindTask(int Index) const;
  /// The record under SaveKey; nothing when none is stored or it cannot be read (logged).
  static std::optional<FUserTasks> Load(std::string_view SaveKey);
  /// Whether a saved record can stay in use at `utcNow`: it has tasks, a creation time on or
  /// after today's UTC date, and no damage (DamageOf).
  static bool IsValid(const FUserTasks& Record, engine::DateTime utcNow);
  /// What makes a record unusable whatever the date (no tasks, no creation time, a task without
  /// UID, progress or reward, or with a state or difficulty outside the named ones); empty when
  /// nothing does.
  static std::string DamageOf(const FUserTasks& Record);

  /// A task from a prototype: target and reward drawn from its ranges and scaled by the
  /// difficulty's multipliers (at least 1 each), state NEW. Nothing for a null prototype
  /// ("Unable to generate task!").
  std::optional<FTask> GenerateTask(const FTask* Prototype, FTask::EDifficulty Difficulty, int Index) const;
  /// A normal day: one task per blueprint entry from random available prototypes.
  std::vector<FTask> GenerateNewTasks() const;
  /// The very first day: the first-day pack's prototypes, all EASY.
  std::vector<FTask> GenerateFirstTasks() const;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void InitRewardRoad();
  void InitTaskImplementations();
  /// Starts the implementation of one task when the factory gives one.
  void StartImplementation(FTask& Task);
  /// Ends and drops the implementation of the task with that Index; false when none runs.
  bool EndImplementation(int Index);
  void EndAllImplementations();
  void OnTaskProgress(const FTask& Task);
  /// Saves at once outside a frame; during one, marks the progress due for the end of the frame.
  void SaveProgress();
  void SaveDueProgress();
  const FTask* RandomAvailablePrototype() const;
  /// Frees ended implementations unless a progress event is being dispatched (the
  /// implementation raising it is still on the stack then).
  void ReleaseRetired();

  std::vector<std::unique_ptr<ATaskImplementation>> retired_;
  int dispatchDepth_ = 0;
  bool progressDue_ = false;
  /// The world system that saves due progress after each frame's updates; 0 until first needed.
  int frameEndSystem_ = 0;
};

}  // namespace HBPlugin

// Notes.
//
// Implementations point into SaveData->Data. The list is only ever replaced whole (BeginPlay)
// or element by element in place (ReplaceTask), and every implementation of a replaced task is
// ended first, so no implementation outlives the record it advances.
//
// An implementation may be ended while it is raising its progress event (a handler of
// EventTaskProgress claims or replaces the task), so ended implementations are parked in
// `retired_` and freed only outside such a dispatch.
//
// A task changes in three places: its implementation (progress), the lobby (shown, claimed,
// replaced) and the road. Each of them saves, so what the player sees is what a crash keeps.
//
// Progress comes in bursts during a battle (every hit, every kill), and each save writes the
// whole preference file. Progress made during a frame is therefore saved once, when that frame's
// updates are over (a Render-phase system of the master's world); progress outside a frame is
// saved at once. A process killed mid-frame loses at most that frame's progress.
#include "framework/tasks/ATaskMaster.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"
#include "framework/persistence/Persistence.h"
#include "framework/progress/ProgressConfigSO.h"
#include "framework/utils/ExtensionMethods.h"

namespace HBPlugin {

namespace {

using EState = FTask::EState;

/// max(1, round-to-even(m * a)) in single precision, with a drawn from [lo, hi).
int32_t ScaledDraw(float multiplier, const std::optional<Item>& range) {
  const int32_t lo = range ? range->Amount : 0;
  const int32_t hi = range ? range->MaxAmount : 0;
  const int32_t drawn = engine::Random::Range(lo, hi);
  return std::max(1, engine::MathUtil::RoundToInt(multiplier * static_cast<float>(drawn)));
}

}  // namespace

// ---- start ----------------------------------------------------------------------------------

void ATaskMaster::BeginPlay(std::unique_ptr<TaskImplementationFactory> FactoryToSet) {
  EndAllImplementations();
  ReleaseRetired();
  Factory = std::move(FactoryToSet);
  if (AllTasks == nullptr) engine::Log::Error("ATaskMaster: no task configuration; no tasks are generated", this);
  const engine::DateTime now = engine::WallClock::UtcNow();
  std::optional<FUserTasks> loaded = Load(SaveKey());
  bool generated = false;
  if (!loaded) {
    SaveData = FUserTasks{GenerateFirstTasks(), now, nullptr};
    generated = true;
  } else if (!IsValid(*loaded, now)) {
    // An out-of-date list is the normal start of a day; a damaged one is worth a line.
    if (const std::string damage = DamageOf(*loaded); !damage.empty()) {
      engine::Log::Warning("ATaskMaster: the saved tasks cannot be used (" + damage + "); a new list is generated",
                           this);
    }
    SaveData = FUserTasks{GenerateNewTasks(), now, nullptr};
    generated = true;
  } else {
    SaveData = std::move(*loaded);
  }
  InitRewardRoad();
  InitTaskImplementations();
  // A new list is kept at once: otherwise a crash before the next save would draw another one.
  if (generated && !SaveData->Data.empty()) Save();
}

bool ATaskMaster::IsValid(const FUserTasks& Record, engine::DateTime utcNow) {
  if (!DamageOf(Record).empty()) return false;
  const engine::DateTime created =
      Record.Created.Kind() == engine::DateTimeKind::Local ? Record.Created.ToUniversalTime() : Record.Created;
  // A new list is due at every UTC midnight; a creation time in the future stays valid.
  return created.Date() >= utcNow.Date();
}

void ATaskMaster::InitRewardRoad() {
  if (!SaveData) {
    engine::Log::Error("Unablt to init Reward Road for tasks!", this);
    return;
  }
  if (AllTasks == nullptr) {
    SaveData->RewardRoad.reset();
    return;
  }
  if (AllTasks->RewardRoadConfig.Levels.empty()) {
    // A configuration fault must not cost the player their progress: without levels the road
    // would read as finished and be reset, and the next save would write that over the stored
    // values. The road stays off until the configuration is mended; what is stored is untouched.
    engine::Log::Error("ATaskMaster: the task configuration's reward road has no levels; the road is off and its "
                       "stored progress is kept as it is",
                       this);
    SaveData->RewardRoad.reset();
    return;
  }
  // The road's asset lives inside the task asset, and shares its lifetime.
  auto road =
      std::make_shared<AProgress>(std::shared_ptr<const ProgressConfigSO>(AllTasks, &AllTasks->RewardRoadConfig));
  road->Init(0);
  road->Load();
  const auto levels = static_cast<int64_t>(AllTasks->RewardRoadConfig.Levels.size());
  if (int64_t{road->ClaimedReward} + 1 >= levels) {
    road->Init(0);
    road->ClaimedReward = -1;
  }
  SaveData->RewardRoad = std::move(road);
}

void ATaskMaster::InitTaskImplementations() {
  EndAllImplementations();
  if (!SaveData) return;
  for (FTask& task : SaveData->Data) {
    if (task.State == EState::NEW || task.State == EState::IDLE) StartImplementation(task);
  }
}

void ATaskMaster::StartImplementation(FTask& Task) {
  if (Factory == nullptr) return;
  std::unique_ptr<ATaskImplementation> implementation = Factory->GetImplementation(Task);
  if (implementation == nullptr) return;
  implementation->BeginPlay(this);
  implementation->EventOnTaskProgressChange.Add(this, &ATaskMaster::OnTaskProgress);
  ActiveTasks.push_back(std::move(implementation));
}

bool ATaskMaster::EndImplementation(int Index) {
  const auto found = std::find_if(ActiveTasks.begin(), ActiveTasks.end(), [Index](const auto& implementation) {
    return implementation->CurrentTaskState != nullptr && implementation->CurrentTaskState->Index == Index;
  });
  if (found == ActiveTasks.end()) return false;
  std::unique_ptr<ATaskImplementation> ended = std::move(*found);
  ActiveTasks.erase(found);
  ended->EventOnTaskProgressChange.RemoveAll(this);
  ended->EndPlay();
  retired_.push_back(std::move(ended));
  return true;
}

void ATaskMaster::EndAllImplementations() {
  std::vector<std::unique_ptr<ATaskImplementation>> ending = std::move(ActiveTasks);
  ActiveTasks.clear();
  for (auto& implementation : ending) {
    implementation->EventOnTaskProgressChange.RemoveAll(this);
    implementation->EndPlay();
    retired_.push_back(std::move(implementation));
  }
}

void ATaskMaster::ReleaseRetired() {
  if (dispatchDepth_ == 0) retired_.clear();
}

void ATaskMaster::Update() { ReleaseRetired(); }

void ATaskMaster::OnDestroy() {
  SaveDueProgress();
  if (frameEndSystem_ != 0) {
    GetWorld().RemoveSystem(frameEndSystem_);
    frameEndSystem_ = 0;
  }
  EndAllImplementations();
  ReleaseRetired();
}

void ATaskMaster::OnTaskProgress(const FTask& Task) {
  ++dispatchDepth_;
  SaveProgress();
  EventTaskProgress.Raise(Task);
  --dispatchDepth_;
}

void ATaskMaster::SaveProgress() {
  engine::World& world = GetWorld();
  if (!world.InFrame()) {
    Save();
    return;
  }
  progressDue_ = true;
  if (frameEndSystem_ == 0) {
    frameEndSystem_ = world.AddSystem(engine::FramePhase::Render, [master = engine::Ref<ATaskMaster>(this)] {
      if (ATaskMaster* alive = master.Get()) alive->SaveDueProgress();
    });
  }
}

void ATaskMaster::SaveDueProgress() {
  if (progressDue_) Save();
}

// ---- generation -----------------------------------------------------------------------------

const FTask* ATaskMaster::RandomAvailablePrototype() const {
  if (AllTasks == nullptr || AllTasks->AvailableTasks.empty()) return nullptr;
  const auto& available = AllTasks->AvailableTasks;
  const int count = static_cast<int>(std::min<size_t>(available.size(), static_cast<size_t>(INT32_MAX)));
  return &available[static_cast<size_t>(engine::Random::Range(0, count))];
}

std::optional<FTask> ATaskMaster::GenerateTask(const FTask* Prototype, FTask::EDifficulty Difficulty, int Index) const {
  if (Prototype == nullptr) {
    engine::Log::Error("Unable to generate task!", this);
    return std::nullopt;
  }
  const glm::vec2 multiplier = AllTasks != nullptr ? AllTasks->GetMultiplier(Difficulty) : glm::vec2(0.0f);
  const int32_t target = ScaledDraw(multiplier.x, Prototype->Progress);
  const int32_t points = ScaledDraw(multiplier.y, Prototype->Reward);
  FTask task = FTask::CopyOf(Prototype);
  const Item progressKind = Prototype->Progress.value_or(Item());
  const Item rewardKind = Prototype->Reward.value_or(Item());
  task.Progress = Item(progressKind.Type, progressKind.UID, 0, target);
  task.Reward = Item(rewardKind.Type, rewardKind.UID, points, points);
  task.State = EState::NEW;
  task.Difficulty = Difficulty;
  task.Index = Index;
  return task;
}

std::vector<FTask> ATaskMaster::GenerateNewTasks() const {
  std::vector<FTask> tasks;
  if (AllTasks == nullptr || AllTasks->TasksDifficultiesBlueprint.empty()) {
    engine::Log::Error("Unable to generate new tasks!", this);
    return tasks;
  }
  const auto& blueprint = AllTasks->TasksDifficultiesBlueprint;
  for (size_t i = 0; i < blueprint.size(); ++i) {
    const FTask* prototype = RandomAvailablePrototype();
    if (prototype == nullptr) continue;
    if (std::optional<FTask> task = GenerateTask(prototype, blueprint[i], static_cast<int>(i))) {
      tasks.push_back(std::move(*task));
    }
  }
  return tasks;
}

std::vector<FTask> ATaskMaster::GenerateFirstTasks() const {
  std::vector<FTask> tasks;
  if (AllTasks == nullptr) return tasks;
  const auto& pack = AllTasks->FirstTasksPack;
  for (size_t i = 0; i < pack.size(); ++i) {
    const FTask* prototype = AllTasks->GetPrototype(pack[i]);
    if (prototype == nullptr) prototype = RandomAvailablePrototype();
    if (prototype == nullptr) continue;
    if (std::optional<FTask> task = GenerateTask(prototype, FTask::EDifficulty::EASY, static_cast<int>(i))) {
      tasks.push_back(std::move(*task));
    }
  }
  return tasks;
}

// ---- player actions -------------------------------------------------------------------------

FTask* ATaskMaster::FindTask(int Index) {
  return const_cast<FTask*>(static_cast<const ATaskMaster&>(*this).FindTask(Index));
}

const FTask* ATaskMaster::FindTask(int Index) const {
  if (!SaveData) return nullptr;
  for (const FTask& task : SaveData->Data) {
    if (task.Index == Index) return &task;
  }
  return nullptr;
}

std::optional<FTask> ATaskMaster::ReplaceTask(int Index) {
  ReleaseRetired();
  FTask* old = FindTask(Index);
  if (old == nullptr) return std::nullopt;
  // The replacement is drawn before anything is taken away, so a configuration without any
  // prototype leaves the old task (and its implementation) as they were.
  std::optional<FTask> replacement = GenerateTask(RandomAvailablePrototype(), old->Difficulty, Index);
  if (!replacement) {
    engine::Log::Error("Unable to replace task! " + old->ToString() + ": no task prototype is available", this);
    return std::nullopt;
  }
  // A claimed or complete task has no implementation to end; only an active one must have one.
  if (!EndImplementation(Index) && (old->State == EState::NEW || old->State == EState::IDLE)) {
    engine::Log::Error("Unable to remove task implementatino for: " + old->ToString(), this);
  }
  *old = std::move(*replacement);
  StartImplementation(*old);
  Save();
  return *old;
}

std::optional<Item> ATaskMaster::ClaimReward(int TaskIndex) {
  ReleaseRetired();
  if (!SaveData) return std::nullopt;
  FTask* task = FindTask(TaskIndex);
  if (task == nullptr) {
    engine::Log::Error("Unable to claim reward on task Index: " + std::to_string(TaskIndex), this);
    return std::nullopt;
  }
  if (task->State != EState::COMPLETE) {
    engine::Log::Error("Unable to get reward! Wrong state: " + ToString(task->State), this);
    return std::nullopt;
  }
  const Item reward = task->Reward.value_or(Item());
  task->State = EState::REWARD_CLAIMED;
  // The claimed task's implementation would only be ignored from now on.
  EndImplementation(TaskIndex);
  if (SaveData->RewardRoad) SaveData->RewardRoad->ReportProgress(reward.Amount);
  Save();
  return reward;
}

bool ATaskMaster::ClaimRewardRoad(int Index) {
  if (!SaveData || !SaveData->RewardRoad || AllTasks == nullptr) return false;
  AProgress& road = *SaveData->RewardRoad;
  if (Index < 0 || Index > road.CurrentLevel) {
    engine::Log::Error("ATaskMaster: road level " + std::to_string(Index) + " is not reached (current level " +
                           std::to_string(road.CurrentLevel) + "); nothing is claimed",
                       this);
    return false;
  }
  road.ClaimReward(Index);
  bool restarted = false;
  if (int64_t{road.ClaimedReward} + 1 >= static_cast<int64_t>(AllTasks->RewardRoadConfig.Levels.size())) {
    engine::Log::Warning("Init new reward road!", this);
    road.Init(0);
    road.ClaimedReward = -1;
    restarted = true;
  }
  Save();
  return restarted;
}

bool ATaskMaster::SetTaskShown(int Index) {
  FTask* task = FindTask(Index);
  if (task == nullptr || task->State != EState::NEW) return false;
  task->State = EState::IDLE;
  Save();
  return true;
}

// ---- storage --------------------------------------------------------------------------------

void ATaskMaster::Save() {
  progressDue_ = false;
  if (!SaveData) return;
  // The tasks and their road are flushed together, so a crash keeps both or neither.
  const Persistence::FlushScope flush;
  Persistence::SaveEncrypted(SaveKey(), *SaveData);
  if (SaveData->RewardRoad) SaveData->RewardRoad->Save();
}

std::optional<FUserTasks> ATaskMaster::Load(std::string_view SaveKey) {
  std::optional<FUserTasks> loaded = Persistence::GetEncrypted<std::optional<FUserTasks>>(SaveKey, std::nullopt);
  // The persistence layer reports texts it cannot decode; a text that decodes to no record at
  // all (a JSON null) is only noticed here.
  const std::string key(SaveKey);
  if (!loaded && (engine::Prefs::HasKey(key) || engine::Prefs::HasKey(key + Persistence::kEncryptedSuffix))) {
    engine::Log::Error("ATaskMaster: the saved tasks under '" + key + "' hold no usable record");
  }
  return loaded;
}

std::string ATaskMaster::DamageOf(const FUserTasks& Record) {
  if (Record.Data.empty()) return "the list is empty";
  if (Record.Created == engine::DateTime::MinValue()) return "it has no creation time";
  for (size_t i = 0; i < Record.Data.size(); ++i) {
    const FTask& task = Record.Data[i];
    if (task.UID.empty()) return "task " + std::to_string(i) + " has no UID";
    if (!task.Progress) return "task " + std::to_string(i) + " has no progress";
    if (!task.Reward) return "task " + std::to_string(i) + " has no reward";
    const auto state = static_cast<int32_t>(task.State);
    if (state < static_cast<int32_t>(EState::DISABLED) || state > static_cast<int32_t>(EState::REWARD_CLAIMED)) {
      return "task " + std::to_string(i) + " has the unknown state " + std::to_string(state);
    }
    const auto difficulty = static_cast<int32_t>(task.Difficulty);
    if (difficulty < static_cast<int32_t>(FTask::EDifficulty::EASY) ||
        difficulty > static_cast<int32_t>(FTask::EDifficulty::VERY_HARD)) {
      return "task " + std::to_string(i) + " has the unknown difficulty " + std::to_string(difficulty);
    }
  }
  return {};
}

}  // namespace HBPlugin

/*
 * Plays a free-for-all battle down to one result line. The scene's builder creates the configs and
 * a director, whose routine waits for the content, loads the arena, sets up the object pool,
 * spawns the fighters and then activates them. After that, death events drive the run: each marks
 * a fighter dead, credits the killer and ends the battle once at most one is alive, while Update
 * watches the time limit. Every ending, failures included, goes through Finish, which acts only
 * once.
 */
#include "game/combat/skirmish/SkirmishScene.h"

#include <cstdio>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "framework/pool/TheObjectPool.h"
#include "framework/progress/ProgressConfigSO.h"
#include "game/combat/CombatContentCheck.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/CombatPawnFactory.h"
#include "game/combat/CombatShapes.h"
#include "game/combat/CombatTemplates.h"
#include "game/combat/ai/AIAgent.h"
#include "game/combat/ai/AIController.h"
#include "game/combat/arena/ArenaScenes.h"
#include "game/combat/arena/CombatEnvironment.h"
#include "game/combat/arena/SafeArea.h"
#include "game/combat/emoji/EmojiController.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/core/catalog/GunsSO.h"
#include "game/core/config/Configs.h"

namespace QV {

namespace {
const glm::vec4 kHumanColour{0.25f, 0.55f, 1.0f, 1.0f};
const glm::vec4 kOpponentColour{1.0f, 0.3f, 0.25f, 1.0f};
}  // namespace

void RegisterSkirmishScene(engine::World& world, SkirmishConfig Config) {
  // The settings are captured by value because the builder runs after this function has returned,
  // possibly several times.
  world.RegisterScene(kSkirmishScene, [Config](engine::World&) {
    CombatLayers::Setup();
    engine::GameObject::Create("Configs")->AddComponent<Configs>()->Load();
    // Config is assigned after AddComponent returns, so code running inside that call would still
    // see the default settings.
    engine::GameObject::Create("Skirmish")->AddComponent<SkirmishDirector>()->Config = Config;
  });
}

bool IsSkirmishOver(engine::World& world) {
  const SkirmishDirector* director = world.FindObjectOfType<SkirmishDirector>();
  return director != nullptr && director->IsOver();
}

void SkirmishDirector::Start() { StartRoutine(Run()); }

engine::Routine SkirmishDirector::Run() {
  // The wait ends when loading stops, whether it worked or not, which is why IsContentLoaded is
  // tested below.
  co_await engine::WaitUntil{[] { return Configs::Get() != nullptr && !Configs::Get()->IsLoading(); }};
  auto levels = engine::AssetRegistry::Of(GetWorld())
                    .LoadConfig<HBPlugin::ProgressConfigSO>(CombatContentCheck::kPawnLevelsAddress);
  co_await levels;
  if (!Configs::Get()->IsContentLoaded() || !levels.Succeeded()) {
    engine::Log::Error("Skirmish: the content could not be loaded", this);
    Finish("Skirmish over: no content", false);
    co_return;
  }
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  // Needs the loaded projectile list, so it has to come after the wait for the configs.
  CombatTemplates::Register(registry, Configs::Get()->AllProjectiles.get());

  auto* loader = engine::GameObject::Create("ArenaLoader")->AddComponent<ArenaSceneLoader>();
  loader->Load(ArenaAddress(Config.Arena));
  co_await engine::WaitUntil{[loader] { return loader->IsDone(); }};
  // IsDone only says that the loader has stopped; a null Environment is what tells a failed load.
  CombatEnvironment* env = loader->Environment.Get();
  if (env == nullptr) {
    Finish("Skirmish over: no arena '" + Config.Arena + "'", false);
    co_return;
  }
  env_ = env;
  // After the arena, whose loader made the camera the pool looks for.
  engine::GameObject* poolObject = engine::GameObject::Create("ObjectPool");
  // The pools are described while the object is inactive and it is activated afterwards, so the
  // pool does not start up without its descriptions.
  poolObject->SetActive(false);
  CombatTemplates::DescribePools(*poolObject->AddComponent<HBPlugin::TheObjectPool>(),
                                 Configs::Get()->AllProjectiles.get(), 16);
  poolObject->SetActive(true);
  co_await env->BeginPlayCoroutine();
  if (SafeArea* area = env->SArea.Get()) {
    // A skirmish always ends: the area closes completely.
    area->MinScale = glm::vec3(0.0f);
    area->CollapseTime = Config.MatchSeconds;
  }

  EmojiController::Build();
  // Set before the first spawn, because SpawnFighter hands the levels to each pawn.
  levels_ = levels.Shared();
  SpawnFighter(*env, 0, true);
  // The human has UID 0 and the opponents follow: three opponents get 1, 2 and 3. The result is
  // not needed, as a fighter that could not be placed is simply missing from the roster.
  for (int uid = 1; uid <= Config.Opponents; ++uid) SpawnFighter(*env, uid, false);
  // Looks the human up in the roster at each call and gives no position once that fighter is dead
  // or its pawn is gone. It captures this, so it may only be called while the director exists.
  env->PlayerPosition = [this]() -> std::optional<glm::vec3> {
    for (const Fighter& f : fighters_) {
      const CombatPawnController* c = f.Controller.Get();
      if (c != nullptr && c->Pawn() != nullptr && c->Pawn()->FCPlayer.UID == 0 && f.bAlive)
        return c->Pawn()->GetTransform().Position();
    }
    return std::nullopt;
  };
  for (Fighter& f : fighters_) {
    if (f.Controller) f.Controller->bActive = true;
  }
  env->StartBattle();
  // Opens the time limit check in Update, which therefore cannot end a run that is still loading.
  bStarted = true;
}

bool SkirmishDirector::SpawnFighter(CombatEnvironment& env, int uid, bool bHuman) {
  engine::GameObject* point = env.GetSpawnPoint();
  if (point == nullptr) return false;
  const glm::vec3 at = point->GetTransform().Position();
  PawnSetup setup;
  setup.Player.UID = uid;
  // Using the UID as the team number puts each fighter in a team of its own.
  setup.Player.TeamID = uid;
  setup.Player.HeroName = bHuman ? "YOU" : "Opponent " + std::to_string(uid);
  setup.Position = at;
  setup.MaxHP = kPawnHP;
  setup.Speed = kPawnSpeed;
  setup.Levels = levels_;
  const GunsSO* guns = Configs::Get()->AllGuns.get();
  if (guns != nullptr && !guns->Data.empty()) {
    // The human takes the first gun and only opponents draw a random one, so the number and order
    // of spawns affect what a given seed produces.
    const int index = bHuman ? 0 : engine::Random::Range(0, static_cast<int>(guns->Data.size()));
    setup.Guns.push_back(guns->Data[static_cast<size_t>(index)]);
  }
  engine::GameObject* controllerObject = engine::GameObject::Create(setup.Player.HeroName + " Controller");
  CombatPawnController* controller = nullptr;
  if (bHuman && Config.Player == SkirmishConfig::EPlayer::Idle) {
    controller = controllerObject->AddComponent<SkirmishIdleController>();
  } else {
    auto* ai = controllerObject->AddComponent<AIController>();
    // The same agent goes to the pawn, through the setup, and to the AI controller, so the two
    // work with one navigation agent.
    setup.Agent = AIAgent::Create(at);
    ai->InitAI(setup.Agent);
    ai->Environment = &env;
    controller = ai;
  }
  CombatPawn* pawn = CombatPawnFactory::Spawn(setup, *controller);
  if (pawn == nullptr) return false;
  if (bHuman) pawn->Owner().SetTag("Player");
  CombatShapes::TintPawn(pawn->Owner(), bHuman ? kHumanColour : kOpponentColour);
  controller->EventOnHeroDead.Add(this, &SkirmishDirector::OnDead);
  fighters_.push_back(Fighter{controller, setup.Player.HeroName});
  return true;
}

// The result points into fighters_ and is valid only until the vector grows, so use it at once. It
// is null for a controller that is not in the roster.
SkirmishDirector::Fighter* SkirmishDirector::FighterOf(const CombatPawnController* Controller) {
  for (Fighter& f : fighters_) {
    if (f.Controller.Get() == Controller) return &f;
  }
  return nullptr;
}

void SkirmishDirector::OnDead(CombatPawnController* Controller, int Killer) {
  Fighter* victim = FighterOf(Controller);
  // A repeated death of the same fighter, or one after the end, must not count again.
  if (victim == nullptr || !victim->bAlive || bOver) return;
  victim->bAlive = false;
  // Read before HandlePawnDeath, so the position does not depend on what that call does to the
  // pawn.
  const glm::vec3 at = Controller->Pawn() != nullptr ? Controller->Pawn()->GetTransform().Position() : glm::vec3(0.0f);
  Controller->HandlePawnDeath();
  CombatPawnController* killer = Killer >= 0 ? CombatPawnController::FindByPlayerUID(Killer) : nullptr;
  // Nobody named (-1) is the safe area; a pawn's own number is a hit it caused itself.
  std::string by = Killer < 0 ? "the area" : "itself";
  // A self-inflicted death earns neither a kill nor XP. The killer need not be alive: a hit that
  // lands after its own death still counts.
  if (killer != nullptr && killer != Controller) {
    if (Fighter* k = FighterOf(killer)) {
      ++k->Kills;
      by = k->Name;
    }
    killer->AddXP(kKillXP, at);
  }
  char line[160];
  std::snprintf(line, sizeof line, "%s by %s at %.2f s", victim->Name.c_str(), by.c_str(),
                engine::Time::TimeSinceLevelLoad());
  deaths_.emplace_back(line);

  // With four fighters the first two deaths leave 3 and 2 alive and return below; the third leaves
  // 1, and last then points at the winner.
  int alive = 0;
  const Fighter* last = nullptr;
  for (const Fighter& f : fighters_) {
    if (f.bAlive) {
      ++alive;
      last = &f;
    }
  }
  if (alive > 1) return;
  std::string text;
  if (last != nullptr) {
    std::snprintf(line, sizeof line, "Skirmish over: %s is the last one standing at %.2f s with %d kills",
                  last->Name.c_str(), engine::Time::TimeSinceLevelLoad(), last->Kills);
    text = line;
  } else {
    // Since deaths are counted one by one, this is the case of a lone fighter, as with zero
    // opponents, that dies.
    std::snprintf(line, sizeof line, "Skirmish over: nobody is left at %.2f s", engine::Time::TimeSinceLevelLoad());
    text = line;
  }
  text += "; fallen:";
  for (const std::string& d : deaths_) text += " " + d + ";";
  Finish(text, last != nullptr);
}

void SkirmishDirector::Update() {
  // Scene time includes the loading before the battle, so the fight itself gets somewhat less than
  // TimeLimit.
  if (bStarted && !bOver && engine::Time::TimeSinceLevelLoad() >= Config.TimeLimit) {
    Finish("Skirmish over: no winner within " + std::to_string(static_cast<int>(Config.TimeLimit)) + " s", false);
  }
}

// The first caller decides the result; later calls return without touching it.
void SkirmishDirector::Finish(const std::string& Line, bool bWinner) {
  if (bOver) return;
  bOver = true;
  Result = Line;
  if (bWinner) {
    engine::Log::Info(Result, this);
  } else {
    engine::Log::Warning(Result, this);
  }
  std::fprintf(stdout, "%s\n", Result.c_str());
  // Flushed at once, so the line is out even if the process ends right after.
  std::fflush(stdout);
  for (Fighter& f : fighters_) {
    if (f.Controller) f.Controller->bActive = false;
  }
  // env_ is still empty when the run failed before the arena was there, so there is nothing to end
  // then.
  if (CombatEnvironment* env = env_.Get()) env->EndPlay();
}

}  // namespace QV

/*
 * Gets a battle scene going once it starts. It builds the HUD when the real one is selected, then
 * runs a routine that makes sure the configs exist and instantiates the template of the selected
 * mode. Both loads wait on a registry handle, and a null result is the failure path. The game mode
 * addresses come from TemplateAddress where they are registered as well as where they are loaded,
 * so the two sides agree on the string.
 */
#include "game/combat/setup/GameModeSelector.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/ui/UILoaderBetween.h"
#include "framework/utils/Utils.h"
#include "game/combat/CombatTemplates.h"
#include "game/combat/modes/ArcadeBossGameMode.h"
#include "game/combat/modes/ArcadeGameMode.h"
#include "game/combat/modes/CombatGameMode.h"
#include "game/combat/modes/BossDuelGameMode.h"
#include "game/combat/modes/QuickMatchGameMode.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/ai/AIAgent.h"
#include "game/combat/ai/AIBehaviourTree.h"
#include "game/combat/ai/AIController.h"
#include "game/combat/ai/AIPerception.h"
#include "game/combat/pawns/PlayerController.h"
#include "game/combat/setup/CombatInitialization.h"
#include "game/combat/supply/SupplyPointTemplate.h"
#include "game/combat_hud/CombatHud.h"
#include "game/combat_hud/CombatHudBuilder.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Configs.h"

namespace QV {

std::string GameModeSelector::TemplateName(ECombatMode Mode, ECombatSubMode SubMode) {
  switch (Mode) {
    case ECombatMode::QUICK_MATCH: return "BP_QuickMatch";
    case ECombatMode::ARCADE: return SubMode == ECombatSubMode::BOSS ? "BP_ArcadeBoss" : "BP_Arcade";
    case ECombatMode::BOSS_DUEL: return "BP_BossDuel";
    // TBA leaves the switch and shares the last return with any value that matches no case.
    case ECombatMode::TBA: break;
  }
  return "BP_Combat";
}

// BuildHud has finished before the routine is started, so the screen is there when the game mode
// is instantiated.
void GameModeSelector::Start() {
  if (hud_ == EHud::Real) BuildHud();
  StartRoutine(Run());
}

void GameModeSelector::BuildHud() {
  // A scene that brought its own screen keeps it.
  if (GetWorld().FindObjectOfType<CombatHud>(true) != nullptr) return;
  CombatHudBuilder::Build();
  engine::Log::Info(kHudBuilt, this);
}

engine::Routine GameModeSelector::Run() {
  // A failed registry load is only logged: the routine carries on to the game mode all the same.
  if (!Configs::Exist()) co_await LoadRegistry();
  // Tested after the wait, so a game mode that appeared while the configs were loading counts too.
  // Nothing is loaded then and chosen_ stays empty.
  if (CombatGameMode::Exist()) {
    bDone_ = true;
    co_return;
  }
  co_await LoadGameMode(QVGameInstance::GetSelectedGameMode(), QVGameInstance::GetCombatSubMode());
  // Reached after a failed load as well, since LoadGameMode returns normally either way. IsDone
  // therefore does not prove that a game mode exists.
  bDone_ = true;
}

engine::Routine GameModeSelector::LoadRegistry() {
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  auto handle = registry.LoadAsync<engine::Template>(HBPlugin::Utils::ConfigsTemplateAddress);
  co_await handle;
  if (const engine::Template* tpl = handle.Result()) {
    registry.Instantiate(*tpl);
  } else {
    engine::Log::Error(kNoRegistry, this);
  }
}

engine::Routine GameModeSelector::LoadGameMode(ECombatMode Mode, ECombatSubMode SubMode) {
  const std::string name = TemplateName(Mode, SubMode);
  if (name == "BP_Combat") engine::Log::Warning(kDefaultInUse, this);
  // Recorded before the load, so ChosenTemplate also names a template that could not be loaded.
  chosen_ = name;
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  auto handle = registry.LoadAsync<engine::Template>(TemplateAddress(name));
  co_await handle;
  if (const engine::Template* tpl = handle.Result()) {
    registry.Instantiate(*tpl);
    co_return;
  }
  // Without a game mode the scene would sit under its overlay for ever.
  engine::Log::Error(std::string(kNoGameMode) + name, this);
  // The hook may be unset, hence the test. It is told before the lobby is requested, while this
  // scene is still the current one.
  if (CombatGameMode::OnAnyCombatFailed) CombatGameMode::OnAnyCombatFailed(std::string(kNoGameMode) + name);
  if (QVGameInstance::Exist()) {
    QVGameInstance::I()->LoadLobby();
  } else {
    // No lobby to go back to: at least the scene is not left dark under the overlay.
    engine::Log::Error("GameModeSelector: no game to go back to; this battle scene cannot be played", this);
    if (auto* overlay = GetWorld().FindObjectOfType<HBPlugin::UILoaderBetween>(true)) overlay->Hide(nullptr, false);
  }
}

namespace {
// The opponent's navigation agent: the crowd agent its pawn follows, the decision tree and the
// sight trigger around it.
void BuildAIAgent(engine::GameObject& root) {
  root.SetName("AIAgent");
  auto* agent = root.AddComponent<engine::NavMeshAgent>();
  agent->SetRadius(AIAgent::kAgentRadius);
  agent->SetAcceleration(20.0f);
  root.AddComponent<AIAgent>();
  root.AddComponent<AIBehaviourTree>();
  // The sight trigger gets a child object of its own, so that it can be on the Perception layer
  // without changing the layer of the agent's root.
  engine::GameObject* sight = engine::GameObject::Create("Perception", &root);
  sight->SetLayer(CombatLayers::Perception);
  auto* trigger = sight->AddComponent<engine::CircleCollider2D>(AIAgent::kPerceptionRadius);
  trigger->SetIsTrigger(true);
  sight->AddComponent<AIPerception>();
}
}  // namespace

// Ties each address to a function that fills an empty root object. The five names TemplateName can
// return each have an entry here under the same string; a new mode needs its name in both places.
void RegisterBattleTemplates(engine::AssetRegistry& Registry) {
  Registry.RegisterTemplate(CombatInitialization::kPlayerControllerAddress,
                            [](engine::GameObject& root) { root.AddComponent<PlayerController>(); });
  Registry.RegisterTemplate(CombatInitialization::kAIControllerAddress,
                            [](engine::GameObject& root) { root.AddComponent<AIController>(); });
  // Only the Build function of the pawn's template description is used; the address it is
  // registered under is the one CombatInitialization loads.
  Registry.RegisterTemplate(CombatInitialization::kPawnAddress, CombatTemplates::Pawn("BP_CombatPawn").Build);
  Registry.RegisterTemplate(CombatInitialization::kAIAgentAddress, BuildAIAgent);
  Registry.RegisterTemplate(GameModeSelector::TemplateAddress("BP_QuickMatch"), [](engine::GameObject& root) {
    root.AddComponent<QuickMatchGameMode>();
  });
  Registry.RegisterTemplate(GameModeSelector::TemplateAddress("BP_Arcade"),
                            [](engine::GameObject& root) { root.AddComponent<ArcadeGameMode>(); });
  Registry.RegisterTemplate(GameModeSelector::TemplateAddress("BP_ArcadeBoss"),
                            [](engine::GameObject& root) { root.AddComponent<ArcadeBossGameMode>(); });
  RegisterSupplyPointTemplate(Registry);
  Registry.RegisterTemplate(GameModeSelector::TemplateAddress("BP_BossDuel"), [](engine::GameObject& root) {
    root.AddComponent<BossDuelGameMode>();
  });
  Registry.RegisterTemplate(GameModeSelector::TemplateAddress("BP_Combat"),
                            [](engine::GameObject& root) { root.AddComponent<CombatGameMode>(); });
}

}  // namespace QV

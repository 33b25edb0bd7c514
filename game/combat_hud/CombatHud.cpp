/*
 * Passes the battle's requests on to the widgets under Root and brings the player's answers back.
 * While enabled it is the installed ICombatHud, so battle code reaches it through that interface.
 * Offers carry callbacks that are moved into the popups, and where a popup is missing the offer is
 * still answered so that the battle does not wait. A skill choice takes two steps: ChooseSkill
 * remembers the controller and the offered records, and OnSkillSelected delivers the tapped one.
 * BindPlayer connects the fire buttons, level bar and skill bar to a pawn and can be called again
 * for another.
 */
#include "game/combat_hud/CombatHud.h"

#include <utility>

#include <glm/vector_relational.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/pool/GOPool.h"
#include "framework/pool/PoolObject.h"
#include "framework/pool/TheObjectPool.h"
#include "framework/progress/ProgressConfigSO.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/CombatPawnController.h"
#include "game/combat/weapons/CombatFirePower.h"
#include "game/combat/weapons/CombatGun.h"
#include "game/combat/modes/CombatGameMode.h"
#include "game/combat_hud/CombatHudControls.h"
#include "game/combat_hud/CombatUI.h"
#include "game/combat_hud/DamageVisual.h"
#include "game/combat_hud/RevivePanel.h"
#include "game/combat_hud/SupplyPointInfoPanel.h"
#include "game/combat_hud/UIActiveSkills.h"
#include "game/combat_hud/UIEmojiPicker.h"
#include "game/combat_hud/UICombatEnd.h"
#include "game/combat_hud/UIFireButton.h"
#include "game/combat_hud/UILvlProgress.h"
#include "game/combat_hud/UISkillSelect.h"
#include "game/core/config/CombatSettingsSO.h"
#include "game/core/config/Configs.h"

namespace QV {

void CombatHud::OnEnable() { ICombatHud::Install(this); }

// Clears the slot only while it still holds this HUD, so a HUD installed later is not thrown out.
// For the same reason it can run from both OnDisable and OnDestroy.
void CombatHud::Uninstall() {
  if (&ICombatHud::Current() == static_cast<ICombatHud*>(this)) ICombatHud::Install(nullptr);
}

void CombatHud::OnDisable() { Uninstall(); }

void CombatHud::OnDestroy() {
  Uninstall();
  // The chooser and the skill bar may outlive this component, and their events would then call
  // into a destroyed object. The chooser is taken from subscribed_, not SkillSelect, because that
  // is the one actually holding the handler.
  if (UISkillSelect* chooser = subscribed_.Get()) chooser->EventSkillSelected.Remove(this, &CombatHud::OnSkillSelected);
  if (CombatUI* root = Root.Get()) {
    if (UIActiveSkills* skills = root->ActiveSkills.Get()) {
      skills->EventOnActiveSkillClick.Remove(this, &CombatHud::OnActiveSkillClick);
    }
  }
}

// No position is passed, so labels already in use at this point are adopted as not waiting for a
// number.
void CombatHud::Start() { PrepareLabels(nullptr); }

// Runs again for each damage number, so labels that joined the pool since the last call get their
// display too; those that have one are skipped. TakenAt is the position of the number about to be
// shown, or null when none is.
HBPlugin::GOPool* CombatHud::PrepareLabels(const glm::vec3* TakenAt) {
  // Asking the manager would make an empty one, and the battle's set-up then keeps it instead of
  // making the pools its shots and blasts need: a HUD built before the battle asks only once it exists.
  HBPlugin::TheObjectPool* manager = HBPlugin::TheObjectPool::Exist() ? HBPlugin::TheObjectPool::I() : nullptr;
  HBPlugin::GOPool* pool = manager != nullptr ? manager->FindPool(DamageVisual::kPoolTag) : nullptr;
  if (pool == nullptr) return nullptr;
  for (const engine::Ref<HBPlugin::PoolObject>& idle : pool->AvailableObjects) {
    if (idle && idle->Owner().GetComponent<DamageVisual>() == nullptr) idle->Owner().AddComponent<DamageVisual>();
  }
  for (const engine::Ref<HBPlugin::PoolObject>& used : pool->ObjectsInUse) {
    // Only a label that is active and stands at exactly the requested position counts as just
    // taken. The comparison is exact because the position is expected to be the very one the label
    // was placed at.
    if (!used || used->Owner().GetComponent<DamageVisual>() != nullptr) continue;
    // Out of the pool before the display knew it: it waits for a number only if it was just
    // taken for this one.
    const bool bJustTaken = TakenAt != nullptr && used->Owner().ActiveInHierarchy() &&
                            glm::all(glm::equal(used->GetTransform().Position(), *TakenAt));
    if (auto* visual = used->Owner().AddComponent<DamageVisual>()) visual->Adopt(bJustTaken);
  }
  return pool;
}

void CombatHud::ShowDamageNumber(const glm::vec3& Position, int Delta, int DirectionIndex) {
  HBPlugin::GOPool* pool = PrepareLabels(&Position);
  if (pool == nullptr) return;
  // The health took a label just before asking (none when the spot is off screen).
  DamageVisual* latest = nullptr;
  // Several labels can be waiting at once, so the one activated last wins: of serials 7 and 9 the
  // number goes to 9. If none is waiting, the number is dropped.
  for (const engine::Ref<HBPlugin::PoolObject>& used : pool->ObjectsInUse) {
    if (!used) continue;
    DamageVisual* visual = used->Owner().GetComponent<DamageVisual>();
    if (visual == nullptr || !visual->IsWaitingForNumber()) continue;
    if (latest == nullptr || visual->ActivationSerial() > latest->ActivationSerial()) latest = visual;
  }
  if (latest != nullptr) latest->Show(static_cast<float>(Delta), DirectionIndex);
}

void CombatHud::ShowHurtVignette(float Seconds) { EventOnHurtVignette.Raise(Seconds); }

void CombatHud::OnCombatInitComplete(const CombatState& State) {
  if (Root) Root->OnCombatInitComplete(State);
}

void CombatHud::HandleKill(const CombatState& State, const FCombatPlayer& Victim, const CombatPawn* KillerPawn,
                           int KillerUID) {
  // The feed only reads the killer's pawn (its name and colour).
  if (Root) Root->HandleKill(State, Victim, const_cast<CombatPawn*>(KillerPawn), KillerUID);
}

void CombatHud::ShowRevivePanel(ReviveOffer Offer) {
  CombatUI* root = Root.Get();
  RevivePanel* panel = root != nullptr ? root->RevivePanelRef.Get() : nullptr;
  if (panel == nullptr) {
    // No popup on this screen: the player gives up at once rather than waiting for ever.
    engine::Log::Error("CombatHud: no revive panel", this);
    if (Offer.OnExit) Offer.OnExit();
    return;
  }
  // Asked through a function, so the answer follows the game mode's state at that moment. Without
  // a game mode the advertisement is allowed.
  panel->CanReviveByAd = [] { return !CombatGameMode::Exist() || CombatGameMode::I()->IsReviveForAddAvailable(); };
  // Set before the panel is shown, so the new offer does not open with the check of an earlier
  // one.
  panel->CanAccept = std::move(Offer.CanAccept);
  root->ShowRevivePanel(Offer.Cost, std::move(Offer.OnSuccess), std::move(Offer.OnExit));
}

void CombatHud::CloseRevivePanel() {
  CombatUI* root = Root.Get();
  if (RevivePanel* panel = root != nullptr ? root->RevivePanelRef.Get() : nullptr) panel->Dismiss();
}

void CombatHud::ShowSupplyOffer(SupplyOffer Offer) {
  CombatUI* root = Root.Get();
  SupplyPointInfoPanel* panel = root != nullptr ? root->SupplyInfoPanelRef.Get() : nullptr;
  if (panel == nullptr) {
    engine::Log::Error("CombatHud: no supply offer popup", this);
    ICombatHud::ShowSupplyOffer(std::move(Offer));
    return;
  }
  if (Offer.bHeal) {
    panel->ShowHeals(std::move(Offer.OnOutcome), Offer.Cost);
  } else {
    panel->ShowSkills(Offer.SkillsLeft, std::move(Offer.OnOutcome), Offer.Cost, Offer.bMoreSkills);
  }
}

void CombatHud::ShowSkillOffer(SkillOffer Offer) {
  CombatUI* root = Root.Get();
  SupplyPointInfoPanel* panel = root != nullptr ? root->SupplyInfoPanelRef.Get() : nullptr;
  // The whole offer moves on to the base class, so its callbacks are answered there and must not
  // be used here afterwards.
  if (panel == nullptr) {
    ICombatHud::ShowSkillOffer(std::move(Offer));
    return;
  }
  // The popup reports through one callback with two flags, while this offer has two callbacks: the
  // first flag picks OnSuccess or OnExit and the second is ignored. Both are moved into the lambda
  // because Offer itself is gone by the time the player answers.
  panel->ShowSkills(
      Offer.SkillsLeft,
      [success = std::move(Offer.OnSuccess), exit = std::move(Offer.OnExit)](bool bBought, bool) {
        const std::function<void()>& answer = bBought ? success : exit;
        if (answer) answer();
      },
      Offer.Cost, Offer.bMoreSkills);
}

// Open offers are closed before the end screen is looked up, so they are settled even when there
// is no such screen.
void CombatHud::OnCombatEnd(const CombatResult& Result, ECombatMode Mode) {
  CloseRevivePanel();
  if (CombatUI* ui = Root.Get()) {
    // An offer still open is turned down with the battle, and the small shop goes with it.
    ui->CloseSmallShopPanel();
    if (SupplyPointInfoPanel* supply = ui->SupplyInfoPanelRef.Get()) supply->Decline();
  }
  CombatUI* root = Root.Get();
  UICombatEnd* end = root != nullptr ? root->UICombatEndRef.Get() : nullptr;
  if (end == nullptr) {
    // Without an end screen the player still gets "combat_end" and the way home.
    engine::Log::Error("CombatHud: no end screen", this);
    if (root != nullptr) root->OnCombatEnd();
    HeadlessCombatHud::StandIn().OnCombatEnd(Result, Mode);
    return;
  }
  // Without a game mode the end screen gets a time of zero and no levels. The levels are copied
  // from the settings, so moving them on below leaves the shared configuration intact.
  float elapsed = 0.0f;
  std::vector<HBPlugin::AProgress::Level> levels;
  if (CombatGameMode::Exist()) {
    const CombatGameMode* mode = CombatGameMode::I();
    elapsed = mode->CState.CStatistics.ElapsedTime;
    if (mode->CSettings != nullptr) {
      if (const HBPlugin::ProgressConfigSO* track = mode->CSettings->PerfomanceReward.Get()) levels = track->Levels;
    }
  }
  // The game mode is looked up at the click and not captured, because it may be gone while the end
  // screen is still open.
  end->HomeCallback = [] {
    if (CombatGameMode::Exist()) {
      CombatGameMode::I()->OnHomeClick();
    } else {
      engine::Log::Warning("CombatHud: no battle game mode to leave");
    }
  };
  root->OnCombatEnd(Result, Mode, elapsed, std::move(levels));
}

// Hides the end screen before the fight's layer and controls return. Each step checks its own
// widget, so a HUD without an end screen still gets its controls back.
void CombatHud::ShowSupplyPointWalk() {
  CombatUI* root = Root.Get();
  if (root == nullptr) return;
  if (UICombatEnd* end = root->UICombatEndRef.Get()) end->Owner().SetActive(false);
  if (engine::GameObject* fight = root->InCombatUI.Get()) fight->SetActive(true);
  root->ShowCombatUI();
  for (UIJoystick* stick : root->Owner().GetComponentsInChildren<UIJoystick>(true)) stick->SetJoystickEnabled(true);
}

// Returns the index of a choice made at once, or -1 when it is still owed. Without a chooser the
// first skill is taken, and an empty offer gives -1 with nothing to follow.
int CombatHud::ChooseSkill(const CombatPawnController& Controller, const std::vector<const FSkill*>& Offer) {
  UISkillSelect* chooser = SkillSelect.Get();
  if (chooser == nullptr) return Offer.empty() ? -1 : 0;
  // The handler is added only when the chooser changes. Adding it on each call would deliver one
  // tap several times.
  if (subscribed_.Get() != chooser) {
    if (UISkillSelect* old = subscribed_.Get()) old->EventSkillSelected.Remove(this, &CombatHud::OnSkillSelected);
    chooser->EventSkillSelected.Add(this, &CombatHud::OnSkillSelected);
    subscribed_ = engine::Ref<UISkillSelect>(chooser);
  }
  // The battle hands its controllers over as read-only; they are scene components, and the
  // choice is delivered to the same one later.
  chooser_ = engine::Ref<CombatPawnController>(const_cast<CombatPawnController*>(&Controller));
  // The chooser works on copies, while offered_ keeps the pointers to the original records by UID.
  // The controller needs those pointers, as a copied card may not live long enough. Null entries
  // are left out, so the cards can be fewer than the offer.
  std::vector<FSkill> cards;
  for (const FSkill* skill : Offer) {
    if (skill == nullptr) continue;
    offered_[skill->UID] = skill;
    cards.push_back(*skill);
  }
  chooser->Show(cards, Controller.UnselectedSkills);
  return -1;
}

// Turns the tapped card back into its record by UID, first among the offered skills and then in
// the catalogue. If neither knows it, nothing is delivered and the choice stays open.
void CombatHud::OnSkillSelected(const FSkill& Chosen) {
  CombatPawnController* controller = chooser_.Get();
  if (controller == nullptr) return;
  const auto found = offered_.find(Chosen.UID);
  const FSkill* record = found != offered_.end() ? found->second : Configs::GetSkill(Chosen.UID);
  if (record == nullptr) {
    engine::Log::Error("CombatHud: the chosen skill is not in the catalogue: " + Chosen.UID, this);
    return;
  }
  if (record->bActive) {
    if (CombatUI* root = Root.Get()) {
      if (UIActiveSkills* bar = root->ActiveSkills.Get()) bar->ActivateSkill(*record);
    }
  }
  controller->OnSkillSelected(*record);
}

// A null pawn is accepted: each fire button is then initialised without a gun, and player_ becomes
// null, so skill taps do nothing.
void CombatHud::BindPlayer(CombatPawn* Pawn) {
  CombatUI* root = Root.Get();
  if (root == nullptr) return;
  for (const engine::Ref<UIFireButton>& button : root->FireButtons) {
    if (!button) continue;
    CombatGun* gun = nullptr;
    if (Pawn != nullptr && Pawn->FirePower) {
      const auto& guns = Pawn->FirePower->Guns;
      const auto slot = static_cast<size_t>(button->ButtonIndex);
      // A negative index would turn into a huge number in the cast, so the sign is tested as well.
      // With two guns, slots 0 and 1 get theirs and a button with index 2 gets null.
      if (button->ButtonIndex >= 0 && slot < guns.size()) gun = guns[slot].Get();
    }
    button->Init(gun);
  }
  if (UILvlProgress* bar = root->LvlProgress.Get()) bar->Init(Pawn);
  player_ = engine::Ref<CombatPawn>(Pawn);
  if (UIActiveSkills* skills = root->ActiveSkills.Get()) {
    // Removed before it is added, so binding a second pawn does not leave two handlers that would
    // use the skill twice for one tap.
    skills->EventOnActiveSkillClick.Remove(this, &CombatHud::OnActiveSkillClick);
    skills->EventOnActiveSkillClick.Add(this, &CombatHud::OnActiveSkillClick);
  }
}

// Goes through player_, so after a new BindPlayer the same buttons act for the new pawn.
void CombatHud::OnActiveSkillClick(const std::string& SkillUID) {
  CombatPawn* pawn = player_.Get();
  if (pawn == nullptr || !pawn->Controller) return;
  pawn->Controller->UseActiveSkill(std::string_view(SkillUID));
}

void CombatHud::ShowEmojiPicker(EmojiController& Controller) {
  // Looks for a picker under the HUD before building one, so later calls reuse the first; the
  // controller is bound anew on each call.
  UIEmojiPicker* picker = Owner().GetComponentInChildren<UIEmojiPicker>(true);
  if (picker == nullptr) picker = UIEmojiPicker::Build(Owner());
  picker->Bind(Controller);
}

}  // namespace QV

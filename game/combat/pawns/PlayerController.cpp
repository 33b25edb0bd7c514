/*
 * Ties the scene's HUD to the pawn: Awake finds the controls and subscribes, BeginPlay gives them
 * the pawn's guns and level, and OnDestroy unsubscribes. Movement is polled each frame in
 * ControllerUpdate, while firing, active skills and skill choices arrive as events. A skill offer
 * comes from the base into SkillSelectRoutine, goes to the chooser, and returns through
 * OnSkillChosen to the base, which may offer again. GetNearestEnemy supplies the target that the
 * base's automatic fire shoots at.
 */
#include "game/combat/pawns/PlayerController.h"

#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "framework/audio/Audio.h"
#include "framework/pool/TheObjectPool.h"
#include "game/combat/effects/EffectsController.h"
#include "game/combat/hud/IPlayerControls.h"
#include "game/combat/pawns/CombatMovement2D.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/state/CombatState.h"
#include "game/combat/weapons/CombatFirePower.h"

namespace QV {

// An interface pointer cannot tell that its object was destroyed, so the component behind it is
// kept in a Ref and Get consults that first. A control that is null or not a component leaves both
// members null. control_ reads holder_, so holder_ must stay declared before it.
template <class I>
ControlRef<I>::ControlRef(I* Control)
    : holder_(dynamic_cast<engine::Component*>(Control)), control_(holder_ ? Control : nullptr) {}

// The constructor is defined in this source file only, so a new control interface needs its own
// line here or its users elsewhere will not link.
template class ControlRef<IJoystickControl>;
template class ControlRef<IFireButton>;
template class ControlRef<IAutoFireToggle>;
template class ControlRef<IActiveSkillsBar>;
template class ControlRef<ILevelBar>;
template class ControlRef<ISkillChoice>;

namespace {

void PlaySound(const char* Sound) {
  if (HBPlugin::Audio* audio = HBPlugin::Audio::I()) audio->PlaySound(Sound);
}

template <class I>
ControlRef<I> FindControl(engine::World& World, const char* Missing, const engine::Object* Context) {
  ControlRef<I> found(World.FindObjectOfType<I>(true));
  if (!found) engine::Log::Error(Missing, Context);
  return found;
}

}  // namespace

void PlayerController::Awake() {
  engine::World& world = GetWorld();
  JInput = FindControl<IJoystickControl>(world, "Unable to find Joystick!", this);
  for (IFireButton* button : world.FindObjectsOfType<IFireButton>(true)) {
    ControlRef<IFireButton> ref(button);
    // A button that cannot be tracked is not subscribed either, so OnDestroy has nothing left to
    // undo for it.
    if (!ref) continue;
    button->EventPointerDown.Add(this, &PlayerController::OnFireButtonPressed);
    button->EventPointerUp.Add(this, &PlayerController::OnFireButtonReleased);
    FireButtons.push_back(ref);
  }
  // Logged against the controller's object, as the HUD's set-up expects to find it there.
  AutoFireButton = FindControl<IAutoFireToggle>(world, "Unable to find UIAutoFireToggle!", &Owner());
  if (AutoFireButton) AutoFireButton->EventAutoFireToggle.Add(this, &PlayerController::OnAutoFireToggle);
  SkillSelect = FindControl<ISkillChoice>(world, "Unable to find Skill Select UI!", this);
  if (SkillSelect) SkillSelect->EventSkillSelected.Add(this, &PlayerController::OnSkillChosen);
  ASkills = FindControl<IActiveSkillsBar>(world, "Unable to find UIActiveSkills on the scene!", this);
  if (ASkills) ASkills->EventOnActiveSkillClick.Add(this, &PlayerController::OnActiveSkillClick);
  LvlProgress = FindControl<ILevelBar>(world, "Unable to find the object with the UILvlvProgress component!", this);
}

void PlayerController::OnDestroy() {
  for (const auto& button : FireButtons) {
    // The HUD may be destroyed before the controller; a button already gone is skipped.
    if (!button) continue;
    button->EventPointerDown.Remove(this, &PlayerController::OnFireButtonPressed);
    button->EventPointerUp.Remove(this, &PlayerController::OnFireButtonReleased);
  }
  if (AutoFireButton) AutoFireButton->EventAutoFireToggle.Remove(this, &PlayerController::OnAutoFireToggle);
  if (SkillSelect) SkillSelect->EventSkillSelected.Remove(this, &PlayerController::OnSkillChosen);
  if (ASkills) ASkills->EventOnActiveSkillClick.Remove(this, &PlayerController::OnActiveSkillClick);
  CombatPawnController::OnDestroy();
}

void PlayerController::BeginPlay(CombatPawn* NewPawn, Davud::Mech* MyMech) {
  CombatPawnController::BeginPlay(NewPawn, MyMech);
  // Read back instead of using NewPawn: the base refuses a second pawn and keeps the first, and
  // the controls must follow the one really bound.
  CombatPawn* pawn = Pawn();
  if (pawn == nullptr || !pawn->FirePower) return;
  for (const auto& button : FireButtons) {
    if (!button) continue;
    // A button whose index has no gun is left uninitialised.
    if (CombatGun* gun = pawn->FirePower->GetGunByIndex(button->ButtonIndex())) button->Init(gun);
  }
  if (LvlProgress) LvlProgress->Init(pawn);
}

glm::vec2 PlayerController::InputDirection() const {
  if (JInput) {
    const glm::vec2 stick = JInput->Direction();
    if (stick.x != 0.0f || stick.y != 0.0f) return stick;
  }
  // The keys themselves, not the engine's axis: there opposite keys cancel, here the first wins.
  using engine::Input;
  using engine::KeyCode;
  glm::vec2 keys(0.0f);
  // W, S and D held together give (1, 1), because S is only asked when W is up.
  keys.y = Input::GetKey(KeyCode::W) ? 1.0f : Input::GetKey(KeyCode::S) ? -1.0f : 0.0f;
  keys.x = Input::GetKey(KeyCode::A) ? -1.0f : Input::GetKey(KeyCode::D) ? 1.0f : 0.0f;
  return keys;
}

void PlayerController::ControllerUpdate(float) {
  CombatPawn* pawn = Pawn();
  if (pawn == nullptr || !pawn->Live() || !JInput || !pawn->MoveComp) return;
  // Sent for zero input too, so that letting go of the controls reaches the movement component.
  pawn->MoveComp->Move(InputDirection());
}

void PlayerController::OnFireButtonPressed(IFireButton* Button) {
  CombatPawn* pawn = Pawn();
  if (pawn == nullptr || !pawn->Live() || !pawn->FirePower) return;
  // An index that names no gun fires nothing and plays nothing.
  pawn->FirePower->Fire(Button != nullptr ? Button->ButtonIndex() : -1);
}

void PlayerController::OnFireButtonReleased(IFireButton*) {}

void PlayerController::OnAutoFireToggle(bool bEnable) { bAutoFire = bEnable; }

void PlayerController::OnActiveSkillClick(std::string SkillUID) { UseActiveSkill(std::string_view(SkillUID)); }

void PlayerController::SkillSelectRoutine(const std::vector<const FSkill*>& Skills) {
  // Without a chooser the choices simply stay pending in UnselectedSkills.
  if (SkillSelect) SkillSelect->Show(Skills, UnselectedSkills);
}

void PlayerController::OnSkillChosen(const FSkill& Skill) {
  // May already show the next offer before the sound of this choice starts.
  OnSkillSelected(Skill);
  PlaySound("ChooseSkill");
}

void PlayerController::AddNewActiveSkill(const FSkill& SkillData) {
  // The base returns no result, so a longer list is the sign that it accepted the skill. The bar
  // is then given the stored copy, not the caller's record.
  const size_t before = ActiveSkills.size();
  CombatPawnController::AddNewActiveSkill(SkillData);
  // A refused duplicate gets no second button.
  if (ActiveSkills.size() > before && ASkills) ASkills->ActivateSkill(ActiveSkills.back());
}

int PlayerController::AddXP(int XP, glm::vec3 Pos) {
  const int gained = CombatPawnController::AddXP(XP, Pos);
  // Played for each call, whether or not a level was gained.
  PlaySound("AddXP");
  CombatPawn* pawn = Pawn();
  if (gained > 0 && pawn != nullptr && HBPlugin::TheObjectPool::Has(kLevelUpVfx)) {
    // Replaces the reference to an earlier effect still playing; LateUpdate moves only the latest
    // one.
    levelUpVfx_ = HBPlugin::TheObjectPool::Get(kLevelUpVfx, pawn->GetTransform().Position(),
                                               glm::quat(1.0f, 0.0f, 0.0f, 0.0f), true);
  }
  return gained;
}

void PlayerController::LateUpdate() {
  engine::GameObject* vfx = levelUpVfx_.Get();
  if (vfx == nullptr) return;
  CombatPawn* pawn = Pawn();
  // Back in its pool (inactive) it is no longer ours to move.
  if (pawn == nullptr || !vfx->ActiveInHierarchy()) {
    levelUpVfx_ = nullptr;
    return;
  }
  vfx->GetTransform().SetPosition(pawn->GetTransform().Position());
}

void PlayerController::OnSupplyPointEnterRoutine(glm::vec3 PlayerSpawnPos) {
  SetPawnPos(PlayerSpawnPos);
  if (CombatPawn* pawn = Pawn(); pawn != nullptr && pawn->Effects) pawn->Effects->SetTick(false);
  if (ASkills) ASkills->ToggleActiveSkills(false);
}

CombatPawn* PlayerController::GetNearestEnemy() {
  const float width = static_cast<float>(engine::Screen::Width());
  const float height = static_cast<float>(engine::Screen::Height());
  // For a 1920 by 1080 screen the margins are 96 and 108 pixels, so a pawn may stand slightly
  // outside the picture, from x -96 to 2016 and y -108 to 1188, and still be aimed at.
  return GetNearesCombatHero(this, kAimSqrDistance, true, width * kAimWidthMargin, height * kAimHeightMargin, true,
                             Battle);
}

CombatPawn* PlayerController::GetNearesCombatHero(const CombatPawnController* Controller, float SqrDistanceLimit,
                                                  bool bOnlyOnScreen, float WidthOffset, float HeightOffset,
                                                  bool bVisibleOnly, const CombatState* Battle) {
  if (Battle != nullptr && !Battle->bRunning) return nullptr;
  if (Controller == nullptr || Controller->Pawn() == nullptr) return nullptr;
  const CombatPawn* self = Controller->Pawn();
  const engine::Camera* camera = bOnlyOnScreen ? engine::Camera::Main() : nullptr;
  if (bOnlyOnScreen && camera == nullptr) return nullptr;
  const glm::vec3 at = self->GetTransform().Position();
  CombatPawn* best = nullptr;
  // Also an upper bound of its own: a limit above 1e9 squared (about 31623 units) finds nothing
  // farther away.
  float bestSqr = 1e9f;
  for (const auto& ref : CombatPawn::ActivePawns()) {
    CombatPawn* other = ref.Get();
    if (other == nullptr || other == self || !other->Live()) continue;
    if (bVisibleOnly && !other->bVisible) continue;
    const glm::vec3 there = other->GetTransform().Position();
    if (bOnlyOnScreen) {
      const glm::vec3 screen = camera->WorldToScreenPoint(there);
      const auto w = static_cast<float>(camera->PixelWidth());
      const auto h = static_cast<float>(camera->PixelHeight());
      // The bounds are exclusive, and the negated form also skips a pawn whose screen position is
      // NaN.
      if (!(screen.x > -WidthOffset && screen.x < w + WidthOffset && screen.y > -HeightOffset &&
            screen.y < h + HeightOffset))
        continue;
    }
    const glm::vec3 d = there - at;
    const float sqr = glm::dot(d, d);
    // Squares are compared, which saves the root. With a limit of 3600, an offset of (30, 40, 0)
    // gives 2500 and passes, 60 units gives exactly 3600 and still passes, and 61 gives 3721 and
    // fails.
    if (sqr <= SqrDistanceLimit && sqr < bestSqr) {
      bestSqr = sqr;
      best = other;
    }
  }
  return best;
}

}  // namespace QV

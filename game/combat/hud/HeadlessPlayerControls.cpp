/*
 * Plays the player's controls without drawing them: inputs such as Press, Click and Tap are logged
 * and raised as events, while calls from the game such as Init and Show are logged and stored. The
 * skill choice alone runs on the frame loop: Show stores an offer, and a later Update picks from
 * it and raises the selection. Create builds the requested pieces as children of one root object.
 */
#include "game/combat/hud/HeadlessPlayerControls.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/OnScreenJoystick.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/weapons/CombatGun.h"
#include "game/core/catalog/FSkill.h"

namespace QV {

// The axis is read from the engine and not from Stick, so input works with no on-screen stick;
// while disabled it reads as zero.
glm::vec2 HeadlessJoystick::Direction() const { return bEnabled ? engine::Input::JoystickAxis() : glm::vec2(0.0f); }

void HeadlessJoystick::SetJoystickEnabled(bool bEnable) {
  Calls.push_back(bEnable ? "SetJoystickEnabled true" : "SetJoystickEnabled false");
  bEnabled = bEnable;
  if (engine::OnScreenJoystick* stick = Stick.Get()) stick->SetEnabled(bEnable);
}

void HeadlessFireButton::Init(CombatGun* GunToSet) {
  Calls.push_back(GunToSet != nullptr ? "Init gun" : "Init none");
  Gun = GunToSet;
}

void HeadlessFireButton::Press() {
  Calls.push_back("Press");
  EventPointerDown.Raise(this);
}

void HeadlessFireButton::Release() {
  Calls.push_back("Release");
  EventPointerUp.Raise(this);
}

void HeadlessAutoFireToggle::Click() {
  bEnable = !bEnable;
  // Logged after the flip: the first click on a fresh toggle records "Click false" and raises
  // false.
  Calls.push_back(bEnable ? "Click true" : "Click false");
  EventAutoFireToggle.Raise(bEnable);
}

bool HeadlessActiveSkills::ActivateSkill(const FSkill& SkillData) {
  Calls.push_back("ActivateSkill " + SkillData.UID);
  // A refused skill is still in Calls. With Capacity 3 the fourth skill gets false and Buttons
  // stays at three.
  if (static_cast<int>(Buttons.size()) >= Capacity) return false;
  Buttons.push_back(SkillData.UID);
  return true;
}

void HeadlessActiveSkills::ToggleActiveSkills(bool bEnable) {
  Calls.push_back(bEnable ? "ToggleActiveSkills true" : "ToggleActiveSkills false");
  // Greyed out for the rest of the battle: turning back on is not a thing the bar does.
  if (!bEnable) bEnabled = false;
}

bool HeadlessActiveSkills::Tap(const std::string& SkillUID) {
  Calls.push_back("Tap " + SkillUID);
  if (!bEnabled || std::find(Buttons.begin(), Buttons.end(), SkillUID) == Buttons.end()) return false;
  EventOnActiveSkillClick.Raise(SkillUID);
  return true;
}

void HeadlessLevelBar::Init(CombatPawn* MyHeroToSet) {
  Calls.push_back(MyHeroToSet != nullptr ? "Init " + MyHeroToSet->FCPlayer.HeroName : "Init none");
  MyHero = MyHeroToSet;
}

void HeadlessSkillChoice::Show(const std::vector<const FSkill*>& Skills, int UnselectedSkills) {
  std::string call = "Show " + std::to_string(UnselectedSkills) + ":";
  for (const FSkill* skill : Skills) call += " " + (skill != nullptr ? skill->UID : std::string("null"));
  Calls.push_back(call);
  UnselectedSkillsAmount = UnselectedSkills;
  // Nulls are logged as "null" but not kept, so an offer of nothing but nulls, like an empty one,
  // is never answered. The kept pointers must stay valid until the Update that answers.
  pending_.clear();
  for (const FSkill* skill : Skills) {
    if (skill != nullptr) pending_.push_back(skill);
  }
  shownFrame_ = engine::Time::FrameCount();
}

int HeadlessSkillChoice::Pick(const std::vector<const FSkill*>& Offer) const {
  // Priority order wins over offer order: with Priority {C, A} and an offer of A, B, C the result
  // is 2. With no match it is 0.
  for (const std::string& wanted : Priority) {
    for (size_t i = 0; i < Offer.size(); ++i) {
      if (Offer[i] != nullptr && Offer[i]->UID == wanted) return static_cast<int>(i);
    }
  }
  return Offer.empty() ? -1 : 0;
}

void HeadlessSkillChoice::Update() {
  // An offer shown in frame 10 is answered in frame 11 at the earliest, even if this Update runs
  // after Show in frame 10.
  if (pending_.empty() || engine::Time::FrameCount() <= shownFrame_) return;
  // Taken off the list before the event: the handler may make the next offer at once.
  const std::vector<const FSkill*> offer = std::move(pending_);
  pending_.clear();
  const int index = Pick(offer);
  if (index < 0) return;
  const FSkill& chosen = *offer[static_cast<size_t>(index)];
  Calls.push_back("Chose " + chosen.UID);
  EventSkillSelected.Raise(chosen);
}

HeadlessPlayerControls HeadlessPlayerControls::Create(const HeadlessControlsSet& Set) {
  HeadlessPlayerControls out;
  out.Root = engine::GameObject::Create("PlayerControls");
  auto child = [&](const std::string& name) { return engine::GameObject::Create(name, out.Root); };
  if (Set.bJoystick) out.Joystick = child("Joystick")->AddComponent<HeadlessJoystick>();
  // Entries {0, 2} give FireButton0 and FireButton2: the number is the gun index, not the position
  // in the list.
  for (int index : Set.FireButtons) {
    auto* button = child("FireButton" + std::to_string(index))->AddComponent<HeadlessFireButton>();
    button->Index = index;
    out.FireButtons.push_back(button);
  }
  if (Set.bAutoFire) out.AutoFire = child("AutoFire")->AddComponent<HeadlessAutoFireToggle>();
  if (Set.bActiveSkills) out.ActiveSkills = child("ActiveSkills")->AddComponent<HeadlessActiveSkills>();
  if (Set.bLevelBar) out.LevelBar = child("LevelBar")->AddComponent<HeadlessLevelBar>();
  if (Set.bSkillChoice) out.SkillChoice = child("SkillChoice")->AddComponent<HeadlessSkillChoice>();
  return out;
}

}  // namespace QV

/*
 * Takes one skill button through icon loading, use and cooldown. Init stores the skill and
 * requests the icon; OnClick hands the skill's UID to the callback and starts a cooldown, which
 * Update counts down each frame until it restores the ready look. Disable ends this for good, as
 * nothing here clears bDisabled_.
 */
#include "game/combat_hud/UIActiveSkillButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/config/Assets.h"

namespace QV {

void UIActiveSkillButton::OnDestroy() {
  if (engine::Button* button = Btn.Get()) button->OnClick.Remove(this, &UIActiveSkillButton::OnClick);
}

int UIActiveSkillButton::ShownSeconds(float Remained) { return engine::MathUtil::RoundToInt(Remained); }

void UIActiveSkillButton::Init(const FSkill& Skill, std::function<void(const std::string&)> CallbackToSet) {
  SkillData = Skill;
  Callback = std::move(CallbackToSet);
  bInitialized = true;
  if (engine::Button* button = Btn.Get()) {
    // Removed first so that a second Init does not leave two handlers, which would use the skill
    // twice per tap.
    button->OnClick.Remove(this, &UIActiveSkillButton::OnClick);
    button->OnClick.Add(this, &UIActiveSkillButton::OnClick);
  }
  const std::string name = Skill.Sprite;
  engine::Ref<UIActiveSkillButton> self(this);
  Assets::LoadSpriteByName(
      kIconFolder, name,
      [self, name](std::shared_ptr<const engine::Sprite> sprite) {
        UIActiveSkillButton* button = self.Get();
        if (button == nullptr) return;
        // bInitialized is already set by now, so a button whose icon fails to load still counts as
        // taken.
        if (!sprite) {
          engine::Log::Error(std::string(kIconError) + Assets::SpriteAddress(kIconFolder, name), button);
          return;
        }
        if (engine::Image* icon = button->SkillIcon.Get()) {
          icon->SetSprite(sprite);
          icon->SetColor(glm::vec4(1.0f));
        }
        if (engine::Image* bg = button->BG.Get()) bg->SetColor(button->ActiveIconColor);
        button->Owner().SetActive(true);
      },
      this);
}

void UIActiveSkillButton::ShowTimer(bool bShow) {
  if (engine::Text* timer = TimerText.Get()) {
    timer->Owner().SetActive(bShow);
    if (bShow) timer->SetText(std::to_string(ShownSeconds(CooldownRemained)));
  }
}

void UIActiveSkillButton::OnClick() {
  // The remaining cooldown is not checked here; taps during it are held off by making the button
  // non-interactable below.
  if (bDisabled_ || !Callback || SkillData.UID.empty()) return;
  Callback(SkillData.UID);
  BaseCooldown = SkillData.Cooldown;
  CooldownRemained = SkillData.Cooldown;
  if (engine::Button* button = Btn.Get()) button->SetInteractable(false);
  if (engine::Image* bg = BG.Get()) bg->SetColor(InactiveIconColor);
  if (engine::Image* icon = SkillIcon.Get()) icon->SetMaterial(InactiveMat);
  ShowTimer(true);
}

void UIActiveSkillButton::Update() {
  engine::Button* button = Btn.Get();
  if (CooldownRemained > 0.0f) {
    CooldownRemained -= engine::Time::DeltaTime();
    if (engine::Image* bg = BG.Get()) {
      // With a cooldown of 8 and 6 seconds left, the fill is 1 - 6/8 = 0.25. A base of zero or
      // less gives a full fill and avoids the division.
      bg->SetFillAmount(BaseCooldown > 0.0f ? 1.0f - CooldownRemained / BaseCooldown : 1.0f);
    }
    ShowTimer(true);
    return;
  }
  // A non-interactable button marks a cooldown that has just run out, so the ready look is
  // restored once and not every frame.
  if (button != nullptr && !button->Interactable()) {
    if (engine::Image* bg = BG.Get()) {
      bg->SetFillAmount(1.0f);
      bg->SetColor(ActiveIconColor);
    }
    button->SetInteractable(true);
    if (engine::Image* icon = SkillIcon.Get()) icon->SetMaterial(nullptr);
    ShowTimer(false);
  }
}

void UIActiveSkillButton::Disable() {
  bDisabled_ = true;
  SetEnabled(false);
  if (engine::Button* button = Btn.Get()) button->SetEnabled(false);
  if (!bInitialized) return;
  if (engine::Image* bg = BG.Get()) {
    bg->SetColor(ActiveIconColor);
    bg->SetFillAmount(1.0f);
  }
  // The material carries the disabled look: an icon that arrives later resets the colours but
  // leaves the material alone.
  if (engine::Image* icon = SkillIcon.Get()) icon->SetMaterial(InactiveMat);
  ShowTimer(false);
}

}  // namespace QV

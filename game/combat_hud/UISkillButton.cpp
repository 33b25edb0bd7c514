/*
 * Runs one skill card from being dealt to being chosen. Init stores the skill and wires the reel
 * and the tap, and must come before Show, which resets the face and schedules the icon, the reel
 * and the shaking. A tap only calls the stored callback; the owner then decides between
 * HideOnSelect and DisableShakeAnimator. HideOnSelect moves the face out of the card's hierarchy,
 * and either the end of its fade or the next ResetFace brings it back.
 */
#include "game/combat_hud/UISkillButton.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Gradient4.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "game/combat_hud/UIRoulette.h"
#include "game/core/config/Assets.h"
#include "game/core/config/Configs.h"

namespace QV {

namespace {
// The key shared by Invoke and CancelInvoke, so a pending shake can be withdrawn by name.
constexpr const char* kShake = "Shake";
}

// Both curves start as two keys from (0, 0) to (1, 1), so they are usable eases before any others
// are assigned.
UISkillButton::UISkillButton() {
  ScaleCurve.AddKey(0.0f, 0.0f);
  ScaleCurve.AddKey(1.0f, 1.0f);
  MoveCurve.AddKey(0.0f, 0.0f);
  MoveCurve.AddKey(1.0f, 1.0f);
}

void UISkillButton::Bind() {
  if (UIRoulette* reel = Roulette.Get()) {
    engine::Ref<UISkillButton> self(this);
    reel->OnSpinCompleteCallback = [self] {
      if (UISkillButton* card = self.Get()) card->OnSpinComplete();
    };
  }
  if (engine::Button* button = Btn.Get()) {
    // Init runs for every offer, so the handler is removed before it is added; otherwise one tap
    // would call it several times.
    button->OnClick.Remove(this, &UISkillButton::OnClick);
    button->OnClick.Add(this, &UISkillButton::OnClick);
  }
}

void UISkillButton::OnDestroy() {
  if (UIRoulette* reel = Roulette.Get()) reel->OnSpinCompleteCallback = nullptr;
  if (engine::Button* button = Btn.Get()) button->OnClick.Remove(this, &UISkillButton::OnClick);
}

void UISkillButton::Init(const FSkill& Data, ClickCallback CallbackToSet) {
  MyData = Data;
  Callback = std::move(CallbackToSet);
  Bind();
  if (engine::Gradient4* gradient = GDNT.Get()) {
    const std::vector<glm::vec4>* colours = Configs::GetSkillsColorsByType(Data.Type);
    // The gradient takes exactly four colours; with no entry for the type, or a shorter one, it
    // keeps the colours it has.
    if (colours != nullptr && colours->size() >= 4) {
      gradient->SetColors((*colours)[0], (*colours)[1], (*colours)[2], (*colours)[3]);
    }
  } else {
    engine::Log::Error(kNoGradient, this);
  }
  if (engine::Image* bg = BGImage.Get()) {
    const size_t index = Data.Type == FSkill::EType::D ? 0 : 1;
    if (index < BGSprites.size()) bg->SetSprite(BGSprites[index]);
  }
  Owner().SetActive(true);
}

void UISkillButton::ResetFace() {
  engine::GameObject* face = TweenedTransform.Get();
  if (face == nullptr) return;
  // The tweens are stopped before the values are reset, since a fly-away still running would go on
  // moving the face. That can happen: the fade after a choice lasts longer than the chooser's wait
  // for the next offer.
  engine::DOKill(face->GetTransform());
  if (engine::CanvasGroup* group = FaceGroup.Get()) {
    engine::Tweens::Kill(engine::TweenTarget(static_cast<const engine::Object*>(group)));
    group->SetAlpha(1.0f);
  }
  // HideOnSelect may have left the face under another parent, so it returns to the card before its
  // local position, rotation and scale are set.
  face->SetParent(&Owner(), false);
  face->GetTransform().SetLocalPosition(glm::vec3(0.0f));
  face->GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  face->GetTransform().SetLocalScale(glm::vec3(1.0f));
}

void UISkillButton::Show(int Index) {
  ResetFace();
  // The title stays blank while the reel turns, so the skill's name appears only in
  // OnSpinComplete.
  if (engine::Text* title = SkillTitle.Get()) title->SetText("");
  const float delay = static_cast<float>(Index) * 0.2f;
  if (engine::GameObject* face = TweenedTransform.Get()) {
    engine::Ref<UISkillButton> self(this);
    // The icon and the reel wait for the tween's start, so they share its delay: the card at index
    // 2 begins 0.4 seconds after Show.
    engine::DOLocalMoveY(face->GetTransform(), 0.0f, 0.3f)
        .SetEase(engine::Ease::OutBack)
        .SetDelay(delay)
        .OnStart([self] {
          UISkillButton* card = self.Get();
          if (card == nullptr) return;
          card->LoadIcon();
          if (UIRoulette* reel = card->Roulette.Get()) reel->StartRoulette();
        });
  }
  CancelInvoke(kShake);
  // The random part keeps the cards from shaking in step: at index 2 the shake begins between 0.4
  // and 1.9 seconds after Show.
  Invoke(kShake, delay + engine::Random::Range(0.0f, 1.5f), [this] {
    if (engine::Animator* animator = Animator.Get()) animator->SetEnabled(true);
  });
}

void UISkillButton::LoadIcon() {
  const std::string name = MyData.Sprite;
  engine::Ref<UISkillButton> self(this);
  Assets::LoadSpriteByName(
      kIconFolder, name,
      [self, name](std::shared_ptr<const engine::Sprite> sprite) {
        UISkillButton* card = self.Get();
        if (card == nullptr) return;
        // A failed load is logged with the full address, and the icon keeps the sprite it had.
        if (!sprite) {
          engine::Log::Error(std::string(kIconError) + Assets::SpriteAddress(kIconFolder, name), card);
          return;
        }
        if (engine::Image* icon = card->SkillIcon.Get()) icon->SetSprite(sprite);
      },
      this);
}

void UISkillButton::OnSpinComplete() {
  if (engine::Text* title = SkillTitle.Get()) title->SetText(HBPlugin::Locale::GetText("SID_SKILL_" + MyData.UID));
}

void UISkillButton::OnClick() {
  if (Callback) Callback(MyData, this);
}

bool UISkillButton::IsShaking() const {
  const engine::Animator* animator = Animator.Get();
  return animator != nullptr && animator->Enabled();
}

void UISkillButton::DisableShakeAnimator() {
  // Withdraws a shake that has not begun yet; otherwise it would switch the animator back on after
  // this call.
  CancelInvoke(kShake);
  if (engine::Animator* animator = Animator.Get()) animator->SetEnabled(false);
  if (engine::GameObject* face = TweenedTransform.Get()) {
    // The animator can stop in mid-swing, so the face is set upright again.
    face->GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
}

void UISkillButton::HideOnSelect(engine::Transform* Destination) {
  // Comes first, so that the shaking does not work against the flight tweens on the same face.
  DisableShakeAnimator();
  engine::GameObject* face = TweenedTransform.Get();
  if (face == nullptr) return;
  engine::Transform& t = face->GetTransform();
  engine::DOKill(t);
  if (Destination != nullptr) {
    // Once the face is a child of the destination, local zero is the destination's own origin, so
    // the flight needs no position worked out.
    face->SetParent(&Destination->Owner(), true);
    engine::DOLocalMove(t, glm::vec3(0.0f), DTime);
  } else {
    // Climbs three parents from the card, checking each step; if the chain is shorter, the result
    // is null and the face gets no parent.
    engine::GameObject* far = Owner().Parent() != nullptr && Owner().Parent()->Parent() != nullptr
                                  ? Owner().Parent()->Parent()->Parent()
                                  : nullptr;
    face->SetParent(far, true);
    engine::DOLocalMoveX(t, 0.0f, DTime);
    engine::DOLocalMoveY(t, kFlyAwayHeight, DTime).SetEase(MoveCurve);
  }
  engine::DOScale(t, 0.0f, DTime).SetEase(ScaleCurve);
  if (engine::CanvasGroup* group = FaceGroup.Get()) {
    engine::Ref<UISkillButton> self(this);
    // With DTime 0.5 the fade starts after 0.25 seconds and ends at 1.25, well after the flight.
    // Only then does the face go back to the card, so the return is not seen. Its scale and alpha
    // stay at zero until ResetFace.
    engine::DOFade(group, 0.0f, 1.0f).SetEase(engine::Ease::OutQuad).SetDelay(DTime * 0.5f).OnComplete([self] {
      UISkillButton* card = self.Get();
      if (card == nullptr) return;
      if (engine::GameObject* back = card->TweenedTransform.Get()) {
        back->SetParent(&card->Owner(), false);
        back->GetTransform().SetLocalPosition(glm::vec3(0.0f));
      }
    });
  }
}

}  // namespace QV

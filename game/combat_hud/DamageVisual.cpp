/*
 * Animates one pooled number label with tweens on two targets: the moving part's transform and the
 * text's colour. Awake makes sure both exist, OnEnable marks the label as waiting and gives it a
 * serial, and Show places it, sets the pool lifetime and starts either the heal or the damage
 * animation. OnDisable stops the tweens and shrinks the label to nothing, ready for its next use.
 */
#include "game/combat_hud/DamageVisual.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "framework/pool/PoolObject.h"

namespace QV {

namespace {
// The text's colour without its alpha, so a colour change and a fade can run together.
engine::Tween TweenRgb(engine::Text* text, const glm::vec4& to, float duration) {
  return engine::Tween::To(
      text, [](const engine::Text& t) { return glm::vec3(t.Color()); },
      [](engine::Text& t, const glm::vec3& rgb) { t.SetColor(glm::vec4(rgb, t.Color().a)); }, glm::vec3(to),
      duration);
}
}  // namespace

// Default curves: ScaleCurve goes from 0 to 1, while DmgScaleCurve overshoots, reaching 1.2 at 60%
// of the time before settling at 1. With a Duration of 0.8 that peak comes at 0.48 s.
DamageVisual::DamageVisual() {
  ScaleCurve.AddKey(0.0f, 0.0f);
  ScaleCurve.AddKey(1.0f, 1.0f);
  DmgScaleCurve.AddKey(0.0f, 0.0f);
  DmgScaleCurve.AddKey(0.6f, 1.2f);
  DmgScaleCurve.AddKey(1.0f, 1.0f);
}

void DamageVisual::Awake() {
  if (TweenTransform && Label) return;
  // Built here when the pool's template is a bare object: a small world-space canvas with the
  // moving part and its text.
  engine::GameObject* canvas = engine::GameObject::Create("LabelCanvas", &Owner());
  // Scales canvas units down to world units: with an unscaled owner, the Radius of 140 becomes 1.4
  // in the world.
  canvas->GetTransform().SetLocalScale(glm::vec3(kWorldScale));
  engine::GameObject* moving = engine::UI::CreateElement("Tween", canvas);
  // Zero scale keeps the label invisible until Show gives it a number.
  moving->GetTransform().SetLocalScale(glm::vec3(0.0f));
  TweenTransform = engine::Ref<engine::GameObject>(moving);
  auto* text = moving->AddComponent<engine::Text>();
  text->SetRaycastTarget(false);
  text->SetFontSize(48);
  Label = engine::Ref<engine::Text>(text);
}

void DamageVisual::OnEnable() {
  // One counter shared by all labels, so serials are unique and can be compared between labels to
  // find the one taken last.
  static uint64_t activations = 0;
  serial_ = ++activations;
  bWaiting_ = true;
}

bool DamageVisual::IsWaitingForNumber() const { return bWaiting_ && Owner().ActiveInHierarchy(); }

// The transform and the text are separate tween targets, so both must be killed; otherwise a
// leftover fade or move would go on working on a reused label.
void DamageVisual::KillTweens() {
  if (engine::GameObject* moving = TweenTransform.Get()) engine::DOKill(moving->GetTransform());
  if (engine::Text* text = Label.Get()) engine::Tweens::Kill(engine::TweenTarget(static_cast<const engine::Object*>(text)));
}

void DamageVisual::OnDisable() {
  KillTweens();
  if (engine::GameObject* moving = TweenTransform.Get()) moving->GetTransform().SetLocalScale(glm::vec3(0.0f));
}

glm::vec3 DamageVisual::HitDirection(int Index) const {
  const int steps = DIR_AMOUNT > 0 ? DIR_AMOUNT : 1;
  // The double modulo brings negative indices into range too. With 8 steps, index 10 gives k = 2,
  // a quarter turn, so (1, 0, 0); index -1 gives 7. A DIR_AMOUNT of zero or less counts as one
  // step, which is straight up.
  const int k = ((Index % steps) + steps) % steps;
  const float angle = glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(steps);
  // Clockwise from up, as seen looking along the view axis.
  return glm::vec3(std::sin(angle), std::cos(angle), 0.0f);
}

// Must match the tweens in Show. Damage moves for Duration and then fades for half of it, so 0.8 +
// 0.4 = 1.2 s; a heal's longest tween lasts IncDuration.
float DamageVisual::AnimationTime(bool bHeal) const { return bHeal ? IncDuration : Duration * 1.5f; }

void DamageVisual::Show(float Delta, int Index) {
  engine::GameObject* moving = TweenTransform.Get();
  engine::Text* text = Label.Get();
  if (moving == nullptr || text == nullptr) return;

  engine::Transform& self = GetTransform();
  self.SetLocalRotation(engine::MathUtil::Euler(glm::vec3(-45.0f, 0.0f, 0.0f)));
  if (engine::Camera* camera = engine::Camera::Main()) {
    // Steps back against the camera's view direction from where the label stands now, so its
    // position must be set before Show is called.
    self.SetPosition(self.Position() - camera->GetTransform().Forward() * TowardTheCamOffset);
  }

  const bool bHeal = Index < 0;
  bWaiting_ = false;
  Owner().SetActive(true);
  if (auto* pooled = Owner().GetComponent<HBPlugin::PoolObject>()) {
    // Back to the pool once this animation is over (a reused label starts its time again).
    pooled->Timer = 0.0f;
    pooled->Lifetime = AnimationTime(bHeal);
  }
  engine::Transform& t = moving->GetTransform();
  KillTweens();
  // Rounds to the nearest whole number, halves away from zero: -12.5 is shown as -13.
  const long long amount = std::llround(Delta);
  // Also restores the alpha that an earlier fade took to zero; without it a reused label would
  // stay invisible.
  text->SetColor(YellowColor);
  if (bHeal) {
    text->SetText("+" + std::to_string(amount < 0 ? -amount : amount));
    t.SetLocalScale(glm::vec3(1.0f));
    t.SetLocalPosition(glm::vec3(0.0f, IncStartOffset, 0.0f));
    engine::DOScale(t, 0.0f, IncDuration).SetEase(ScaleCurve);
    engine::DOLocalMoveY(t, IncDeltaOffset, IncDuration);
    // The ease-in keeps the number readable for long: halfway through, the alpha is still 0.875.
    // The change to green ends earlier, at 1.2 of the 1.5 s.
    engine::Tween::Alpha(text, &engine::Text::Color, &engine::Text::SetColor, 0.0f, IncDuration)
        .SetEase(engine::Ease::InCubic);
    TweenRgb(text, GreenColor, 0.8f * IncDuration);
  } else {
    text->SetText(std::to_string(amount));
    t.SetLocalScale(glm::vec3(0.0f));
    t.SetLocalPosition(glm::vec3(0.0f, DmgStartOffset, 0.0f));
    engine::DOScale(t, 1.0f, Duration).SetEase(DmgScaleCurve);
    // The delay holds the fade back until the flight has ended, so the number is at full alpha
    // while it moves.
    engine::Tween::Alpha(text, &engine::Text::Color, &engine::Text::SetColor, 0.0f, Duration * 0.5f).SetDelay(Duration);
    // The end point is measured from the label's centre, not from the start offset: index 0 ends
    // at (0, 140, 0).
    engine::DOLocalMove(t, HitDirection(Index) * Radius, Duration);
    TweenRgb(text, RedColor, Duration);
  }
}

}  // namespace QV

/*
 * Animates an object's scale in answer to pointer events, keeping one current tween that is killed
 * before the next starts. Every target is a multiple of the rest scale fixed in Awake, so
 * interrupted presses don't add up. A press sets _isDown; release and exit act only while it is
 * set.
 */
#include "framework/ui/ButtonAnimation.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"

namespace HBPlugin {

namespace {
// Two scales count as equal below this squared difference of their x and y.
constexpr float kSameScaleSquared = 1e-10f;
}  // namespace

void ButtonAnimation::Awake() {
  if (!transformToScale) transformToScale = engine::Ref<engine::GameObject>(&Owner());
  // Must be read before the first tween, since a scale measured mid-press would become the new
  // rest size.
  _startScale = bSetStartScale ? startScale : Scaled().LocalScale();
}

void ButtonAnimation::OnDestroy() { KillTween(); }

engine::Transform& ButtonAnimation::Scaled() const {
  engine::GameObject* go = transformToScale.Get();
  // Falls back to this component's own transform when the chosen object no longer exists.
  return go != nullptr ? go->GetTransform() : GetTransform();
}

void ButtonAnimation::KillTween() {
  _currentTween.Kill();
  _currentTween = engine::Tween();
  // Reset here too, so a press cut short doesn't leave the flag set.
  _isTweeningInProgress = false;
}

void ButtonAnimation::OnPointerDown(engine::PointerEventData& /*eventData*/) {
  _isDown = true;
  PointerDown();
}

void ButtonAnimation::OnPointerUp(engine::PointerEventData& /*eventData*/) {
  if (!_isDown) return;
  _isDown = false;
  PointerUp();
}

void ButtonAnimation::OnPointerExit(engine::PointerEventData& eventData) {
  // Leaving during a drag keeps _isDown set, so the later pointer-up still plays the release.
  if (eventData.Dragging || !_isDown) return;
  engine::Transform& t = Scaled();
  const glm::vec2 gap = glm::vec2(t.LocalScale()) - glm::vec2(_startScale);
  // Already at rest within about 0.00001: a gap of 0.000001 in x squares to 1e-12 and returns,
  // with _isDown kept for the pointer-up.
  if (glm::dot(gap, gap) < kSameScaleSquared) return;
  _isDown = false;
  KillTween();
  _currentTween = engine::DOScale(t, _startScale, kExitDurationSec).SetLink(this);
}

// The tweens are linked to this component: the scaled object may be another one that outlives
// it, and the completion callbacks hold `this`.
void ButtonAnimation::PointerDown() {
  KillTween();
  _isTweeningInProgress = true;
  _currentTween = engine::DOScale(Scaled(), _startScale * pressScalePerc, pressDurationSec)
                      .SetUpdate(true)
                      .SetLink(this)
                      .OnComplete([this] {
                        _currentTween = engine::Tween();
                        _isTweeningInProgress = false;
                      });
}

void ButtonAnimation::PointerUp() {
  KillTween();
  if (!isScaleUp) return;
  engine::Transform& t = Scaled();
  // Two steps split the release time 60/40. With rest scale 1, releaseScalePerc 1.1 and 0.2 s, it
  // goes to 1.1 in 0.12 s, then back to 1 in 0.08 s.
  engine::Sequence spring = engine::Sequence::Create();
  spring.Append(engine::DOScale(t, _startScale * releaseScalePerc, releaseDurationSec * 0.6f))
      .Append(engine::DOScale(t, _startScale, releaseDurationSec * 0.4f));
  spring.SetUpdate(true).SetLink(this).OnComplete([this] { _currentTween = engine::Tween(); });
  _currentTween = spring;
}

// Copies the settings only; the running tween, press state and measured rest scale stay with each
// instance.
engine::Component* ButtonAnimation::CloneOnto(engine::GameObject& target) const {
  auto* copy = target.AddComponent<ButtonAnimation>();
  if (copy == nullptr) return nullptr;
  copy->pressScalePerc = pressScalePerc;
  copy->pressDurationSec = pressDurationSec;
  copy->releaseScalePerc = releaseScalePerc;
  copy->releaseDurationSec = releaseDurationSec;
  copy->bSetStartScale = bSetStartScale;
  copy->startScale = startScale;
  // Still refers to the source's target, which Awake may have set to the source's own object;
  // RemapReferences later translates it through the clone map.
  copy->transformToScale = transformToScale;
  copy->isScaleUp = isScaleUp;
  return copy;
}

void ButtonAnimation::RemapReferences(const engine::CloneMap& map) { transformToScale = map.Remap(transformToScale); }

}  // namespace HBPlugin

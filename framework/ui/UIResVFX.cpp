#include "framework/ui/UIResVFX.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/tween/TransformTweens.h"
#include "framework/audio/Audio.h"
#include "framework/pool/PoolExtensionMethods.h"

namespace HBPlugin {

// Every tween is linked to this component as well as targeting the icon's transform, so that a
// callback holding `this` can never outlive it, even when the component alone is removed.
void UIResVFX::SetDistort(int index, engine::GameObject* destination, engine::GameObject* bunch) {
  Idx = index;
  Bunch = engine::Ref<engine::GameObject>(bunch);
  destination_ = engine::Ref<engine::GameObject>(destination);
  Owner().SetActive(false);

  engine::Transform& t = GetTransform();
  // A pooled icon taken back while still flying starts over rather than landing twice.
  engine::DOKill(t);
  const float delay = SmallDelay * static_cast<float>(index);
  // Both end values are taken now, from where the bunch placed the icon.
  const glm::vec3 local = t.LocalPosition();
  const float dx = engine::Random::Range(-DistortRange.x, DistortRange.x);
  const float dy = engine::Random::Range(-DistortRange.y, DistortRange.y);
  const glm::vec3 drift{local.x + dx, local.y + dy, 0.0f};
  const float swell = t.LocalScale().x * kSwellFactor;

  const engine::Ref<engine::GameObject> self(&Owner());
  engine::DOLocalMove(t, drift, kDriftDuration)
      .SetEase(engine::Ease::OutSine)
      .SetDelay(delay)
      .SetLink(this)
      .OnStart([self] {
        if (engine::GameObject* go = self.Get()) go->SetActive(true);
      });
  engine::DOScale(t, swell, DistortDuration)
      .SetEase(engine::Ease::OutCirc)
      .SetDelay(delay)
      .SetLink(this)
      .OnComplete([this] { Fly(); });
}

void UIResVFX::Fly() {
  engine::Transform& t = GetTransform();
  const glm::vec3 from = t.Position();
  const engine::GameObject* destination = destination_.Get();
  const glm::vec3 to = destination != nullptr ? destination->GetTransform().Position() : from;
  const glm::vec3 middle = (from + to) * 0.5f + MiddlePointOffset;
  engine::DOPath(t, std::vector<glm::vec3>{from, middle, to}, PathDuration, engine::PathMode::TopDown2D,
                 kPathResolution)
      .SetEase(engine::Ease::Linear)
      .SetLink(this);
  engine::DOScale(t, EndScale, PathDuration).SetLink(this).OnComplete([this] { Land(); });
}

void UIResVFX::Land() {
  if (engine::GameObject* destination = destination_.Get()) {
    // Each landing restarts the punch from rest, so a stream of icons never lets it grow.
    engine::Transform& dt = destination->GetTransform();
    engine::DOKill(dt);
    dt.SetLocalScale(glm::vec3(1.0f));
    engine::DOPunchScale(dt, glm::vec3(kLandingPunch), kLandingPunchDuration, kLandingPunchVibrato,
                         kLandingPunchElasticity);
  }
  if (!AudioSound.empty()) {
    if (Audio* audio = Audio::I()) audio->PlaySound(AudioSound);
  }
  engine::GameObject* bunch = Bunch.Get();
  Bunch.Reset();
  PoolExtensionMethods::CustomDestroy(&Owner());
  if (bunch != nullptr) PoolExtensionMethods::CustomDestroy(bunch);
}

}  // namespace HBPlugin

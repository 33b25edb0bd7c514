/*
 * Ties an object to its pool slot and sends it back when its time is up. Enabling restamps
 * ActivationTime and restarts Timer, which Update then counts towards Lifetime.
 */
#include "framework/pool/PoolObject.h"

#include <charconv>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/pool/PoolExtensionMethods.h"

namespace HBPlugin {

void PoolObject::Init(std::string tag, int id) {
  PoolTag = std::move(tag);
  PoolID = id;
}

std::string PoolObject::ToString() const {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), ActivationTime);
  return PoolTag + " " + std::to_string(PoolID) + " Time: " + std::string(buffer, result.ptr);
}

void PoolObject::OnEnable() {
  ActivationTime = static_cast<float>(engine::Time::TimeSinceLevelLoad());
  Timer = 0.0f;
}

void PoolObject::Update() {
  // Written as a negation so that a NaN lifetime, like 0 or -1, never expires.
  if (!(Lifetime > 0.0f)) return;
  Timer += engine::Time::DeltaTime();
  if (Timer >= Lifetime) {
    Timer = 0.0f;
    PoolExtensionMethods::PoolDestroy(&Owner());
  }
}

}  // namespace HBPlugin

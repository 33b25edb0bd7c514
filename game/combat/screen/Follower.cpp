/*
 * Copies the target's position each frame; without a target the object stays where it is.
 */
#include "game/combat/screen/Follower.h"

#include "engine/core/Transform.h"

namespace QV {

void Follower::Update() {
  if (FollowMe) GetTransform().SetPosition(FollowMe->GetTransform().Position() + FollowOffset);
}

void Follower::OnDisable() { FollowMe = nullptr; }

}  // namespace QV

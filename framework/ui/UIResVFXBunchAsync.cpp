/*
 * Launches a burst of flying icons, instantiating them one at a time from an asset address. Init
 * works out the count and starts the Launch routine, and the returned LaunchTask lets callers wait
 * for it. Launch keeps the instantiation it is awaiting in pending_, which OnDisable cancels
 * through CancelPending. Each finished icon is placed, given its sprite and handed to
 * UIResVFX::SetDistort, which flies it from there.
 */
#include "framework/ui/UIResVFXBunchAsync.h"

#include <utility>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "framework/items/Item.h"
#include "framework/ui/UIResVFX.h"
#include "framework/ui/UIResVFXBunch.h"

namespace HBPlugin {

// Also done when the owner is gone or no routine was ever started, so a waiter can't hang on an
// empty launch.
bool UIResVFXBunchAsync::LaunchTask::IsDone() const {
  const engine::Component* owner = Owner.Get();
  if (owner == nullptr || !Routine) return true;
  return !owner->GetWorld().IsRoutineRunning(Routine.Id);
}

UIResVFXBunchAsync::LaunchTask UIResVFXBunchAsync::Init(const Item* item, std::string iconPath,
                                                        engine::GameObject* destination, const glm::vec3& startPos,
                                                        float scale) {
  const int count = UIResVFXBunch::IconCount(item);
  LaunchTask task;
  task.Owner = engine::Ref<engine::Component>(this);
  if (count <= 0) return task;
  task.Routine =
      StartRoutine(Launch(count, std::move(iconPath), engine::Ref<engine::GameObject>(destination), startPos, scale));
  return task;
}

// Everything is taken by value, and the destination as a Ref, because the routine runs on after
// Init has returned and its arguments may be gone.
engine::Routine UIResVFXBunchAsync::Launch(int count, std::string iconPath, engine::Ref<engine::GameObject> destination,
                                           glm::vec3 startPos, float scale) {
  for (int i = 0; i < count; ++i) {
    // Made under the bunch, so that an instantiation finishing after the bunch is gone fails
    // instead of leaving an orphan icon; the handle is also released if the routine is cut short.
    pending_ = engine::AssetRegistry::Of(GetWorld()).InstantiateAsync(VFXAddress, &Owner(), false);
    co_await pending_;
    engine::GameObject* icon = pending_.Result();
    pending_ = {};
    if (icon == nullptr) {
      engine::Log::Warning("Icon " + std::to_string(i) + " of the bunch could not be made from '" + VFXAddress + "'",
                           this);
      continue;
    }
    auto* vfx = icon->GetComponent<UIResVFX>();
    if (vfx == nullptr) {
      engine::Log::Error("The icon made from '" + VFXAddress + "' has no UIResVFX; it is left where it is", this);
      continue;
    }
    icon->SetParent(&Owner(), false);
    engine::Transform& t = icon->GetTransform();
    // A world position, set after parenting so that the bunch's own transform doesn't shift the
    // start point.
    t.SetPosition(startPos);
    t.SetLocalScale(glm::vec3(scale));
    UIResVFXBunch::LoadIconSprite(icon->GetComponent<engine::Image>(), iconPath);
    // The index still sets a delay counted from this icon's own start: with the default SmallDelay
    // of 0.08, icon 3 waits 0.24 s after it is made.
    vfx->SetDistort(i, destination.Get(), i == count - 1 ? &Owner() : nullptr);
  }
}

void UIResVFXBunchAsync::OnDisable() { CancelPending(); }

void UIResVFXBunchAsync::CancelPending() {
  if (pending_.IsValid() && !pending_.IsDone()) engine::AssetRegistry::Of(GetWorld()).Release(pending_);
  pending_ = {};
}

}  // namespace HBPlugin

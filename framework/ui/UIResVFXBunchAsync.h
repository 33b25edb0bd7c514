#pragma once
// A burst of flying reward icons made from an asset address instead of the pool: the icons are
// instantiated one after another (each awaited before the next is asked for) and started as they
// arrive, so the first is already flying while the later ones load. The last icon to land
// removes the bunch.
//
// The launch is a routine of this component: destroying or deactivating the bunch ends it and
// cancels the instantiation it is waiting for. An icon that cannot be made is logged and skipped;
// when that was the last one, nothing removes the bunch and its owner must.

#include <glm/vec3.hpp>
#include <string>

#include "engine/assets/AssetHandle.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
}

namespace HBPlugin {

struct Item;

class UIResVFXBunchAsync : public engine::Component {
 public:
  /// Asset address of one flying icon: a template whose root carries a UIResVFX (UIResVFXAsync)
  /// and an image.
  std::string VFXAddress;

  /// The launch in progress. Done once every icon has been asked for and started, or the bunch
  /// was destroyed or deactivated; a routine can `co_await` it.
  struct LaunchTask {
    engine::RoutineHandle Routine;
    engine::Ref<engine::Component> Owner;
    bool IsDone() const;
  };

  /// Launches the icons of `item` (UIResVFXBunch::IconCount of them) from the world point
  /// `startPos`, each scaled to `scale`, with the sprite at `iconPath`, towards `destination`.
  /// Refused (a finished task) while the bunch is inactive.
  LaunchTask Init(const Item* item, std::string iconPath, engine::GameObject* destination, const glm::vec3& startPos,
                  float scale);

 protected:
  void OnDisable() override;

 private:
  engine::Routine Launch(int count, std::string iconPath, engine::Ref<engine::GameObject> destination,
                         glm::vec3 startPos, float scale);
  void CancelPending();

  engine::AssetHandle<engine::GameObject> pending_;
};

}  // namespace HBPlugin

#pragma once
// One level of a reward road (the task-points road and the rating road): its reward, how far the
// player is through it, and its claim.
//
// States by the track's current interval: the current level, a passed one, or one ahead. The
// reward of the current level and of every passed level can be claimed until it is claimed. A
// claim grants, once each, every reward not yet claimed up to this level: the track stores only
// the highest claimed index, so claiming a higher level first must not forfeit the lower ones.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/items/Item.h"
#include "framework/progress/AProgress.h"

namespace engine {
class GameObject;
class Image;
class Slider;
}  // namespace engine

namespace QV {

class UIRoadDot : public engine::Component {
 public:
  engine::Ref<engine::Image> PrizeImage;
  engine::Ref<engine::Slider> Slider;
  engine::Ref<engine::GameObject> PointerParent;
  glm::vec2 PointerOffset{0.0f, -128.0f};
  std::optional<HBPlugin::AProgress::Level> Level;
  /// Told after a claim (the rating road's badge).
  std::function<void(UIRoadDot*)> OnClaimClick;
  int Idx = -1;
  bool bClaimed = false;
  HBPlugin::AProgress* UserRoad = nullptr;

  virtual void OnClaimButtonClick();
  virtual void SetNotThereYet();
  virtual void SetPassed();
  virtual void SetCurrent();
  virtual void SetRewardClaimed(bool bIsClaimed);
  virtual void SetCurrentSlider();

  /// (track amount - level Required) / (interval MaxAmount - level Required), in [0, 1].
  float GetSliderValue() const;
  /// The marker becomes a child of PointerParent at PointerOffset.
  void SetPointer(engine::GameObject* Marker);
  /// The level is the track's current one.
  bool IsCurrent() const;
  /// Sets the state from the track: current, passed or ahead.
  void ApplyState();

  /// The rewards a claim of level `Index` grants on `Road`: those of the levels after the highest
  /// claimed one, up to Index. Empty when the level is not reached or already claimed.
  static std::vector<HBPlugin::Item> RewardsToGrant(const HBPlugin::AProgress& Road, int Index);
  /// Grants rewards: a loot box opens at once, anything else goes to the inventory (resources fly
  /// from `From` to their counters in the lobby); then the player's data is saved.
  static void GrantRewards(const std::vector<HBPlugin::Item>& Rewards, engine::GameObject* From);

 protected:
  /// Reads bClaimed from the track.
  void ReadClaimed();
};

}  // namespace QV

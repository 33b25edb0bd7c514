#pragma once
// A dot of the task-points road: its required points, its reward and the claim button. The claim
// goes through the task master, which saves the road; claiming the last level starts the road
// again, and that level's reward is still granted.

#include <functional>
#include <string>

#include "game/lobby/roads/UIRoadDot.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace QV {

class UITaskRoadDot : public UIRoadDot {
 public:
  engine::Ref<engine::Text> IdxLabel;
  engine::Ref<engine::Text> Amount;
  engine::Ref<engine::Button> Button;
  engine::Ref<engine::GameObject> ButtonImageGO;
  std::function<void()> OnNewRoadCallback;
  /// Told after every granted claim (the road then shows the lower levels claimed too).
  std::function<void()> OnClaimed;

  void Init(const HBPlugin::AProgress::Level* LevelToSet, int Index, HBPlugin::AProgress* Road,
            std::function<void()> NewRoadCallback, bool bIgnoreLayout);
  /// Moves the slider to where the track stands; true when the level is passed.
  bool UpdateSlider();
  /// Slider 0; the reward offered again only on a level of Required 0.
  void ResetDot();
  /// Re-reads the claimed flag and the state from the track.
  void Refresh();

  void OnClaimButtonClick() override;
  void SetNotThereYet() override;
  void SetRewardClaimed(bool bIsClaimed) override;

 protected:
  void Awake() override;
};

}  // namespace QV

#pragma once
// The match-search screen: how many battlers were found of how many wanted, a progress bar, and
// a punch of the found count (green when it rose, red otherwise).

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace HBPlugin {
class UIShowHideElement;
}

namespace QV {

class LobbyCamera;

class UIMatchSearch : public engine::Component {
 public:
  static constexpr float kPunchSeconds = 0.25f;

  engine::Ref<LobbyCamera> LCam;
  engine::Ref<engine::Text> BattlersMaxLabel;
  engine::Ref<engine::Text> BattlersCurrentLabel;
  glm::vec3 AddScale{1.1f, 1.1f, 1.1f};
  glm::vec3 RemoveScale{0.75f, 0.75f, 0.75f};
  engine::Ref<engine::Slider> ProgressSlider;
  /// The show-hide element of each direct child that has one, in child order (taken on waking).
  std::vector<engine::Ref<HBPlugin::UIShowHideElement>> ShowHideElems;

  /// Activates the screen, shows its elements and turns the camera to the search view.
  void Show();
  /// Hides the elements and turns the camera back to the menu; the object stays active.
  void Hide();
  void UpdateBattlersCount(int Current, int Max, int Delta);

 protected:
  void Awake() override;
};

}  // namespace QV

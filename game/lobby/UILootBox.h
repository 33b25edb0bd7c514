#pragma once
// One loot-box slot in the lobby: empty, a new box, a box waiting to be started, an unlocking box
// with its countdown and an advertisement button that speeds it up, or a ready box.
//
// The advertisement's reward is given to the box that was in the slot when the request was made:
// a slot emptied or refilled while the advertisement ran gets nothing.

#include <array>
#include <functional>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/lootbox/FLootBox.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace HBPlugin {
class NeedClickButton;
}

namespace QV {

class UILootBox : public engine::Component {
 public:
  using OnUILootBoxClick = std::function<void(const HBPlugin::FLootBox&, int)>;
  static constexpr int kAdSpeedUpSeconds = 1800;
  static constexpr const char* kAdPlacement = "speed_up_lobby";

  engine::Ref<engine::Image> BackgroundImage;
  /// 0 empty, 1 occupied, 2 ready, 3 startable.
  std::array<glm::vec4, 4> BackgroundColors{glm::vec4(0.3f, 0.3f, 0.3f, 1), glm::vec4(0.4f, 0.4f, 0.6f, 1),
                                            glm::vec4(0.2f, 0.8f, 0.2f, 1), glm::vec4(0.9f, 0.7f, 0.2f, 1)};
  engine::Ref<engine::GameObject> EmptyChestImage;
  engine::Ref<engine::GameObject> ActiveChestPart;
  engine::Ref<engine::GameObject> OpenGreenGO;
  engine::Ref<engine::GameObject> TimerBlueGO;
  engine::Ref<engine::Text> StateText;
  engine::Ref<engine::Image> BoxImage;
  engine::Ref<engine::Button> MainButton;
  engine::Ref<HBPlugin::NeedClickButton> NeedClick;
  engine::Ref<engine::Button> AdButton;
  /// The slot's box as last refreshed (a copy); empty for a free slot.
  HBPlugin::FLootBox MyBox;
  int Index = -1;
  OnUILootBoxClick ActionClickCallback;
  engine::RoutineHandle TimerCoroutineHandle;
  /// Whether the ready box's animation plays.
  bool bReadyAnimating = false;
  /// Whether the attention animation is on.
  bool bAttention = false;

  void Refresh(const HBPlugin::FLootBox* BoxToTrack, int IndexToSet, OnUILootBoxClick Callback);
  /// The box's UID when it is NEW, else empty.
  std::string IsThisNew() const;
  /// Acknowledges a NEW box through the click callback and shows it with a punch.
  void SetIdle();
  void OnMainClick();
  void OnAdClick();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void EmptyLook();
  void OccupiedLook();
  void SetAttention(bool on);
  void StartTimer();
  engine::Routine TimerRoutine();
  void OnAdFinished(bool bSuccess, HBPlugin::FLootBox AskedFor);
  bool bAdRunning = false;
};

}  // namespace QV

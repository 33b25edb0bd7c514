#pragma once
// One row of the tasks panel: the task's text, progress and reward, the collect button while the
// task is complete, and once collected the button that replaces it for a rewarded advertisement
// ("refresh_task"). A refused or cancelled advertisement shows the replace button again.

#include <functional>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/tasks/FTask.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace QV {

class UIResView;

class UITaskView : public engine::Component {
 public:
  static constexpr const char* kAdPlacement = "refresh_task";

  engine::Ref<engine::GameObject> TweenTransform;
  engine::Ref<engine::Image> DiffImage;
  std::vector<glm::vec4> DiffColors{
      {0.4f, 0.8f, 0.4f, 1}, {0.9f, 0.8f, 0.2f, 1}, {0.9f, 0.4f, 0.2f, 1}, {0.8f, 0.2f, 0.8f, 1}};
  engine::Ref<engine::Text> MissionDescription;
  engine::Ref<engine::Slider> Slider;
  engine::Ref<engine::Image> SliderFill;
  std::vector<glm::vec4> SliderColors{{0.3f, 0.6f, 1, 1}, {0.4f, 0.8f, 0.4f, 1}};
  engine::Ref<engine::Text> ProgressText;
  engine::Ref<::QV::UIResView> ResView;
  engine::Ref<engine::GameObject> CollectButtonGO;
  engine::Ref<engine::GameObject> AdButtonGO;
  engine::Ref<engine::Button> CollectButton;
  engine::Ref<engine::Button> AdButton;
  engine::Ref<engine::GameObject> CompletedObject;
  engine::Ref<engine::Image> Background;
  std::vector<glm::vec4> BackColors{
      {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0.8f, 1, 0.8f, 1}, {0.8f, 0.8f, 0.8f, 1}};
  float Delay = 0.1f;
  engine::Ref<engine::GameObject> PointsPosition;
  HBPlugin::FTask Task;
  std::function<void(UITaskView*)> OnClaimCallback;
  /// Rows are laid out by this (the panel orders them).
  int Order = 0;

  int Idx() const { return Task.Index; }
  bool CanClaim() const { return Task.State == HBPlugin::FTask::EState::COMPLETE; }
  const std::optional<HBPlugin::Item>& RewardItem() const { return Task.Reward; }

  void InitTask(const HBPlugin::FTask& TaskToSet, std::function<void(UITaskView*)> Callback);
  void UpdateTask(const HBPlugin::FTask& TaskToSet);
  void SetSlider();
  void SetState();
  void OnCollectClick();
  void OnRefreshClick();
  /// Told when the row moves to the top (complete) or the end (collected) of the list.
  std::function<void(UITaskView*, bool bToTop)> OnMove;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void OnRefreshFinished(bool bSuccess);
  void WriteTexts();
  void SetNewAnimation(float DelaySeconds);
};

}  // namespace QV

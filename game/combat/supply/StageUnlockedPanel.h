#pragma once
// The stage panel over the supply point: a row of the chapter's stages, the one just won ticked,
// the next one flagged, a boss stage with its own look; it shows, and 1.5 s later fades out over
// 0.8 s and hides.

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class CanvasGroup;
class GameObject;
}  // namespace engine

namespace QV {

/// One stage of the row: what it shows.
class UIStagesView : public engine::Component {
 public:
  enum class EState { AHEAD, CURRENT, JUST_CLEARED, CLEARED };

  EState State = EState::AHEAD;
  int StageIndex = 0;
  std::string StageLabel;
  bool bCheckmark = false;
  float CheckmarkScale = 0.0f;
  /// The flag's animation of the current stage plays.
  bool bFlagPlaying = false;
  /// The main image shows the boss sprite.
  std::string MainSprite;
  bool bBoss = false;
  float MainImageScale = 1.0f;
  glm::vec4 LabelColour{1.0f};
  glm::vec4 BossRedColor{0.9f, 0.15f, 0.15f, 1.0f};
  float LabelHeight = 0.0f;

  /// The label of an uncleared stage: "SID_STAGE" + (index + 1).
  void SetText(int Index);
  /// The cleared label.
  void SetText();
  void PlayCurrentAnimation();
  /// The tick of the stage just won: the checkmark shown; the label turns cleared 0.3 s later,
  /// when its punch starts.
  void PlayCompleteAnimation();
  void SetCompleted();
  void SetBossFight(bool bCurrent, const std::string& Sprite);

 protected:
  void OnDestroy() override;

 private:
  engine::Tween punch_;
};

class StageUnlockedPanel : public engine::Component {
 public:
  static constexpr float kFadeDelay = 1.5f;
  static constexpr float kFadeTime = 0.8f;

  engine::Ref<engine::CanvasGroup> CGroup;
  std::string Title;
  std::string BossSprite = "BossStage";
  /// Where the views go (this object when unset).
  engine::Ref<engine::GameObject> Parent;

  /// Builds the row for the arcade position's chapter and shows the panel, then fades it.
  void Init();
  /// The same for a chapter of `Stages` stages (the last one a boss stage when told), at stage
  /// index `Current` (the stage to play next).
  void Init(int Stages, int Current, bool bLastIsBoss);
  /// The views in row order.
  const std::vector<engine::Ref<UIStagesView>>& Views() const { return views_; }

 protected:
  void OnDestroy() override;

 private:
  static void GiveState(UIStagesView& View, int Index, int Current);

  std::vector<engine::Ref<UIStagesView>> views_;
  engine::Tween fade_;
};

}  // namespace QV

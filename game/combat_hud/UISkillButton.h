#pragma once
// One card of the skill choice. Shown, its face drops in after its place's delay, loads the
// skill's icon and spins its reel, after which the title names the skill; it shakes idly until
// the choice is made. Tapped, it reports the skill; chosen, its face flies into the skill's new
// button on the bar (active skills) or up and away (passive ones) and fades.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "game/core/catalog/FSkill.h"

namespace engine {
class Animator;
class Button;
class CanvasGroup;
class GameObject;
class Gradient4;
class Image;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace QV {

class UIRoulette;

class UISkillButton : public engine::Component {
 public:
  using ClickCallback = std::function<void(const FSkill&, UISkillButton*)>;

  static constexpr const char* kIconFolder = "Assets/QV/Art/SkillIcons";
  static constexpr const char* kIconError = "Unable to load Sprite for Skill! ";
  static constexpr const char* kNoGradient = "GDNT is null";
  /// Where a passive skill's face flies to, in its great-grandparent.
  static constexpr float kFlyAwayHeight = 130.0f;

  engine::Ref<engine::Image> BGImage;
  /// [0] for active skills (type D), [1] for every other type.
  std::vector<std::shared_ptr<const engine::Sprite>> BGSprites;
  /// The card face that moves.
  engine::Ref<engine::GameObject> TweenedTransform;
  engine::Ref<engine::Gradient4> GDNT;
  engine::Ref<engine::Image> SkillIcon;
  engine::Ref<engine::Text> SkillTitle;
  /// The idle shaking; enabled while the card shakes.
  engine::Ref<engine::Animator> Animator;
  engine::AnimationCurve ScaleCurve;
  engine::AnimationCurve MoveCurve;
  engine::Ref<engine::CanvasGroup> FaceGroup;
  engine::Ref<UIRoulette> Roulette;
  /// The tap.
  engine::Ref<engine::Button> Btn;
  FSkill MyData;
  ClickCallback Callback;
  /// Seconds of the fly-away.
  float DTime = 0.5f;

  UISkillButton();

  void Init(const FSkill& Data, ClickCallback CallbackToSet);
  /// Reveals the card at place `Index` (0 first).
  void Show(int Index);
  /// The card was chosen: its face flies to `Destination`, or up and away without one.
  void HideOnSelect(engine::Transform* Destination);
  void DisableShakeAnimator();
  bool IsShaking() const;

 protected:
  void OnDestroy() override;

 private:
  /// The reel's end and the tap, wired once the card is given a skill.
  void Bind();
  void OnClick();
  void OnSpinComplete();
  void LoadIcon();
  void ResetFace();
};

}  // namespace QV

#pragma once
// One button of the active-skill bar. Given a skill, it loads the skill's icon and shows itself;
// a click uses the skill through its callback and starts the cooldown display (a radial fill
// and the whole seconds left, rounded half to even). Disabled, it stays so for the battle.

#include <functional>
#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/catalog/FSkill.h"

namespace engine {
class Button;
class Image;
class Material;
class Text;
}  // namespace engine

namespace QV {

class UIActiveSkillButton : public engine::Component {
 public:
  /// Skill icons: this folder, the skill's sprite name, ".png".
  static constexpr const char* kIconFolder = "Assets/QV/Art/SkillIcons";
  static constexpr const char* kIconError = "Unable to load Sprite for Skill! ";

  engine::Ref<engine::Button> Btn;
  engine::Ref<engine::Image> SkillIcon;
  glm::vec4 ActiveIconColor{0.25f, 0.55f, 1.0f, 1.0f};
  glm::vec4 InactiveIconColor{0.35f, 0.35f, 0.35f, 1.0f};
  std::shared_ptr<engine::Material> InactiveMat;
  /// Radial fill: the share of the cooldown passed.
  engine::Ref<engine::Image> BG;
  engine::Ref<engine::Text> TimerText;
  std::function<void(const std::string&)> Callback;
  FSkill SkillData;
  float BaseCooldown = 1.0f;
  float CooldownRemained = 0.0f;
  bool bInitialized = false;

  const std::string& SkillUID() const { return SkillData.UID; }

  /// Takes the skill and the click callback and loads the icon; the button shows once it arrives.
  void Init(const FSkill& Skill, std::function<void(const std::string&)> CallbackToSet);
  /// The bar's click: uses the skill and starts the cooldown.
  void OnClick();
  /// Switches the button off for good (entering a supply point).
  void Disable();
  bool IsDisabled() const { return bDisabled_; }
  /// The whole seconds shown for a remaining cooldown (rounded half to even).
  static int ShownSeconds(float Remained);

 protected:
  void OnDestroy() override;
  void Update() override;

 private:
  void ShowTimer(bool bShow);

  bool bDisabled_ = false;
};

}  // namespace QV

#pragma once
// The hub's game-mode button: the selected mode's name, colour and icon, and a "new mode" badge
// with an attention animation while a mode the player has just earned (by battles played) has
// not been looked at yet.

#include <functional>
#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/config/ECombatMode.h"

namespace engine {
class GameObject;
class Image;
class Text;
struct Sprite;
}  // namespace engine

namespace HBPlugin {
class NeedClickButton;
}

namespace QV {

class UIChooseModeButton : public engine::Component {
 public:
  /// "Mode_" + the mode's number: set once the player has looked at the mode.
  static constexpr const char* kCheckedPrefPrefix = "Mode_";

  engine::Ref<engine::Text> Text;
  engine::Ref<engine::Image> ButtonImage;
  engine::Ref<engine::Image> ButtonIcon;
  /// Indexed by mode.
  std::vector<std::shared_ptr<const engine::Sprite>> Sprites;
  engine::Ref<engine::GameObject> NewGMOpened;
  engine::Ref<HBPlugin::NeedClickButton> NeedClickButton;
  /// Battles a mode needs; the registry's requirement unless replaced.
  std::function<int(ECombatMode)> BattlesReq;
  /// Whether the attention animation is on.
  bool bAttention = false;

  /// The colour of a mode on the button.
  static glm::vec4 ModeColor(ECombatMode Mode);

  void UpdateImage(ECombatMode Mode, const glm::vec4& Color);
  /// Lights the badge for the first mode (CheckedMode left out) whose requirement is above 0,
  /// met by the battles played and not yet looked at; otherwise switches it off for good.
  void RefreshNewGMIndication(int CheckedMode);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  /// The texts arrive once the locale has read its table.
  void OnLocaleReady(bool bRead);
  ECombatMode shownMode_ = ECombatMode::QUICK_MATCH;
  glm::vec4 shownColor_{1.0f};
  bool bWaitingForLocale = false;
};

}  // namespace QV

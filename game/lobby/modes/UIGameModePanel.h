#pragma once
// The game-mode panel: one card per mode (named "Mode<number>" under Window/Cards). A card stays
// locked until the player has fought the mode's battles ("3/5 battles" and a 0.6 fill for 3 of 5);
// the first tap after unlocking gives a one-time hard-currency gift, the next chooses the mode.
//
// The gift's "Mode_" flag is written and flushed before the currency is added: a crash between
// the two loses at most this one gift, it never pays it twice.

#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/ui/BigPanel.h"
#include "game/core/config/ECombatMode.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace HBPlugin {
class NeedClickButton;
}

namespace QV {

class UIGameModePanel : public HBPlugin::BigPanel {
 public:
  /// Indexed by mode.
  std::vector<glm::vec4> ModeColors;

  /// Chooses the mode: the instance's selected mode, the hub's mode button, "ModeChosen"; closes.
  void OnModeClick(int Mode);
  /// The mode's colour; white for a mode without one.
  glm::vec4 GetColor(ECombatMode Mode) const;
  void OnCloseClick() { Close(); }

  /// The panel "GameModePanel" under `parent` with a card for each mode the game plays.
  static UIGameModePanel* Build(engine::GameObject* parent);
};

class UIGameModeView : public engine::Component {
 public:
  static constexpr const char* kGiftPrefPrefix = "Mode_";

  engine::Ref<UIGameModePanel> Panel;
  ECombatMode Mode = ECombatMode::QUICK_MATCH;
  engine::Ref<engine::GameObject> LockedGO;
  engine::Ref<engine::Text> ReqText;
  engine::Ref<engine::Image> FillImage;
  engine::Ref<HBPlugin::NeedClickButton> NeedClickButton;
  engine::Ref<engine::GameObject> NewGMOpened;
  int32_t GemsPerGameModeOpened = 5;

  bool IsLocked() const { return bLocked; }
  void OnGameModeButtonClick();
  void SetUnlocked();
  void SetLocked(float Battles, int Required);
  void AddRewardOnButtonClick();

 protected:
  void Start() override;

 private:
  bool bLocked = false;
};

}  // namespace QV

#pragma once
// Whether a part can be upgraded now, only for a rewarded advertisement, not yet, or not at all,
// and the upgrade itself through the inventory; and the wardrobe's upgrade area built on it.
//
// The rule: not owned -> NOT_OWNED; fewer cards than the next level needs -> NO_CARDS; a price
// the player holds, or any hard-currency price -> CAN_UPGRADE (a hard price the player cannot pay
// fails at the press with the NO_RES notice); a soft price the player cannot pay -> AD when it is
// within the advertisement limit (Configs::GetMaxUpgradeForADSoft, 1500 unless set), else
// CAN_UPGRADE (whose press then fails with NO_RES).

#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/items/Item.h"
#include "framework/items/ItemWithPrice.h"
#include "game/core/mech/FMechPart.h"

namespace engine {
class Button;
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace QV {

class UIResView;
class UIInventoryItemView;

class UpgradeHandler {
 public:
  enum class State : int { CAN_UPGRADE = 0, AD = 1, NO_CARDS = 2, NOT_OWNED = 3 };
  static const char* StateName(State S);

  /// UserItem is the stored entry itself (null when not owned).
  static State GetUpgradeState(const Davud::FMechPart& PartData, const HBPlugin::ItemWithPrice& ItemWP,
                               HBPlugin::Item*& UserItem, HBPlugin::Item& Cost, int& RequiredAmount);
  /// The player's item after a successful upgrade (cards taken, level raised, inventory saved,
  /// "upgrade" sent with the cost's UID or "ad"); none when it failed.
  static std::optional<HBPlugin::Item> Upgrade(Davud::FMechPart& PartData, const HBPlugin::Item& Data, bool bForAd);
};

class UIUpgradeHandler : public engine::Component {
 public:
  static constexpr const char* kAdPlacement = "upgrade";

  engine::Ref<engine::GameObject> OwnedElements;
  engine::Ref<engine::Button> UpgradeButton;
  engine::Ref<engine::Button> UpgradeForAdButton;
  engine::Ref<UIResView> UpgradeResView;
  engine::Ref<engine::Slider> UpgradeSlider;
  engine::Ref<engine::Text> SliderLabel;
  engine::Ref<engine::Text> AmountLabel;
  engine::Ref<engine::Text> AmountToBeLabel;
  engine::Ref<UIInventoryItemView> View;
  UpgradeHandler::State CurrentState = UpgradeHandler::State::NOT_OWNED;
  engine::Event<UpgradeHandler::State> OnUpgradeStateChanged;

  /// The area "Upgrade" under `parent`: Stat, Owned/<StatNext|Slider/Cards|UpgradeButton/Price|AdButton>,
  /// its buttons bound.
  static UIUpgradeHandler* Build(engine::GameObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax);

  void SetForView(UIInventoryItemView* NewView);
  void UpdateState();
  void OnUpgradeClick(bool bForAd);
  void OnAdClick();
  void SetInteractableAdButton(bool bInteractable);

 private:
  void OnAdFinished(bool bSuccess, const std::string& PartUID);
};

}  // namespace QV

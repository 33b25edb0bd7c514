#pragma once
// The reward views the opened-box and new-reward panels share: each reward becomes a view under
// the panel's reward row at scale 0, ready to pop in.
//
//   Resource   a resource view (kept to fly to the currency bar when it is HARD or SOFT)
//   LootBox    no view (the box goes to its slot)
//   MechSkin   a skin card (icon, name, amount won)
//   any other  a part card; a tap on it opens the panel's upgrade popup for that card
//
// Skin and part cards are kept to fly to the hub's card target.

#include <vector>

#include "engine/core/Object.h"
#include "framework/items/Item.h"

namespace engine {
class GameObject;
}

namespace QV {

class UIResView;
class UIUpgradePopup;

namespace RewardCards {

/// The view made for `Reward` under `Parent`, or null for a loot box.
engine::GameObject* MakeView(const HBPlugin::Item& Reward, engine::GameObject& Parent,
                             std::vector<engine::Ref<UIResView>>& ResList,
                             std::vector<engine::Ref<engine::GameObject>>& CardsList,
                             const engine::Ref<UIUpgradePopup>& Popup);

}  // namespace RewardCards
}  // namespace QV

#pragma once
// The row of loot-box slot views, following the loot-box controller: every update redraws every
// view, and a tap on a slot acts on its box (see BoxActionButtonClickCallback).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/lootbox/FLootBox.h"
#include "framework/lootbox/FLootBoxStore.h"

namespace HBPlugin {
class LootBoxController;
}

namespace QV {

class CombatRewardAnimation;
class LootboxPanel;
class UILootBox;

class UILootBoxes : public engine::Component {
 public:
  engine::Ref<HBPlugin::LootBoxController> Controller;
  std::vector<engine::Ref<UILootBox>> UIBoxes;
  engine::Ref<QV::LootboxPanel> LootboxPanel;
  engine::Ref<CombatRewardAnimation> CRAnim;

  void RefreshBoxes(const HBPlugin::FLootBoxStore& PlayerBoxes);
  void ShowCombatReward();
  /// A supply box still unlocking: a notice with the time left. A box neither ready nor new:
  /// the box popup. A new box: acknowledged. A ready box: opened.
  void BoxActionButtonClickCallback(const HBPlugin::FLootBox& MyBox, int Index);
  /// Acknowledges a new box or opens a ready one; nothing for any other state.
  void BoxAction(int Index);
  /// Takes the controller, follows its updates and draws the slots; once (at the latest when the
  /// row starts, after its views are set).
  void Init();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  bool bInitialised = false;
};

}  // namespace QV

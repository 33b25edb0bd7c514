#pragma once
// The screen at the end of a battle, won or lost: kills, place and time, a row of mini chests
// along the reward track (one per performance level that gives a loot box), the chest of the
// level reached glowing once the track has been run, the battle's badges, a doubled reward for a
// rewarded advertisement, and the way home through an interstitial. Sends "combat_end" once per
// opening.
//
// Home acts once: a second tap while the interstitial runs (or after leaving) does nothing.
//
// The won box: when the chest of the level reached has glowed, the offer of the box the battle
// gave (LootboxWonUID) opens from the template at LootboxRef; a level whose reward is not a
// loot box has no chest, and a won box the catalogue does not know is not offered. When the
// offer closes the chest flies to ChestDest: it lands (the box kept in its slot, or opened), or,
// for a box that found no free slot and was let go, falls away to EmotyChestParent.

#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/items/Item.h"
#include "framework/lootbox/FLootBox.h"
#include "framework/progress/AProgress.h"
#include "game/core/config/ECombatMode.h"
#include "game/core/profile/CombatResult.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace QV {

class LootboxInCombatPanel;
class OpenedBoxPanel;
class UIResView;
class UICombatEndSlider;
class UIMiniBadge;
class UIMiniChest;

class UICombatEnd : public engine::Component {
 public:
  using PerfLevel = HBPlugin::AProgress::Level;

  static constexpr const char* kHomePlacement = "inter";
  static constexpr const char* kDoublePlacement = "double_combat_reward";

  /// The reward bar; optional.
  engine::Ref<UICombatEndSlider> UICombatEndSliderRef;
  engine::Ref<engine::Text> TimeText;
  engine::Ref<engine::Text> KillsText;
  engine::Ref<engine::Text> PlaceStat;
  engine::Template UIMiniBadgeTemplate;
  engine::Ref<engine::GameObject> BadgesParent;
  std::vector<glm::vec3> BadgesPositions;
  engine::Template UIMiniChestTemplate;
  /// Parent of the mini chests; its width is the track's.
  engine::Ref<engine::GameObject> ChestsParent;
  /// The loot-box slot the won chest flies to.
  engine::Ref<engine::Image> ChestDest;
  /// Shown when the chest lands.
  engine::Ref<engine::GameObject> VFX_Chest;
  /// Where a chest that is let go falls.
  engine::Ref<engine::GameObject> EmotyChestParent;
  engine::Ref<engine::GameObject> FullSlotsGO;
  /// The address of the won box's offer template.
  std::string LootboxRef;
  /// The address of the opened-box panel's template: a box opened on this screen shows its rewards.
  std::string OpenedLootboxRef;
  /// Where copies of the opened box's rewards stay once they are collected.
  engine::Ref<engine::GameObject> LootParent;
  /// Handed to the offer: opens the battle's small shop, calling its argument when it is done.
  std::function<void(std::function<void()>)> OpenShop;
  engine::Ref<engine::Button> DoubleRewardButton;
  engine::Ref<engine::Button> HomeButton;
  bool bSlotsFull = false;
  std::vector<PerfLevel> PerfRewards;
  std::string LootboxWonUID;
  int LootboxIndex = -1;
  engine::Ref<UIMiniChest> UIMiniChestWon;
  std::vector<std::string> Achieves;
  /// The game mode's way home.
  std::function<void()> HomeCallback;
  /// A doubled reward was earned by an advertisement: the reward bar has granted and shows it, and
  /// the application instance's last reward has grown by exactly what was granted.
  engine::Event<> EventOnDoubleRewardEarned;

  /// Opens the screen for the result; `ElapsedSeconds` the battle's time, `Levels` the battle
  /// settings' performance levels.
  void Init(const CombatResult& CResult, ECombatMode Mode, float ElapsedSeconds, std::vector<PerfLevel> Levels);
  /// The reward track has run to the performance share `Perfomance` (0 to 1).
  void OnSliderComplete(float Perfomance);
  void OnHomeClick();
  void OnDoubleRewardClick();

  /// The highest level whose requirement is at most the performance in percent (rounded half to
  /// even); -1 below the first level or without levels.
  static int LevelReached(const std::vector<PerfLevel>& Levels, float Perfomance);
  /// "mm:ss".
  static std::string FormatTime(float Seconds);
  const std::vector<engine::Ref<UIMiniChest>>& Chests() const { return chests_; }
  const std::vector<engine::Ref<UIMiniBadge>>& Badges() const { return badges_; }
  /// The open offer of the won box; null before it arrives and once it has gone.
  LootboxInCombatPanel* Offer() const;
  /// The offer was asked for (its template is being made or it has arrived).
  bool IsOfferRequested() const { return bOfferRequested_; }
  /// The opened-box panel showing the rewards of a box opened here; null before and after.
  OpenedBoxPanel* OpenedBox() const { return openedBox_.Get(); }
  /// The opened box's rewards were collected: a copy of every card and resource view stays under
  /// LootParent, and the slot the chest flew to is hidden.
  void SetOpenedLoot(const std::vector<engine::Ref<engine::GameObject>>& CardsList,
                     const std::vector<engine::Ref<UIResView>>& ResList);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void MakeChests();
  void OnLootBoxOpened(const HBPlugin::FLootBox& Box, int Amount, const std::vector<HBPlugin::Item>& Rewards);
  void InitBadges();
  void Leave();
  void OnDoubleRewardEarned();
  void SpawnOffer();
  void OnOfferClosed(bool bOpened);

  std::vector<engine::Ref<UIMiniChest>> chests_;
  /// The chest made for each level (null for a level without a loot box).
  std::vector<engine::Ref<UIMiniChest>> chestOfLevel_;
  std::vector<engine::Ref<UIMiniBadge>> badges_;
  engine::Ref<LootboxInCombatPanel> offer_;
  bool bOfferRequested_ = false;
  engine::Ref<OpenedBoxPanel> openedBox_;
  bool bListeningForBoxes_ = false;
  bool bHomePressed_ = false;
  bool bLeft_ = false;
};

}  // namespace QV

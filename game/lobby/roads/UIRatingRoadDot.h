#pragma once
// A dot of the rating road: the level's number and required rating, its reward (a "+amount"
// resource or a loot box named in gold), the claim button once the level is reached and not yet
// claimed, the check mark once claimed. The last dot shows the next league as its prize.

#include <vector>

#include "game/lobby/roads/UIRoadDot.h"

namespace engine {
class Button;
class Image;
class Text;
struct Sprite;
}  // namespace engine

namespace QV {

class UIRatingRoadDot : public UIRoadDot {
 public:
  engine::Ref<engine::Button> ClaimButton;
  engine::Ref<engine::GameObject> HeroView;
  engine::Ref<engine::Text> AmountText;
  engine::Ref<engine::GameObject> Checkmark;
  engine::Ref<engine::Image> Fill;
  engine::Ref<engine::Text> LevelNum;
  engine::Ref<engine::Text> ReqNum;
  engine::Ref<engine::Image> NextLeagueSprite;

  /// True when the reward can be claimed now.
  bool Init(const HBPlugin::AProgress::Level* LevelToSet, HBPlugin::AProgress* Road, int Index,
            std::function<void(UIRoadDot*)> Callback);
  void SetResource();
  void SetLootbox();
  void SetSprite(std::shared_ptr<const engine::Sprite> Sprite);
  void SetLast(const std::vector<engine::Ref<engine::Image>>& LeagueIcons, const HBPlugin::AProgress::Level& LastLevel,
               int Number, int NextLeagueIdx);
  /// Re-reads the track (after a claim further up the road).
  void Refresh();
  bool CanClaim() const;

  void SetRewardClaimed(bool bIsClaimed) override;
  void SetNotThereYet() override;

 protected:
  void Awake() override;
};

}  // namespace QV

#pragma once
// The performance bar of the end screen. It fills from 0 to the player's performance share; as it
// fills, stars fly from the handle into the rating counter and coins (gems for a hard-currency
// battle) into the currency counter, which run up to the battle's base reward. A marker shows the
// least performance that pays currency, with the amounts there, halfway and at the right end.
// When the bar stops the counters jump to their totals, the achievement bonus joins the totals and
// the end screen is told; each landed badge then sends its share of the bonus.
//
// Reward items of a result carry the whole amount in `Amount` and the achievement bonus part in
// `MaxAmount`.
//
// The doubled reward grants exactly the totals the counters run to (the base and the bonus, even
// when the advertisement ends before the bar does), and the counters show twice those from then
// on: what the player sees is what was added.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/items/Item.h"
#include "game/core/profile/CombatResult.h"

namespace engine {
class GameObject;
class Image;
class Slider;
class Sprite;
class Text;
}  // namespace engine

namespace QV {

class CombatSettingsSO;
class Inventory;

class UICombatEndSlider : public engine::Component {
 public:
  static constexpr const char* kRating = "RATING";

  engine::Ref<engine::Slider> PerfSlider;
  engine::Ref<engine::Text> SliderValue;
  engine::Ref<engine::Text> RatingValue;
  engine::Ref<engine::Text> WealthValue;
  engine::Ref<engine::GameObject> FlyingResParent;
  engine::Template StarTemplate;
  engine::Ref<engine::GameObject> StarDestination;
  engine::Template GoldTemplate;
  engine::Template GemTemplate;
  /// Where coins fly; its image is the currency icon.
  engine::Ref<engine::GameObject> WealthDestination;
  /// The bar's handle, where stars and coins start.
  engine::Ref<engine::GameObject> Pointer;
  engine::Ref<engine::Image> RewardFrame;
  std::shared_ptr<const engine::Sprite> HardBigSprite;
  std::shared_ptr<const engine::Sprite> HardMiniSprite;
  engine::Ref<engine::Text> DoubledRatingNum;
  engine::Ref<engine::Text> DoubledWealthNum;
  glm::vec4 DoubleDigitsColor{1.0f, 0.85f, 0.2f, 1.0f};
  glm::vec4 DoubledFrameColor{1.0f, 0.7f, 0.1f, 1.0f};
  /// Height of the flight curves.
  float ResPathDistortion = 80.0f;
  /// The least-performance marker: a child "Label" text and a child "Icon" image.
  engine::Ref<engine::GameObject> WealthOnSliderImage;
  /// What the marker's two copies (halfway, right end) are made from.
  engine::Template WealthMarkerTemplate;

  float PerfPercent = 0.0f;
  float MinPerfomanceForWealth = 0.0f;
  int RatingAmountTotal = 0;
  int WealthAmountTotal = 0;
  int RatingAmountPerSpawn = 0;
  int WealthPerStar = 0;
  int BonusRating = 0;
  int BonusWealth = 0;
  int RatingPerAchieve = 0;
  int WealthPerAchieve = 0;
  int PercentPerSpawn = 0;
  int CurrentSpawnsNumber = 0;
  int RatingNow = 0;
  int WealthNow = 0;
  std::string WealthType = "SOFT";
  engine::Event<float> OnSliderCompleteEvent;
  /// The battle's achievement ids; unset when the result had no list.
  std::optional<std::vector<std::string>> Achieves;

  /// The battle settings read (minimum performance for currency, the currency range); the
  /// running battle's when unset.
  const CombatSettingsSO* Settings = nullptr;
  /// Where a doubled reward goes; the application instance's inventory when unset.
  Inventory* Wallet = nullptr;

  /// Takes the performance share and achievements from the result and the minimum performance
  /// for currency from the battle settings; `OnSliderComplete` is told when the bar stops (it
  /// replaces the callback of an earlier opening).
  void Init(const CombatResult& CResult, std::function<void(float)> OnSliderComplete);
  /// One reward item of the result: "RATING" and the currencies "SOFT" and "HARD" are counted,
  /// anything else ignored; a later currency replaces an earlier one.
  void SetWonResource(const HBPlugin::Item& Item);
  /// Every reward item has been handed over: the marker is placed and the bar starts.
  void OnRewardsSet();
  /// A badge landed at a world position: its share of the bonus flies from there.
  void OnBadgeInPlace(const glm::vec3& WorldPosition);
  /// The doubled reward was earned: the totals go into the inventory (each addition saved) and
  /// the counters show twice the totals. Returns the items granted (none after the first time).
  std::vector<HBPlugin::Item> OnFinishAds();
  float GetSliderWidth() const;
  void KillAllTweens();

  bool IsComplete() const { return bComplete_; }
  bool IsDoubled() const { return bDoubled_; }
  /// Flyers made from the templates so far (stars, then coins).
  int StarsMade() const { return starsMade_; }
  int WealthMade() const { return wealthMade_; }
  /// The marker copies made (halfway, right end), for reading their texts.
  const std::vector<engine::Ref<engine::GameObject>>& MarkerCopies() const { return markerCopies_; }

  /// The bar's pacing for a performance share, rating total, currency total and minimum
  /// performance: percentage points between spawns, rating per star, currency per coin.
  struct Pacing {
    int PercentPerSpawn = 0;
    int RatingPerSpawn = 0;
    int WealthPerStar = 0;
  };
  static Pacing ComputePacing(float Perfomance, int RatingTotal, int WealthTotal, float MinForWealth);

 protected:
  void OnDestroy() override;

 private:
  const CombatSettingsSO* ResolveSettings() const;
  void SetUpBar();
  engine::Routine SpinSound();
  void PlaceMarkers();
  void UpdateStep();
  void Complete();
  void Spawn(const glm::vec3& At, int Rating, int Wealth);
  engine::GameObject* TakeFlyer(bool bStar);
  void Fly(engine::GameObject& Flyer, const glm::vec3& From, engine::GameObject* To, bool bUp, bool bStar);
  void ShowCounter(engine::Text* Counter, engine::Text* Doubled, int Value);
  void ShowTotals();

  std::deque<engine::Ref<engine::GameObject>> usedStars_;
  std::deque<engine::Ref<engine::GameObject>> usedWealth_;
  std::vector<engine::Ref<engine::GameObject>> markerCopies_;
  bool bHardCurrency_ = false;
  bool bComplete_ = false;
  bool bDoubled_ = false;
  int starsMade_ = 0;
  int wealthMade_ = 0;
};

}  // namespace QV

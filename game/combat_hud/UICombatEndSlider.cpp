/*
 * Animates the reward bar and pays out the doubled reward. An opening goes in a fixed order: Init
 * clears the state, SetWonResource is called for the won items, and OnRewardsSet then works out
 * the pacing and starts the fill. While the bar fills, UpdateStep throws stars and coins and
 * counts the totals up; Complete settles the exact amounts, adds the achievement bonus to the
 * totals and tells the listener, after which landing badges count that bonus up. The counters are
 * display only: the inventory is touched in OnFinishAds alone.
 */
#include "game/combat_hud/UICombatEndSlider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/audio/Audio.h"
#include "game/combat/modes/CombatGameMode.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/CombatSettingsSO.h"
#include "game/core/profile/Inventory.h"
#include "game/core/profile/User.h"

namespace QV {

namespace {

// Shared by the fill and the spin sound, so that both start together.
constexpr float kStartDelay = 1.0f;
// The fill time grows with the result: a performance of 0.6 fills in 0.9 seconds.
constexpr float kFillSecondsPerShare = 1.5f;
constexpr float kFlightSeconds = 0.3f;
// Must not be shorter than kFlightSeconds: the end of the punch hides the flyer and returns it for
// reuse, which would cut the flight off.
constexpr float kFlyerPunchSeconds = 0.5f;
constexpr float kCounterPunchSeconds = 0.3f;

bool IsCurrency(const std::string& Uid) { return Uid == "SOFT" || Uid == "HARD"; }

}  // namespace

// Splits the run into spawns. Performance 0.5 with 100 rating gives 2 percent and 4 rating per
// spawn. With 200 wealth and a threshold of 0.2, the 80 percent above the threshold make 40 spawns
// of 5 each.
UICombatEndSlider::Pacing UICombatEndSlider::ComputePacing(float Perfomance, int RatingTotal, int WealthTotal,
                                                           float MinForWealth) {
  Pacing pacing;
  // Written as a negated comparison so that NaN also ends here. It also keeps the divisions below
  // from dividing by zero.
  if (!(Perfomance > 0.0f) || RatingTotal < 1) return pacing;
  // The percentage in single precision, as the bar shows it: 0.05 makes 5, not 5.0000001.
  const double percent = static_cast<double>(Perfomance * 100.0f);
  // Between 2 and 8 percent per spawn, so a full bar makes at most 50 spawns however large the
  // rating is.
  pacing.PercentPerSpawn =
      std::min(8, static_cast<int>(std::floor(std::clamp(percent / static_cast<double>(RatingTotal), 2.0, 100.0))));
  const double perSpawn = std::floor(static_cast<double>(pacing.PercentPerSpawn) / percent * RatingTotal);
  pacing.RatingPerSpawn = std::max(1, static_cast<int>(perSpawn));
  // Measured in whole spawns so that a share like 0.04 does not round to one spawn too many.
  const double spawns = std::ceil((1.0 - static_cast<double>(MinForWealth)) * 100.0 / pacing.PercentPerSpawn - 1e-4);
  // With a threshold of 1 no spawn is left, so the wealth share is zero instead of a division by
  // zero. The division drops the remainder, which Complete makes up.
  pacing.WealthPerStar = spawns >= 1.0 ? static_cast<int>(WealthTotal / static_cast<long long>(spawns)) : 0;
  return pacing;
}

// Settings placed on the bar take precedence over those of the running game mode. The result can
// be null, and callers then do without a threshold or marker amounts.
const CombatSettingsSO* UICombatEndSlider::ResolveSettings() const {
  if (Settings != nullptr) return Settings;
  return CombatGameMode::Exist() ? CombatGameMode::I()->CSettings : nullptr;
}

void UICombatEndSlider::Init(const CombatResult& CResult, std::function<void(float)> OnSliderComplete) {
  // Comes first, because a fill still running from an earlier opening would go on spawning and
  // call Complete on the fresh state.
  KillAllTweens();
  // A screen opened again (the next arcade stage) tells only its latest opener.
  OnSliderCompleteEvent.Remove(this, "end");
  if (OnSliderComplete) OnSliderCompleteEvent.Add(this, "end", std::move(OnSliderComplete));
  const float perfomance = CResult.PlayerStats.Perfomance;
  // A NaN or infinite performance counts as zero, since the value drives the fill and its
  // duration.
  PerfPercent = std::isfinite(perfomance) ? std::clamp(perfomance, 0.0f, 1.0f) : 0.0f;
  Achieves = CResult.PlayerStats.Achievements;
  const CombatSettingsSO* settings = ResolveSettings();
  MinPerfomanceForWealth = settings != nullptr ? settings->MinPerfomanceForResourceReward : 0.0f;
  // SetWonResource writes only the kinds that were won, so anything not cleared here would carry
  // over from the previous opening.
  RatingAmountTotal = WealthAmountTotal = BonusRating = BonusWealth = RatingPerAchieve = WealthPerAchieve = 0;
  RatingNow = WealthNow = CurrentSpawnsNumber = 0;
  bComplete_ = false;
  bDoubled_ = false;
}

// Item.Amount includes the achievement bonus, which is given separately in Item.MaxAmount. An
// amount of 130 with a bonus of 30 and three achievements gives a base of 100 and 10 for each
// badge. Needs Achieves from Init; items that are neither rating nor currency are ignored.
void UICombatEndSlider::SetWonResource(const HBPlugin::Item& Item) {
  const bool bRating = Item.UID == kRating;
  if (!bRating && !IsCurrency(Item.UID)) return;
  const int achievements = Achieves ? static_cast<int>(Achieves->size()) : 0;
  const int perAchieve = achievements > 0 ? Item.MaxAmount / achievements : 0;
  if (bRating) {
    BonusRating = Item.MaxAmount;
    RatingAmountTotal = Item.Amount - Item.MaxAmount;
    RatingPerAchieve = perAchieve;
  } else {
    BonusWealth = Item.MaxAmount;
    WealthAmountTotal = Item.Amount - Item.MaxAmount;
    WealthPerAchieve = perAchieve;
  }
}

void UICombatEndSlider::OnRewardsSet() {
  SetUpBar();
  PlaceMarkers();
}

float UICombatEndSlider::GetSliderWidth() const {
  engine::Slider* slider = PerfSlider.Get();
  return slider != nullptr ? engine::RectTransform::Of(slider->Owner()).GetRect().Width() : 0.0f;
}

// Resets the bar to empty, stores the pacing and starts the fill. The pacing must be stored before
// the fill starts, because each update reads it.
void UICombatEndSlider::SetUpBar() {
  engine::Slider* slider = PerfSlider.Get();
  if (slider != nullptr) {
    slider->SetMaxValue(1.0f);
    slider->SetValueWithoutNotify(0.0f);
  }
  const Pacing pacing = ComputePacing(PerfPercent, RatingAmountTotal, WealthAmountTotal, MinPerfomanceForWealth);
  PercentPerSpawn = pacing.PercentPerSpawn;
  RatingAmountPerSpawn = pacing.RatingPerSpawn;
  WealthPerStar = pacing.WealthPerStar;

  engine::Ref<UICombatEndSlider> self(this);
  if (slider != nullptr) {
    engine::DOValue(slider, PerfPercent, PerfPercent * kFillSecondsPerShare)
        .SetDelay(kStartDelay)
        .SetEase(engine::Ease::OutQuad)
        .OnUpdate([self] {
          if (UICombatEndSlider* bar = self.Get()) bar->UpdateStep();
        })
        .OnComplete([self] {
          if (UICombatEndSlider* bar = self.Get()) bar->Complete();
        });
  } else {
    // With no bar to animate, the totals are shown and the listener is told straight away, within
    // this call.
    Complete();
  }
  StartRoutine(SpinSound());
}

engine::Routine UICombatEndSlider::SpinSound() {
  co_await engine::WaitSeconds{kStartDelay};
  if (HBPlugin::Audio* audio = HBPlugin::Audio::I()) audio->PlaySound("Spin");
}

// Labels the bar with the wealth that can be won: one marker at the threshold and, if there is
// room, copies halfway to the end and at the end.
void UICombatEndSlider::PlaceMarkers() {
  for (const engine::Ref<engine::GameObject>& copy : markerCopies_) {
    if (copy) engine::Destroy(copy.Get());
  }
  markerCopies_.clear();
  int min = 0;
  int max = 0;
  bHardCurrency_ = false;
  if (const CombatSettingsSO* settings = ResolveSettings()) {
    for (const HBPlugin::Item& item : settings->CombatReward) {
      // The first resource that is not rating decides the currency and the range; here Amount is
      // the lower bound and MaxAmount the upper one.
      if (item.Type != "Resource" || item.UID.empty() || item.UID == kRating) continue;
      min = item.Amount;
      max = item.MaxAmount;
      bHardCurrency_ = item.UID == "HARD";
      break;
    }
  }
  if (bHardCurrency_) {
    WealthType = "HARD";
    if (engine::GameObject* dest = WealthDestination.Get()) {
      if (auto* image = dest->GetComponent<engine::Image>(); image != nullptr && HardBigSprite) {
        image->SetSprite(HardBigSprite);
      }
    }
  }
  if (bHardCurrency_ && HardMiniSprite) {
    // The small currency icon beside the doubled counter.
    if (engine::Text* doubled = DoubledWealthNum.Get()) {
      if (engine::GameObject* icon = doubled->Owner().FindChild("Icon")) {
        if (auto* image = icon->GetComponent<engine::Image>()) image->SetSprite(HardMiniSprite);
      }
    }
  }
  engine::GameObject* marker = WealthOnSliderImage.Get();
  if (marker == nullptr) return;
  // Used for the marker and its copies alike, so they get the same label and icon treatment.
  auto label = [this](engine::GameObject& object, int amount) {
    if (engine::GameObject* text = object.FindChild("Label")) {
      if (auto* t = text->GetComponent<engine::Text>()) t->SetText(std::to_string(amount));
    }
    if (!bHardCurrency_ || !HardMiniSprite) return;
    // The marker's own picture and its child icon (copies are made as the marker is).
    if (auto* image = object.GetComponent<engine::Image>()) image->SetSprite(HardMiniSprite);
    if (engine::GameObject* icon = object.FindChild("Icon")) {
      if (auto* image = icon->GetComponent<engine::Image>()) image->SetSprite(HardMiniSprite);
    }
  };
  const float half = GetSliderWidth() / 2.0f;
  const float share = std::clamp(MinPerfomanceForWealth, 0.0f, 1.0f);
  // Local x runs from -half to half: on a bar 400 wide, a threshold of 0.25 puts the marker at
  // -100.
  const float x = -half + MinPerfomanceForWealth * 2.0f * half;
  engine::Transform& t = marker->GetTransform();
  t.SetLocalPosition(glm::vec3(x, t.LocalPosition().y, t.LocalPosition().z));
  // The amount grows in a straight line with the share: a range of 100 to 300 at 0.25 gives 150.
  const int atMarker = engine::MathUtil::RoundToInt(static_cast<float>(min) + static_cast<float>(max - min) * share);
  label(*marker, atMarker);
  // Copies need more than 100 units between the marker and the bar's end. In the same example they
  // stand at x = 50 with 225 and at x = 200 with 300.
  if (!(x + 100.0f < half) || !WealthMarkerTemplate.Build) return;
  engine::GameObject* parent = marker->Parent();
  const struct {
    float X;
    int Amount;
  } copies[] = {{(x + half) / 2.0f, static_cast<int>(std::floor((static_cast<double>(atMarker) + max) / 2.0))},
                {half, max}};
  for (const auto& copy : copies) {
    engine::GameObject* made = engine::AssetRegistry::Of(GetWorld()).Instantiate(WealthMarkerTemplate, parent);
    if (made == nullptr) continue;
    engine::Transform& mt = made->GetTransform();
    mt.SetLocalPosition(glm::vec3(copy.X, t.LocalPosition().y, t.LocalPosition().z));
    label(*made, copy.Amount);
    markerCopies_.emplace_back(made);
  }
}

// Runs on each update of the fill. At most one spawn is made per update, so a slow frame can leave
// some out; Complete sets the counters right.
void UICombatEndSlider::UpdateStep() {
  engine::Slider* slider = PerfSlider.Get();
  if (slider == nullptr) return;
  const int percent = engine::MathUtil::RoundToInt(slider->Value() * 100.0f);
  // CurrentSpawnsNumber holds the percentage already covered, not a count of spawns. With 8
  // percent per spawn, the throws come at 1, 9 and 17 percent.
  if (PercentPerSpawn > 0 && CurrentSpawnsNumber < percent) {
    CurrentSpawnsNumber += PercentPerSpawn;
    const glm::vec3 at = Pointer ? Pointer->GetTransform().Position() : Owner().GetTransform().Position();
    // Wealth is thrown only once the bar has passed the threshold; before that a spawn carries
    // rating alone.
    Spawn(at, RatingAmountPerSpawn, slider->Value() > MinPerfomanceForWealth ? WealthPerStar : 0);
  }
  if (engine::Text* value = SliderValue.Get()) value->SetText(std::to_string(percent) + "%");
}

void UICombatEndSlider::Complete() {
  if (bComplete_) return;
  bComplete_ = true;
  // Replaces whatever the spawns added up to with the exact base amounts, so rounding in the
  // pacing does not show.
  RatingNow = RatingAmountTotal;
  WealthNow = WealthAmountTotal;
  if (Achieves) {
    // The totals rise while RatingNow and WealthNow stay at the base, and that gap is what the
    // badges fill.
    RatingAmountTotal += BonusRating;
    WealthAmountTotal += BonusWealth;
  }
  ShowTotals();
  // Raised last, since the listener creates the badges and they rely on the raised totals.
  OnSliderCompleteEvent.Raise(PerfPercent);
}

void UICombatEndSlider::ShowTotals() {
  if (bDoubled_) {
    // After the doubling the counters stand on twice what was granted.
    ShowCounter(RatingValue.Get(), DoubledRatingNum.Get(), 2 * RatingAmountTotal);
    ShowCounter(WealthValue.Get(), DoubledWealthNum.Get(), 2 * WealthAmountTotal);
    return;
  }
  ShowCounter(RatingValue.Get(), DoubledRatingNum.Get(), RatingNow);
  ShowCounter(WealthValue.Get(), DoubledWealthNum.Get(), WealthNow);
}

void UICombatEndSlider::OnBadgeInPlace(const glm::vec3& WorldPosition) {
  Spawn(WorldPosition, RatingPerAchieve, WealthPerAchieve);
}

// Takes a finished flyer from the queue before making a new one, dropping entries whose object has
// died. Returns null when there is no template, and the counters then rise without a flyer.
engine::GameObject* UICombatEndSlider::TakeFlyer(bool bStar) {
  std::deque<engine::Ref<engine::GameObject>>& used = bStar ? usedStars_ : usedWealth_;
  while (!used.empty()) {
    engine::Ref<engine::GameObject> ref = used.front();
    used.pop_front();
    if (engine::GameObject* flyer = ref.Get()) {
      flyer->SetActive(true);
      flyer->GetTransform().SetLocalScale(glm::vec3(1.0f));
      return flyer;
    }
  }
  const engine::Template& made = bStar ? StarTemplate : (bHardCurrency_ ? GemTemplate : GoldTemplate);
  if (!made.Build) return nullptr;
  engine::GameObject* flyer = engine::AssetRegistry::Of(GetWorld()).Instantiate(made, FlyingResParent.Get());
  if (flyer != nullptr) ++(bStar ? starsMade_ : wealthMade_);
  return flyer;
}

void UICombatEndSlider::Fly(engine::GameObject& Flyer, const glm::vec3& From, engine::GameObject* To, bool bUp,
                            bool bStar) {
  Flyer.GetTransform().SetPosition(From);
  if (To != nullptr) {
    const glm::vec3 end = To->GetTransform().Position();
    glm::vec3 middle = (From + end) * 0.5f;
    // Bends the path at its midpoint, upwards for stars and downwards for wealth, so the two
    // streams separate. From height 0 to 100 with a distortion of 40, the midpoint lies at 90 or
    // at 10.
    middle.y += bUp ? ResPathDistortion : -ResPathDistortion;
    engine::DOPath(Flyer.GetTransform(), {From, middle, end}, kFlightSeconds, engine::PathMode::TopDown2D, 10)
        .SetEase(engine::Ease::Linear);
  }
  engine::Ref<UICombatEndSlider> self(this);
  engine::Ref<engine::GameObject> flyer(&Flyer);
  // Also runs when there is no destination, because its end is what hides the flyer and puts it
  // back in the queue.
  engine::DOPunchScale(Flyer.GetTransform(), glm::vec3(1.5f), kFlyerPunchSeconds, 1, 1.0f)
      .SetEase(engine::Ease::InCubic)
      .OnComplete([self, flyer, bStar] {
        engine::GameObject* object = flyer.Get();
        UICombatEndSlider* bar = self.Get();
        if (object == nullptr || bar == nullptr) return;
        object->SetActive(false);
        (bStar ? bar->usedStars_ : bar->usedWealth_).push_back(flyer);
      });
}

void UICombatEndSlider::Spawn(const glm::vec3& At, int Rating, int Wealth) {
  if (Rating > 0) {
    if (engine::GameObject* star = TakeFlyer(true)) Fly(*star, At, StarDestination.Get(), true, true);
    if (RatingNow < RatingAmountTotal) {
      // Capped at the total: 98 plus 4 with a total of 100 shows 100.
      RatingNow = std::min(RatingNow + Rating, RatingAmountTotal);
      // After doubling, the counters already show the final figure, so late spawns and badges
      // advance the number but leave the text alone.
      if (!bDoubled_) ShowCounter(RatingValue.Get(), DoubledRatingNum.Get(), RatingNow);
    }
  }
  if (Wealth > 0) {
    if (engine::GameObject* coin = TakeFlyer(false)) Fly(*coin, At, WealthDestination.Get(), false, false);
    if (WealthNow < WealthAmountTotal) {
      WealthNow = std::min(WealthNow + Wealth, WealthAmountTotal);
      if (!bDoubled_) ShowCounter(WealthValue.Get(), DoubledWealthNum.Get(), WealthNow);
    }
  }
}

void UICombatEndSlider::ShowCounter(engine::Text* Counter, engine::Text* Doubled, int Value) {
  if (Counter == nullptr) return;
  Counter->SetText(std::to_string(Value));
  engine::Transform& t = Counter->GetTransform();
  // Counters change faster than a punch lasts. Without the kill and the reset to scale 1,
  // overlapping punches would start from an enlarged size.
  engine::DOKill(t);
  t.SetLocalScale(glm::vec3(1.0f));
  engine::DOPunchScale(t, glm::vec3(0.3f), kCounterPunchSeconds, 1, 1.0f);
  if (Doubled != nullptr) Doubled->SetText("+" + Counter->GetText());
}

// Grants the whole reward once more and returns what was granted. A second call in the same
// opening grants nothing and returns an empty list.
std::vector<HBPlugin::Item> UICombatEndSlider::OnFinishAds() {
  if (bDoubled_) return {};
  // The totals the counters run to, bonus included, whether or not the bar has stopped yet.
  int rating = RatingAmountTotal;
  int wealth = WealthAmountTotal;
  if (!bComplete_ && Achieves) {
    rating += BonusRating;
    wealth += BonusWealth;
  }
  Inventory* wallet = Wallet;
  if (wallet == nullptr && QVGameInstance::Exist()) {
    if (User* user = QVGameInstance::I()->Usr.Get()) wallet = user->Inv.get();
  }
  // Returns before bDoubled_ is set, so nothing is marked as paid and the counters stay as they
  // were.
  if (wallet == nullptr) {
    engine::Log::Error("UICombatEndSlider: no inventory for the doubled reward", this);
    return {};
  }
  bDoubled_ = true;
  std::vector<HBPlugin::Item> granted;
  if (rating > 0) granted.emplace_back("Resource", kRating, rating);
  if (wealth > 0) granted.emplace_back("Resource", WealthType, wealth);
  for (const HBPlugin::Item& item : granted) wallet->Add(item, true);
  // For a granted rating of 130 with a bonus of 30, the total is put at 100, and Complete brings
  // it back to 130.
  if (!bComplete_) {
    // The bar's completion adds the bonus to these totals; keep them as granted instead.
    RatingAmountTotal = rating - (Achieves ? BonusRating : 0);
    WealthAmountTotal = wealth - (Achieves ? BonusWealth : 0);
  }
  ShowCounter(RatingValue.Get(), DoubledRatingNum.Get(), 2 * rating);
  ShowCounter(WealthValue.Get(), DoubledWealthNum.Get(), 2 * wealth);
  for (engine::Text* text : {RatingValue.Get(), WealthValue.Get()}) {
    if (text != nullptr) text->SetColor(DoubleDigitsColor);
  }
  if (engine::Image* frame = RewardFrame.Get()) frame->SetColor(DoubledFrameColor);
  return granted;
}

void UICombatEndSlider::KillAllTweens() {
  if (engine::Slider* slider = PerfSlider.Get()) engine::Tweens::Kill(engine::TweenTarget(slider));
  for (engine::Text* text : {RatingValue.Get(), WealthValue.Get()}) {
    if (text != nullptr) engine::DOKill(text->GetTransform());
  }
  if (engine::GameObject* parent = FlyingResParent.Get()) {
    // Flyers are found as children of their parent object, because the queues hold only those that
    // have finished.
    for (size_t i = 0; i < parent->ChildCount(); ++i) engine::DOKill(parent->Child(i)->GetTransform());
  }
}

void UICombatEndSlider::OnDestroy() { KillAllTweens(); }

}  // namespace QV

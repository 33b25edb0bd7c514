#pragma once
// The player's level bar: follows the pawn's level track, tweening the bar to the experience
// within the current level and showing the level number.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine
namespace HBPlugin {
class AProgress;
struct Item;
}  // namespace HBPlugin

namespace QV {

class CombatPawn;

class UILvlProgress : public engine::Component {
 public:
  static constexpr float kTweenTime = 0.5f;

  engine::Ref<engine::Slider> ProgressSlider;
  engine::Ref<engine::Text> LevelLabel;
  engine::Ref<CombatPawn> MyHero;

  /// Follows this pawn's level track (none: nothing); shows its level with the bar empty.
  void Init(CombatPawn* MyHeroToSet);
  /// Shows a level: the bar spans [IntervalMin, IntervalMax] and moves to `Amount`.
  void SetLevel(int32_t IntervalMin, int32_t IntervalMax, int32_t Amount, int32_t Level);

 protected:
  void OnDestroy() override;

 private:
  void OnProgressChange(const HBPlugin::Item& Interval, int32_t Amount, int32_t Level, int32_t Delta,
                        const std::optional<std::vector<HBPlugin::Item>>& Rewards);
  void Unbind();
  void ShowLevel(int32_t Level);

  HBPlugin::AProgress* track_ = nullptr;
};

}  // namespace QV

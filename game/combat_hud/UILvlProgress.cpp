/*
 * Keeps a slider and a label in step with one pawn's level track. Init subscribes to the track,
 * and its progress events then go through OnProgressChange to SetLevel, which sets the slider's
 * range, tweens its value and updates the label. The track is held as a raw pointer, so Unbind
 * reaches it only through a live pawn that still owns it.
 */
#include "game/combat_hud/UILvlProgress.h"

#include <string>

#include "engine/tween/Tweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/items/Item.h"
#include "framework/locale/Locale.h"
#include "framework/progress/AProgress.h"
#include "game/combat/pawns/CombatPawn.h"

namespace QV {

void UILvlProgress::Init(CombatPawn* MyHeroToSet) {
  // Runs before MyHero changes, because Unbind finds the old track through the old pawn; the other
  // way round, the old subscription would stay.
  Unbind();
  MyHero = engine::Ref<CombatPawn>(MyHeroToSet);
  if (MyHeroToSet == nullptr || !MyHeroToSet->Levels) return;
  track_ = MyHeroToSet->Levels.get();
  track_->EventOnProgressChange.Add(this, &UILvlProgress::OnProgressChange);
  ShowLevel(track_->CurrentLevel);
  if (engine::Slider* slider = ProgressSlider.Get()) {
    engine::Tweens::Kill(engine::TweenTarget(static_cast<const engine::Object*>(slider)));
    engine::DOValue(slider, 0.0f, kTweenTime);
  }
}

void UILvlProgress::Unbind() {
  // The track lives with its pawn: only a live pawn still holding it is told.
  if (track_ != nullptr && MyHero && MyHero->Levels.get() == track_) {
    track_->EventOnProgressChange.Remove(this, &UILvlProgress::OnProgressChange);
  }
  track_ = nullptr;
}

void UILvlProgress::OnDestroy() { Unbind(); }

void UILvlProgress::OnProgressChange(const HBPlugin::Item& Interval, int32_t Amount, int32_t Level, int32_t,
                                     const std::optional<std::vector<HBPlugin::Item>>&) {
  SetLevel(Interval.Amount, Interval.MaxAmount, Amount, Level);
}

void UILvlProgress::SetLevel(int32_t IntervalMin, int32_t IntervalMax, int32_t Amount, int32_t Level) {
  if (engine::Slider* slider = ProgressSlider.Get()) {
    // The range is set before the tween starts: for an interval of 100 to 250 and an amount of 175
    // the bar ends half full.
    slider->SetMinValue(static_cast<float>(IntervalMin));
    slider->SetMaxValue(static_cast<float>(IntervalMax));
    engine::Tweens::Kill(engine::TweenTarget(static_cast<const engine::Object*>(slider)));
    engine::DOValue(slider, static_cast<float>(Amount), kTweenTime);
  }
  ShowLevel(Level);
}

void UILvlProgress::ShowLevel(int32_t Level) {
  if (engine::Text* label = LevelLabel.Get()) {
    label->SetText(HBPlugin::Locale::GetText("SID_LVL") + "  " + std::to_string(Level));
  }
}

}  // namespace QV

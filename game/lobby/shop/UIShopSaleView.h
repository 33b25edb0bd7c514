#pragma once
// A sale's tile in the shop: title, countdown from the sale's own start, the price buttons, and
// buying for the sale's cost. A purchase is booked with the sales controller, which takes the
// sale off the list and so hides the tile.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/time/DateTime.h"
#include "game/core/config/FSaleData.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace QV {

class SalesCTR;
class UISaleViewButtons;

class UIShopSaleView : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> CGroup;
  engine::Ref<engine::Text> TimerLabel;
  engine::Ref<engine::Image> MainImage;
  engine::Ref<engine::Text> Title;
  engine::Ref<::QV::UISaleViewButtons> UISaleViewButtons;
  HBPlugin::FSaleData Data;
  engine::DateTime SaleStartTime;
  double SecondsLeft = 0.0;
  engine::Ref<SalesCTR> Controller;

  virtual void Init(const HBPlugin::FSaleData& Sale, engine::DateTime StartUtc);
  void OnInfoClick();
  void OnHardCostClick();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnBought();
  void StartCountdown();
  engine::Routine Countdown();
  engine::RoutineHandle countdown_;
};

}  // namespace QV

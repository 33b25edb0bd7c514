#pragma once
// The sale offer panel: one sale's title, countdown, price (with the old price and profit), and
// what it gives: the currencies and loot box of a resource sale, or the parts of a mech sale.
// Buying pays the sale's cost and grants its content; short of currency the shop opens instead.
//
// A mech sale assembles its parts on the panel's own mech (guns: right, then left, then top), in
// the sale's skin ("T_Davud_Honey" when the sale has none the registry knows), shows the mech's
// summed health and damage, and lists every item but the skin as a part card.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/ui/Panel.h"
#include "game/core/config/FSaleData.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace engine
namespace Davud {
class FMech;
class Mech;
class UIPartItemView;
}  // namespace Davud

namespace QV {

class UIResView;
class UISaleViewButtons;

class SalesPanel : public HBPlugin::Panel {
 public:
  static constexpr float kFadeSeconds = 0.3f;

  engine::Ref<::QV::UISaleViewButtons> UISaleViewButtons;
  engine::Ref<engine::Text> TimerText;
  engine::Ref<engine::Text> TitleText;
  /// The part card copied for each item of a mech sale; kept hidden.
  engine::Ref<Davud::UIPartItemView> PartItemView;
  engine::Ref<engine::GameObject> GearParent;
  engine::Ref<engine::GameObject> GearPlusGO;
  engine::Ref<engine::Text> HPText;
  engine::Ref<engine::Text> DMGText;
  engine::Ref<engine::GameObject> ResourcesPart;
  engine::Ref<engine::GameObject> DavudGearsPart;
  engine::Ref<::QV::UIResView> HardView;
  engine::Ref<::QV::UIResView> SoftView;
  engine::Ref<engine::Image> LootboxImage;
  engine::Ref<engine::Text> LootboxText;
  engine::Ref<engine::Text> LootboxAmount;
  engine::Ref<engine::CanvasGroup> CGroup;
  engine::Ref<engine::GameObject> Arrows;
  engine::Ref<Davud::Mech> SalesMech;
  engine::Ref<engine::Image> RaysImage;
  /// The first colours the rays behind a sale's loot box.
  std::vector<glm::vec4> RaysColors;
  HBPlugin::FSaleData SaleData;
  engine::Ref<engine::GameObject> HubObject;
  bool IsOpened = false;
  bool bIsDavudSale = false;
  std::string Skin;
  double SecondsLeft = 0.0;

  /// Shows the sale; the hub is hidden meanwhile. Arrows show for more than one active sale.
  void ShowSale(const HBPlugin::FSaleData& Sale, engine::GameObject* Hub, double Seconds, int ActiveCount);
  void OnHardCostClick();
  void Close() override;

 protected:
  void OnCloseStart() override;

 private:
  void Clear();
  void CreateResourcesSale();
  void CreateGearCards();
  void PickSkin();
  engine::Routine MechRoutine();
  void WalkMech() const;
  void OnBought();
  engine::Routine Countdown();
  engine::RoutineHandle countdown_;
  engine::RoutineHandle mechRoutine_;
  /// The mech on show; the visual writes into it, so the panel keeps it alive.
  std::shared_ptr<Davud::FMech> mechData_;
  int defaultGridColumns_ = -1;
  std::vector<engine::Ref<engine::GameObject>> gearCards_;
  bool bHasSale = false;
};

}  // namespace QV

#pragma once
// The hub's sale button: pages through the running sales every 4 seconds (page dots named
// "Dot<i>"), counts down the sale on show, opens the sale offer panel when tapped, and after a
// battle raises that panel as a pop-up at most once per cooldown (never on every fifth battle).
//
// A sale whose countdown ends on the button leaves the controller's list; the button then pages on
// and opens the panel with the next sale, and hides when none is left.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/core/config/FSaleData.h"

namespace engine {
class GameObject;
class Image;
class Text;
struct Sprite;
}  // namespace engine

namespace QV {

class SalesCTR;

class UISalesButton : public engine::Component {
 public:
  static constexpr float kPageSeconds = 4.0f;
  static constexpr const char* kLastPopupPref = "LastSalePopupShown";

  engine::Ref<::QV::SalesCTR> SalesCTR;
  engine::Ref<engine::Text> TitleText;
  engine::Ref<engine::Text> TimerText;
  engine::Ref<engine::Image> SaleImage;
  engine::Ref<engine::GameObject> OneSaleButton;
  engine::Ref<engine::GameObject> NormalSaleGO;
  engine::Ref<engine::GameObject> ZeroDot;
  std::vector<glm::vec4> DotsColors{{1, 1, 1, 0.4f}, {1, 1, 1, 1}};
  bool bInitialized = false;
  double SecondsLeft = 0.0;
  std::optional<HBPlugin::FSaleData> SaleData;
  int CurrentSaleIndex = 0;
  std::vector<engine::Ref<engine::GameObject>> Dots;
  std::vector<HBPlugin::FSaleData> ActiveSales;
  std::map<std::string, std::shared_ptr<const engine::Sprite>> SaleIcons;
  /// Pop-ups raised (for scripts and tests).
  int PopupsShown = 0;

  /// Subscribes to the controller's callbacks.
  void Bind(::QV::SalesCTR* Controller);
  void OnSalesCalculated(const std::vector<HBPlugin::FSaleData>* List);
  void OnSaleBought(const std::vector<HBPlugin::FSaleData>& List);
  void OnSaleButtonClick();
  void OnRightClick();
  void OnLeftClick();
  /// The after-battle pop-up (started by the hub once the battle's rewards were shown).
  engine::Routine ShowPopUpIfNeeded();
  /// Moves by one page (wrapping) and presents that sale.
  void SetNextSaleData(bool bNext);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Present();
  void RecolourDots();
  void OpenPanel();
  void Hide();
  engine::Routine Countdown();
  engine::Routine Paging();
  engine::RoutineHandle countdown_;
  engine::RoutineHandle paging_;
};

}  // namespace QV

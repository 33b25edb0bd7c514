#pragma once
// The lobby's currency bar (hard and soft). It follows the inventory, except that a gain which is
// not instant is left to the flying icons, which count it up as they land and set the bar to the
// stored amount with the last one. The bar never shows more than is stored: a flight whose amount
// was already shown (a gain made instant, a sale's content) first steps the bar back to the
// amount before the gain, and no landing counts past the stored amount.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/items/Item.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace QV {

class UILobbyRess : public engine::Component {
 public:
  engine::Ref<engine::Text> SoftAmountLabel;
  engine::Ref<engine::Text> HardAmountLabel;
  /// Switched off when the shop is opened from the bar.
  engine::Ref<engine::GameObject> Notification;

  int32_t Hard = 0;
  int32_t Soft = 0;

  /// The stored amount of "HARD" or "SOFT"; 0 without an inventory.
  static int32_t Stored(const std::string& UID);

  void OnResChange(HBPlugin::Item& Current, int32_t Delta, bool bInstant);
  /// Adds Delta to the shown amount, never past the stored one.
  void SetTextOnVFX(int32_t Delta, bool bIsHard);
  /// Shows the item's amount as an instant change.
  void Fake(const HBPlugin::Item& FakeItem);
  /// A flight of `Amount` of `UID` starts: the bar shows at most the stored amount minus it.
  void BeforeFlight(const std::string& UID, int32_t Amount);
  void OnAfterVFX(const HBPlugin::Item& Current);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void Show(const std::string& UID, int32_t Amount);
  bool bSubscribed = false;
};

}  // namespace QV

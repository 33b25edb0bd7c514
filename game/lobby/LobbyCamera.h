#pragma once
// The lobby camera's three views: the menu, the wardrobe and the match search. Choosing one gives
// its virtual camera priority 100 and the other two 0, so the camera rig blends to it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class VirtualCamera;
}

namespace QV {

class LobbyCamera : public engine::Component {
 public:
  enum EView : int { MENU = 0, INVENTORY = 1, COMBAT_SEARCH = 2 };
  static constexpr int kChosenPriority = 100;

  /// Index 0 menu, 1 wardrobe, 2 match search.
  std::vector<engine::Ref<engine::VirtualCamera>> VMCameras;

  void ShowForMenu() { Choose(MENU); }
  void ShowForInventory() { Choose(INVENTORY); }
  void ShowForCombatSearch() { Choose(COMBAT_SEARCH); }
  /// The view last chosen.
  EView Current() const { return current_; }

 private:
  void Choose(EView view);
  EView current_ = MENU;
};

}  // namespace QV

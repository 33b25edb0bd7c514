#pragma once
// The toast container: shows a localised message in a toast, creating toasts from a template
// under itself until three exist, then reusing the oldest (moved on top and to the back of the
// queue).
//
// Creation is asynchronous, so toasts still on their way count towards the three: a burst of
// messages never makes a fourth. When all three are still on their way, the newest of them
// takes the new message instead of the one it was asked for (it arrives last, so it is drawn on
// top, as a reused toast would be).

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetHandle.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace HBPlugin {

class UIPopupMessage;

class UIPopUps : public engine::Component {
 public:
  static constexpr size_t kMaxToasts = 3;

  /// Address of the toast template; its root must carry a UIPopupMessage.
  std::string InfoPanelRef;
  /// The toasts made so far, oldest (next to reuse) first.
  std::deque<engine::Ref<UIPopupMessage>> InfoPanels;

  /// Shows `SidText` in a toast (see the top of this file).
  void ShowInfoPanel(std::string_view SidText);
  /// Toasts asked for and not yet arrived.
  size_t PendingCount() const { return pending_.size(); }

 protected:
  /// Cancels the toasts still on their way.
  void OnDestroy() override;

 private:
  struct PendingToast {
    engine::AssetHandle<engine::GameObject> Handle;
    std::string Sid;
  };
  void OnToastArrived(const std::shared_ptr<PendingToast>& request);
  void PruneDead();

  std::vector<std::shared_ptr<PendingToast>> pending_;
};

}  // namespace HBPlugin

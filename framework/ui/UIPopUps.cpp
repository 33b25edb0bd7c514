/*
 * Turns each message into a toast, either by requesting a new instance or by taking over one that
 * exists or is on its way. A request moves from pending_ to InfoPanels when OnToastArrived accepts
 * it, and the two sizes together are checked against kMaxToasts.
 */
#include "framework/ui/UIPopUps.h"

#include <algorithm>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/ui/UIPopupMessage.h"

namespace HBPlugin {

void UIPopUps::ShowInfoPanel(std::string_view SidText) {
  PruneDead();
  if (InfoPanels.size() + pending_.size() >= kMaxToasts) {
    if (InfoPanels.empty()) {
      // With no toast made, the limit can only be reached by pending ones, so back() exists. The
      // arrival action shares this request and reads Sid only then, so it shows the new text.
      pending_.back()->Sid = std::string(SidText);
      return;
    }
    // PruneDead has just run, so the front is alive. With two toasts made and one pending, the
    // older of the two is reused.
    engine::Ref<UIPopupMessage> oldest = InfoPanels.front();
    InfoPanels.pop_front();
    oldest->Show(SidText);
    oldest->Owner().SetAsLastSibling();
    InfoPanels.push_back(oldest);
    return;
  }

  auto request = std::make_shared<PendingToast>();
  request->Sid = std::string(SidText);
  request->Handle = engine::AssetRegistry::Of(GetWorld()).InstantiateAsync(InfoPanelRef, &Owner());
  pending_.push_back(request);
  request->Handle.OnCompleted(
      this, [this, request](const engine::AssetHandle<engine::GameObject>&) { OnToastArrived(request); });
}

void UIPopUps::OnToastArrived(const std::shared_ptr<PendingToast>& request) {
  // Taken off before the checks, so a failed toast frees its place for a later message.
  std::erase(pending_, request);
  engine::GameObject* instance = request->Handle.Result();
  if (instance == nullptr) {
    engine::Log::Error("Toast '" + InfoPanelRef + "' couldn't be made: " + request->Handle.Error(), this);
    return;
  }
  UIPopupMessage* toast = instance->GetComponent<UIPopupMessage>();
  if (toast == nullptr) {
    engine::Log::Error("Toast template '" + InfoPanelRef + "' has no UIPopupMessage: its instance is released", this);
    engine::AssetRegistry::Of(GetWorld()).Release(request->Handle);
    return;
  }
  toast->Show(request->Sid);
  InfoPanels.emplace_back(toast);
}

void UIPopUps::PruneDead() {
  std::erase_if(InfoPanels, [](const engine::Ref<UIPopupMessage>& toast) { return !toast; });
}

void UIPopUps::OnDestroy() {
  if (pending_.empty()) return;
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  // Covers only the requests still pending; toasts that have arrived were made under this object
  // and aren't released here.
  for (const std::shared_ptr<PendingToast>& request : pending_) registry.Release(request->Handle);
  pending_.clear();
}

}  // namespace HBPlugin

#include "engine/assets/AssetHandle.h"

#include "engine/assets/AssetRegistry.h"

namespace engine {

const char* AssetStatusName(AssetStatus status) {
  switch (status) {
    case AssetStatus::None: return "None";
    case AssetStatus::Loading: return "Loading";
    case AssetStatus::Succeeded: return "Succeeded";
    case AssetStatus::Failed: return "Failed";
  }
  return "None";
}

namespace detail {

const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

void Subscribe(const std::shared_ptr<AssetRequest>& request, AssetRequest::Callback fn, const Object* owner) {
  if (!request || !fn) return;
  AssetRequest::Subscriber sub;
  sub.Fn = std::move(fn);
  if (owner != nullptr) {
    sub.Owner = owner->LifeToken();
    sub.HasOwner = true;
  }
  switch (request->Status) {
    case AssetStatus::Loading: request->Subscribers.push_back(std::move(sub)); return;
    case AssetStatus::None: return;  // released: nothing will ever come
    case AssetStatus::Succeeded:
    case AssetStatus::Failed:
      // Calling back from inside this call would make completion order depend on whether the
      // caller subscribed early or late; the next pump keeps it one rule.
      if (auto registry = request->Registry.lock()) registry->QueueLateCallback(request, std::move(sub));
      return;
  }
}

}  // namespace detail
}  // namespace engine

#pragma once
// The base of a cloud-save service. The base itself has no cloud: CloudLoad reports at once that
// nothing was loaded. A real service loads its data, writes it into the preference store and
// then calls OnLoadComplete(true).

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace HBPlugin {

class ACloudService : public engine::Component {
 public:
  using OnCloudSaveLoaded = std::function<void(bool bResult)>;

  /// Raised by OnLoadComplete with its result.
  engine::Event<bool> EventOnCloudSaveLoaded;

  /// Base: OnLoadComplete(false) at once, inside the call.
  virtual void CloudLoad();
  /// Raises EventOnCloudSaveLoaded(bResult) when it has subscribers.
  virtual void OnLoadComplete(bool bResult);
};

}  // namespace HBPlugin

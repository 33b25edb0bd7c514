/*
 * Ends a cloud load inside the call itself, reporting failure to the current subscribers.
 */
#include "framework/persistence/ACloudService.h"

namespace HBPlugin {

void ACloudService::CloudLoad() { OnLoadComplete(false); }

void ACloudService::OnLoadComplete(bool bResult) {
  if (EventOnCloudSaveLoaded.HasSubscribers()) EventOnCloudSaveLoaded.Raise(bResult);
}

}  // namespace HBPlugin

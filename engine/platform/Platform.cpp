#include "engine/platform/Platform.h"

#include <mutex>
#include <utility>

namespace engine {
namespace {

// Services are handed out as shared pointers so one replaced mid-call stays alive for the
// caller still using it; the lock only guards the swap itself.
struct Services {
  std::mutex Mutex;
  std::shared_ptr<IHaptics> HapticsService;
  std::shared_ptr<IUrlOpener> UrlOpenerService;
};

Services& Installed() {
  static Services services;
  return services;
}

}  // namespace

std::shared_ptr<IHaptics> Platform::Haptics() {
  Services& services = Installed();
  std::lock_guard lock(services.Mutex);
  if (!services.HapticsService) {
    services.HapticsService = std::make_shared<DesktopHaptics>();
  }
  return services.HapticsService;
}

void Platform::SetHaptics(std::shared_ptr<IHaptics> haptics) {
  Services& services = Installed();
  std::lock_guard lock(services.Mutex);
  services.HapticsService = std::move(haptics);
}

std::shared_ptr<IUrlOpener> Platform::UrlOpener() {
  Services& services = Installed();
  std::lock_guard lock(services.Mutex);
  if (!services.UrlOpenerService) {
    services.UrlOpenerService = std::make_shared<DesktopUrlOpener>();
  }
  return services.UrlOpenerService;
}

void Platform::SetUrlOpener(std::shared_ptr<IUrlOpener> opener) {
  Services& services = Installed();
  std::lock_guard lock(services.Mutex);
  services.UrlOpenerService = std::move(opener);
}

}  // namespace engine

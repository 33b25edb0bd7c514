/*
 * Holds one process-wide set of device services and the data folder behind a single mutex. An
 * accessor builds the desktop implementation when its slot is empty and hands out a shared
 * pointer; a setter swaps the slot, and setting null leaves it empty for the next accessor to
 * fill. Services are constructed under the lock, and a replaced one may be destroyed under it, so
 * neither their constructors nor their destructors may call back into Platform.
 */
#include "engine/platform/Platform.h"

#include <mutex>
#include <utility>

namespace engine {
namespace {

// Services are handed out as shared pointers so one replaced mid-call stays alive for the
// caller still using it; the lock only guards the swap itself.
struct Services {
  // Not recursive: taking it twice on one thread deadlocks. Being declared first, it is destroyed
  // after the services.
  std::mutex Mutex;
  // Returned as it stands, with no default: empty until the application sets it.
  std::filesystem::path DataFolderPath;
  std::shared_ptr<IHaptics> HapticsService;
  std::shared_ptr<IUrlOpener> UrlOpenerService;
  std::shared_ptr<IInAppReview> InAppReviewService;
  std::shared_ptr<IAds> AdsService;
  std::shared_ptr<IAnalytics> AnalyticsService;
  std::shared_ptr<IAttribution> AttributionService;
  std::shared_ptr<INotifications> NotificationsService;
  std::shared_ptr<IConnectivity> ConnectivityService;
  std::shared_ptr<IAppFacts> AppFactsService;
};

// Built on the first call, which the language makes safe across threads, so use during static
// initialisation works. Services still installed are released when the process ends, and their
// destructors run that late.
Services& Installed() {
  static Services services;
  return services;
}

}  // namespace

std::shared_ptr<IHaptics> Platform::Haptics() {
  Services& services = Installed();
  std::lock_guard lock(services.Mutex);
  // Check and creation share one lock, so two threads asking first at the same time get the same
  // object.
  if (!services.HapticsService) {
    services.HapticsService = std::make_shared<DesktopHaptics>();
  }
  return services.HapticsService;
}

void Platform::SetHaptics(std::shared_ptr<IHaptics> haptics) {
  Services& services = Installed();
  std::lock_guard lock(services.Mutex);
  // A caller that fetched the previous service keeps using that one; the new one is seen from the
  // next accessor call on.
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
  // Null builds nothing here; the replacement is made when the opener is next asked for.
  services.UrlOpenerService = std::move(opener);
}

std::shared_ptr<IInAppReview> Platform::InAppReview() {
  Services& services = Installed();
  std::lock_guard lock(services.Mutex);
  if (!services.InAppReviewService) {
    services.InAppReviewService = std::make_shared<DesktopInAppReview>();
  }
  return services.InAppReviewService;
}

void Platform::SetInAppReview(std::shared_ptr<IInAppReview> review) {
  Services& services = Installed();
  std::lock_guard lock(services.Mutex);
  // Operations already handed out by the previous service are shared pointers of their own, so
  // their holders can go on polling them after the swap.
  services.InAppReviewService = std::move(review);
}

std::shared_ptr<IAds> Platform::Ads() {
  Services& services = Installed();
  std::lock_guard lock(services.Mutex);
  if (!services.AdsService) {
    services.AdsService = std::make_shared<DesktopAds>();
  }
  return services.AdsService;
}

void Platform::SetAds(std::shared_ptr<IAds> ads) {
  Services& services = Installed();
  std::lock_guard lock(services.Mutex);
  services.AdsService = std::move(ads);
}

std::shared_ptr<IAnalytics> Platform::Analytics() {
  Services& services = Installed();
  std::lock_guard lock(services.Mutex);
  if (!services.AnalyticsService) {
    services.AnalyticsService = std::make_shared<DesktopAnalytics>();
  }
  return services.AnalyticsService;
}

void Platform::SetAnalytics(std::shared_ptr<IAnalytics> analytics) {
  Services& services = Installed();
  std::lock_guard lock(services.Mutex);
  services.AnalyticsService = std::move(analytics);
}

std::shared_ptr<IAttribution> Platform::Attribution() {
  Services& services = Installed();
  std::lock_guard lock(services.Mutex);
  if (!services.AttributionService) {
    services.AttributionService = std::make_shared<DesktopAttribution>();
  }
  return services.AttributionService;
}

void Platform::SetAttribution(std::shared_ptr<IAttribution> attribution) {
  Services& services = Installed();
  std::lock_guard lock(services.Mutex);
  services.AttributionService = std::move(attribution);
}

std::shared_ptr<INotifications> Platform::Notifications() {
  Services& services = Installed();
  std::lock_guard lock(services.Mutex);
  if (!services.NotificationsService) {
    // Construction does no loading; the service asks for the data folder at its first real call,
    // after this lock has been released.
    services.NotificationsService = std::make_shared<DesktopNotifications>();
  }
  return services.NotificationsService;
}

void Platform::SetNotifications(std::shared_ptr<INotifications> notifications) {
  Services& services = Installed();
  std::lock_guard lock(services.Mutex);
  // If this drops the last reference to a desktop service, its destructor writes unsaved changes
  // right here, with the lock held.
  services.NotificationsService = std::move(notifications);
}

std::shared_ptr<IConnectivity> Platform::Connectivity() {
  Services& services = Installed();
  std::lock_guard lock(services.Mutex);
  if (!services.ConnectivityService) {
    services.ConnectivityService = std::make_shared<DesktopConnectivity>();
  }
  return services.ConnectivityService;
}

void Platform::SetConnectivity(std::shared_ptr<IConnectivity> connectivity) {
  Services& services = Installed();
  std::lock_guard lock(services.Mutex);
  services.ConnectivityService = std::move(connectivity);
}

std::shared_ptr<IAppFacts> Platform::AppFacts() {
  Services& services = Installed();
  std::lock_guard lock(services.Mutex);
  if (!services.AppFactsService) {
    services.AppFactsService = std::make_shared<DesktopAppFacts>();
  }
  return services.AppFactsService;
}

void Platform::SetAppFacts(std::shared_ptr<IAppFacts> facts) {
  Services& services = Installed();
  std::lock_guard lock(services.Mutex);
  services.AppFactsService = std::move(facts);
}

std::filesystem::path Platform::DataFolder() {
  Services& services = Installed();
  std::lock_guard lock(services.Mutex);
  // Returns a copy made under the lock; a reference could be read while another thread sets the
  // folder.
  return services.DataFolderPath;
}

// Set this before the first use of notifications: that service reads the folder once and does not
// follow a later change.
void Platform::SetDataFolder(std::filesystem::path folder) {
  Services& services = Installed();
  std::lock_guard lock(services.Mutex);
  services.DataFolderPath = std::move(folder);
}

}  // namespace engine

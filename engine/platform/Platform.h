#pragma once
// Process-wide access to the device services. Each accessor always returns a usable service:
// the desktop implementation until something else is installed.

#include <filesystem>
#include <memory>

#include "engine/platform/Ads.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/AppFacts.h"
#include "engine/platform/Attribution.h"
#include "engine/platform/Connectivity.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/InAppReview.h"
#include "engine/platform/Notifications.h"
#include "engine/platform/UrlOpener.h"

namespace engine {

class Platform {
 public:
  /// The installed vibration service, never null.
  static std::shared_ptr<IHaptics> Haptics();
  /// Installs a service (tests install a FakeHaptics); null puts a fresh DesktopHaptics back.
  static void SetHaptics(std::shared_ptr<IHaptics> haptics);

  /// The installed address opener, never null.
  static std::shared_ptr<IUrlOpener> UrlOpener();
  /// Installs an opener (tests install a RecordingUrlOpener); null puts a fresh
  /// DesktopUrlOpener back.
  static void SetUrlOpener(std::shared_ptr<IUrlOpener> opener);

  /// The installed store review flow, never null.
  static std::shared_ptr<IInAppReview> InAppReview();
  /// Installs a review service (tests install a FakeInAppReview); null puts a fresh
  /// DesktopInAppReview back.
  static void SetInAppReview(std::shared_ptr<IInAppReview> review);

  /// The installed advertising service, never null.
  static std::shared_ptr<IAds> Ads();
  /// Installs a service (tests install a FakeAds); null puts a fresh DesktopAds back.
  static void SetAds(std::shared_ptr<IAds> ads);

  /// The installed analytics service, never null.
  static std::shared_ptr<IAnalytics> Analytics();
  /// Installs a service (tests install a FakeAnalytics); null puts a fresh DesktopAnalytics
  /// (writing to DataFolder) back.
  static void SetAnalytics(std::shared_ptr<IAnalytics> analytics);

  /// The installed install-attribution service, never null.
  static std::shared_ptr<IAttribution> Attribution();
  /// Installs a service (tests install a FakeAttribution); null puts a fresh DesktopAttribution
  /// back.
  static void SetAttribution(std::shared_ptr<IAttribution> attribution);

  /// The installed local-notification service, never null.
  static std::shared_ptr<INotifications> Notifications();
  /// Installs a service (tests install a FakeNotifications); null puts a fresh
  /// DesktopNotifications (keeping its schedule in DataFolder) back.
  static void SetNotifications(std::shared_ptr<INotifications> notifications);

  /// The installed connectivity check, never null.
  static std::shared_ptr<IConnectivity> Connectivity();
  /// Installs a service (tests install a FakeConnectivity); null puts a fresh
  /// DesktopConnectivity back.
  static void SetConnectivity(std::shared_ptr<IConnectivity> connectivity);

  /// The installed application facts, never null.
  static std::shared_ptr<IAppFacts> AppFacts();
  /// Installs facts (tests install a FakeAppFacts); null puts a fresh DesktopAppFacts back.
  static void SetAppFacts(std::shared_ptr<IAppFacts> facts);

  /// The folder where desktop services keep their files (analytics lines, the notification
  /// schedule); empty until the application sets it, and then those services keep everything in
  /// memory. The application sets the folder it resolved for the preferences.
  static std::filesystem::path DataFolder();
  static void SetDataFolder(std::filesystem::path folder);
};

}  // namespace engine

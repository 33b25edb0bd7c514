#pragma once
// Process-wide access to the device services. Each accessor always returns a usable service:
// the desktop implementation until something else is installed.

#include <memory>

#include "engine/platform/Haptics.h"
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
};

}  // namespace engine

#pragma once
// The advertising package's report of one advertisement: who asked (by placement), what kind,
// whether a connection was known, and how it went. The analytics facade turns it into events.

#include <string>

namespace Advorix {

enum class EAdType : int { REWARDED = 0, INTER = 1, BANNER = 2 };

struct AdInfo {
  /// Availability texts, as the analytics events carry them.
  static constexpr const char* kAvailable = "available";
  static constexpr const char* kWatched = "watched";
  static constexpr const char* kCanceled = "canceled";
  static constexpr const char* kWaited = "waited";
  static constexpr const char* kNotAvailable = "not_available";
  /// The placement of a display error reported while no advertisement was in progress.
  static constexpr const char* kUnknownPlacement = "unknown";

  /// The caller's placement name; it only labels reports and is never sent to the service.
  std::string Placement;
  EAdType AdType = EAdType::REWARDED;
  bool HasInternet = true;
  std::string Availability = kAvailable;

  friend bool operator==(const AdInfo&, const AdInfo&) = default;
};

}  // namespace Advorix

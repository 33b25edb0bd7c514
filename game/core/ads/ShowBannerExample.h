#pragma once
// The package's demonstration of banners: each ToggleBanner shows or hides the banner at the
// bottom centre.

#include "engine/core/Component.h"

namespace Advorix_Demo {

class ShowBannerExample : public engine::Component {
 public:
  bool bBannerIsShown = false;

  /// Without an advertising manager: "AdsManager does not exist!" and nothing changes.
  void ToggleBanner();
};

}  // namespace Advorix_Demo

#pragma once
// The rate-us gate that decides when the review prompt may appear after a battle, the prompt
// itself (the "RateUsPanel" popup, then the store's in-app review), and the links to the terms
// and privacy page. A component on the application instance's object.
//
// Versions are compared as dotted numbers ("1.10" is after "1.9", "1.2.3" after "1.2"): a player
// who liked the game is asked again once the application is newer than the version stored when
// the prompt last appeared.
//
// The prompt's two records have one format each, written (StoreRateUsShown, called by the popup
// as it appears) and read (the gate) only here; the folder's README describes them:
//   "LastRateUsShown"  the local time as "MM/dd/yyyy HH:mm" (no seconds);
//   "LastRatedVersion" the int VersionNumber of the application's version text (1.23 -> 1'023'000).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/time/DateTime.h"

namespace engine {
class Transform;
}

namespace QV {

class QVUtils : public engine::Component {
 public:
  static constexpr const char* kRateTypePref = "RateType";
  static constexpr const char* kLastRateUsShownPref = "LastRateUsShown";
  static constexpr const char* kLastRatedVersionPref = "LastRatedVersion";
  static constexpr const char* kRateUsTemplate = "RateUsPanel";
  static constexpr double kHoursBetweenPrompts = 24.0;

  bool bRateUsShownThisSession = false;

  /// The application's version text: the platform's application facts unless replaced.
  static std::function<std::string()> ApplicationVersion;

  /// Both open the privacy-policy page.
  static bool OnTermsLinkClick();
  static bool OnPrivacyLinkClick();
  /// The prompt after a battle: with an instance, once per run, when the gate allows.
  void RateGame(engine::Transform* Parent);
  /// The gate.
  bool RateUsCanBeShownForThisVersion();
  /// Starts AskUserForReview (the popup's yes answer).
  void InternalRateUs();
  /// Opens the application's page in the store.
  static bool ShowGameStore();

  /// Stores the prompt's records as it appears: the current local time, and the application's
  /// version number when its text reads as one (otherwise the stored version stays).
  static void StoreRateUsShown();
  /// When the prompt last appeared (local); DateTime() when never stored or unreadable.
  static engine::DateTime LastRateUsShown();
  /// The version number stored when the prompt last appeared; 0 when none.
  static int LastRatedVersion();

  /// "1.10.2" -> 1'010'002: up to three dotted parts of 0..999 (missing parts count 0); none for
  /// text that is not such a number (a suffix after the numbers, such as "-beta", is ignored).
  static std::optional<int> VersionNumber(std::string_view Version);

 private:
  engine::Routine PopupRoutine(engine::Ref<engine::Object> Parent);
  engine::Routine AskUserForReview();
};

}  // namespace QV

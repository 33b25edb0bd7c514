/*
 * Decides whether a player may be asked to rate the game, shows the popup and runs the store's
 * in-app review. RateGame consults the gate, then a routine loads and instantiates the popup;
 * InternalRateUs starts a separate routine that talks to the store. The gate reads back the
 * records StoreRateUsShown writes and shares the session flag with RateGame, so some refusals hold
 * for the rest of the run.
 */
#include "game/core/app/QVUtils.h"

#include <charconv>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"
#include "framework/persistence/Persistence.h"
#include "framework/utils/Utils.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/profile/ProfileConfig.h"
#include "game/core/profile/Stats.h"

namespace QV {

std::function<std::string()> QVUtils::ApplicationVersion = [] { return engine::Platform::AppFacts()->Version(); };

bool QVUtils::OnTermsLinkClick() { return HBPlugin::Utils::OpenTermsAndPrivacyUrl(); }

bool QVUtils::OnPrivacyLinkClick() { return HBPlugin::Utils::OpenTermsAndPrivacyUrl(); }

bool QVUtils::ShowGameStore() { return HBPlugin::Utils::OpenGameStoreUrl(); }

void QVUtils::RateGame(engine::Transform* Parent) {
  if (!QVGameInstance::Exist() || bRateUsShownThisSession) return;
  if (!RateUsCanBeShownForThisVersion()) return;
  // Set before the routine starts, so a second call while the template is still loading cannot
  // open another popup. It stays set even when the template turns out to be missing.
  bRateUsShownThisSession = true;
  engine::Log::Info("Rate Us called", this);
  engine::Ref<engine::Object> parent;
  if (Parent != nullptr) parent = engine::Ref<engine::Object>(&Parent->Owner());
  StartRoutine(PopupRoutine(parent));
}

// Refusals come in two kinds. Too few battles or too little time leave the session flag alone, so
// a later battle in the same run may still pass; a dislike, or a like without a newer version,
// sets it and ends the checks for this run.
bool QVUtils::RateUsCanBeShownForThisVersion() {
  if (QVGameInstance::GetStat(Stats::TotalBattles) <
      static_cast<float>(ProfileConfig::Current().RateUsCanBeShownBattles())) {
    return false;
  }
  const std::string rateType = engine::Prefs::GetString(kRateTypePref, "UNSURE");
  if (rateType == "DISLIKE") {
    bRateUsShownThisSession = true;
    return false;
  }
  // A prompt shown at 20:00 still blocks at 19:00 the next day (23 hours). A clock set back gives
  // negative hours, which block as well.
  if ((engine::WallClock::LocalNow() - LastRateUsShown()).TotalHours() < kHoursBetweenPrompts) return false;
  if (rateType != "LIKE") return true;
  const std::optional<int> current = VersionNumber(ApplicationVersion());
  // With 1.9 stored as 1'009'000, running 1.10 gives 1'010'000 and asks again; an unreadable
  // version does not.
  if (current && *current >= 1 && *current > LastRatedVersion()) return true;
  bRateUsShownThisSession = true;
  return false;
}

void QVUtils::StoreRateUsShown() {
  const std::optional<int> version = VersionNumber(ApplicationVersion());
  if (version && *version >= 1) engine::Prefs::SetInt(kLastRatedVersionPref, *version);
  HBPlugin::Persistence::SaveTimeToPersist(kLastRateUsShownPref, engine::WallClock::LocalNow(), false);
}

engine::DateTime QVUtils::LastRateUsShown() {
  return HBPlugin::Persistence::GetTimeFromPersistByKey(kLastRateUsShownPref, false);
}

int QVUtils::LastRatedVersion() { return engine::Prefs::GetInt(kLastRatedVersionPref, 0); }

std::optional<int> QVUtils::VersionNumber(std::string_view Version) {
  int parts[3] = {0, 0, 0};
  size_t at = 0;
  for (int index = 0; index < 3; ++index) {
    const char* first = Version.data() + at;
    const char* last = Version.data() + Version.size();
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Text without a leading digit fails here, and so does a trailing dot: "1." is rejected as a
    // whole. The limit of 999 keeps the parts from overlapping in the sum, whose maximum of
    // 999'999'999 fits an int.
    if (error != std::errc() || value < 0 || value > 999) return std::nullopt;
    parts[index] = value;
    at = static_cast<size_t>(end - Version.data());
    if (at >= Version.size() || Version[at] != '.') break;
    ++at;
  }
  return parts[0] * 1'000'000 + parts[1] * 1'000 + parts[2];
}

void QVUtils::InternalRateUs() { StartRoutine(AskUserForReview()); }

engine::Routine QVUtils::PopupRoutine(engine::Ref<engine::Object> Parent) {
  engine::AssetRegistry& assets = engine::AssetRegistry::Of(GetWorld());
  auto handle = assets.LoadAsync<engine::Template>(kRateUsTemplate);
  while (!handle.IsDone()) co_await engine::NextFrame{};
  const engine::Template* popup = handle.Result();
  if (popup == nullptr) {
    // The rate-us popup belongs to the lobby's screens, which register its template.
    engine::Log::Info("QVUtils: no rate-us popup template '" + std::string(kRateUsTemplate) + "'; nothing is shown",
                      this);
    co_return;
  }
  // Null when no parent was given; the popup is then instantiated without one.
  auto* parent = dynamic_cast<engine::GameObject*>(Parent.Get());
  assets.Instantiate(*popup, parent);
}

engine::Routine QVUtils::AskUserForReview() {
  std::shared_ptr<engine::IInAppReview> review = engine::Platform::InAppReview();
  std::shared_ptr<engine::ReviewOperation> request = review->RequestReviewFlow();
  while (!request->IsDone()) co_await engine::NextFrame{};
  if (request->Error() != engine::ReviewErrorCode::NoError) {
    engine::Log::Error("QVUtils: review request failed: " + engine::ReviewErrorCodeName(request->Error()), this);
    co_return;
  }
  std::shared_ptr<engine::ReviewOperation> launch = review->LaunchReviewFlow(request->Info());
  while (!launch->IsDone()) co_await engine::NextFrame{};
  if (launch->Error() != engine::ReviewErrorCode::NoError) {
    engine::Log::Error("QVUtils: review launch failed: " + engine::ReviewErrorCodeName(launch->Error()), this);
  }
}

}  // namespace QV

#pragma once
// The application's first scene: the application instance with its components and the advertising
// and analytics managers (each made once, kept across scene loads), the progress bar, the terms panel and the transition overlay, wired as the
// editor wired them. Paths a person (or the UI driver) presses:
//   "LoadingCanvas/TermsPanel/AcceptButton", ".../TermsButton", ".../PrivacyButton".

namespace engine {
class World;
}

namespace QV {

inline constexpr const char* kLoadingScene = "Loading";

/// Registers the loading scene's builder under kLoadingScene. Without the registry the instance
/// carries no configuration registry (tests that install their own answers).
void RegisterLoadingScene(engine::World& world, bool bWithRegistry = true);
/// Makes the application instance's object with its components, unless an instance exists; with
/// the registry, its content starts loading at once (the instance waits for it).
void CreateGameInstance(bool bWithRegistry = true);
/// Makes the advertising manager's object ("AdsManager") and the analytics manager's object
/// ("AnalyticsManager", with its metrics and attribution components), each unless one exists.
/// Both are kept across scene loads and start their services (engine::Platform) when they wake;
/// the analytics manager reports the advertising manager's events.
void CreatePlatformManagers();

}  // namespace QV

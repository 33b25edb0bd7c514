#pragma once
// The "Lobby" scene and the templates its hub spawns.
//
// Paths a script or test presses (all under "LobbyCanvas"):
//   Hub/Bottom/PlayButton, Hub/Bottom/ModeButton, Hub/CurrencyBar/ShopButton,
//   Hub/TopBar/UserPanel/NameField, Hub/Boxes/Slot<i> and Hub/Boxes/Slot<i>/AdButton,
//   PreviewTouch (the mech preview), MatchSearch/Window/CancelButton,
//   LootboxPanel/Window/<UnlockButton|OpenButton|OpenForHardButton|SpeedupContainer/SpeedupButton|CloseButton>,
//   Hub/Panels/OpenedBoxPanel/<CollectButton|AdButton|Chest>, Hub/Panels/InfoPanel (the notices).

namespace engine {
class AssetRegistry;
class World;
}  // namespace engine

namespace QV {

inline constexpr const char* kLobbyScene = "Lobby";

/// Registers the lobby's templates (the notices, the opened-box, new-reward and shop box panels,
/// and the rate-us popup) once per registry.
void RegisterLobbyTemplates(engine::AssetRegistry& registry);
/// Registers the "Lobby" scene builder and the templates.
void RegisterLobbyScene(engine::World& world);
/// Builds the lobby into the current world (what the scene builder runs).
void BuildLobbyScene();

}  // namespace QV

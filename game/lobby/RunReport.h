#pragma once
// What a headless run leaves behind, for `quorvel --report FILE` and the scripted runs that check
// a journey through the screens: gathered from the live game at the end of the run.
//
//   {
//     "Scene": "Lobby",
//     "Panels": ["LobbyCanvas/LootboxPanel", ...],          shown panels and popups, by path
//     "CurrencyBar": {"Soft": "1250", "Hard": "12"},          what the lobby's bar shows (lobby only)
//     "Inventory": {...},                                     the player's items as they are saved
//     "BoxSlots": [{"Slot": 0, "UID": "SUPPLY_Box", "State": "OPENING", "TimeLeft": 14400},
//                  {"Slot": 1, "UID": null}],
//     "Tasks": [...],                                         the day's tasks as they are saved
//     "Wardrobe": {"Path": "LobbyCanvas/Wardrobe", "Shown": false, "Opened": false,
//                  "Preview": {...}, "PreviewIsOwnMech": true},  the preview mech's record (lobby only)
//     "RecordKeys": ["HeadlessRuns", "Inventory_cr", ...],    every stored preference key
//     "Records": {"Inventory": {...}, ...},                   each "_cr" record, decoded
//     "UndecodableRecords": ["Broken_cr"]                     records the key does not open
//   }
//
// Without a game instance (a sandbox run) the game's parts are null. Gathering changes nothing:
// records are decoded without the backups and log lines of the game's own reads.

#include "engine/json/Json.h"

namespace engine {
class World;
}

namespace QV {

engine::Json GatherRunReport(engine::World& world);

}  // namespace QV

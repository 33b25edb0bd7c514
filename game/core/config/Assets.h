#pragma once
// The game's sprite loader: item icons and other pictures by a type folder and a name. A manager
// that survives scene loads; loading itself needs no instance.

#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Sprite.h"
#include "framework/managers/AManager.h"

namespace QV {

class Assets : public HBPlugin::AManager<Assets> {
 public:
  /// Receives the sprite, or null when the load did not succeed.
  using SpriteCallback = std::function<void(std::shared_ptr<const engine::Sprite>)>;

  bool DontDOnLoad() const override { return true; }

  /// The address of a sprite: ItemType + "/" + SpriteName + ".png" ("Resource/SOFT.png").
  static std::string SpriteAddress(const std::string& ItemType, const std::string& SpriteName);

  /// Starts loading the sprite at SpriteAddress through the current world's asset registry. On a
  /// later frame the callback receives it; a failed load logs the warning "Cannot find sprite! "
  /// with the load's error and the callback receives null, as it does for any other ending. A
  /// missing callback is skipped; with an `Owner`, the callback is skipped once the owner is
  /// destroyed. The loader keeps no reference: the sprite lives as long as the callback's copy.
  static void LoadSpriteByName(const std::string& ItemType, const std::string& SpriteName, SpriteCallback Callback,
                               const engine::Object* Owner = nullptr);
};

}  // namespace QV

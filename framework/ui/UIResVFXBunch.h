#pragma once
// A burst of flying reward icons taken from the object pool (tag "UIResVFX"): up to twelve icons
// start at one point of the bunch, scatter and fly one after another into a destination. The last
// icon to land removes the bunch.

#include <glm/vec3.hpp>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace HBPlugin {

struct Item;

class UIResVFXBunch : public engine::Component {
 public:
  /// The pool the icons come from.
  static constexpr const char* kPoolTag = "UIResVFX";
  /// Most icons in one bunch.
  static constexpr int kMaxIcons = 12;
  /// Icons of a bunch without an item.
  static constexpr int kIconsWithoutItem = 10;
  /// The icon's sprite without an item.
  static constexpr const char* kDefaultSprite = "Resource/SOFT.png";

  /// Launches the icons of `item` (none for an amount of 0 or less; soft currency without an
  /// item) from `startPosLocal` in the bunch's space, each scaled to `scale`, towards
  /// `destination`. When the pool cannot hand out that many, the icons it gave are launched and
  /// the last of them still removes the bunch.
  void Init(const Item* item, engine::GameObject* destination, const glm::vec3& startPosLocal, float scale);

  /// How many icons an item launches: its amount capped at kMaxIcons, 0 for an amount of 0 or
  /// less, kIconsWithoutItem without an item.
  static int IconCount(const Item* item);
  /// The icon sprite of an item: "<Type>/<UID>.png", or kDefaultSprite without an item.
  static std::string SpriteAddress(const Item* item);
  /// Loads the sprite at `address` and puts it on `image` when the load succeeds; a failed load
  /// leaves the image's sprite as it was. The load's reference is given back once it is done.
  static void LoadIconSprite(engine::Image* image, std::string_view address);
};

}  // namespace HBPlugin

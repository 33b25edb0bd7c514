#pragma once
// The mech's total stats (health and damage summed over its parts), shown on the lobby under the
// mech and, while the wardrobe is open, in the wardrobe's stats place. Damage is stored negative;
// it is shown as a positive number.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Davud {
class Mech;
}

namespace QV {

class UIDavudStats : public engine::Component {
 public:
  static constexpr float kShowSeconds = 0.4f;
  static constexpr float kHideSeconds = 0.3f;
  /// How far below the turntable's screen point the view is first placed.
  static constexpr float kBelowTurntable = 10.0f;

  engine::Ref<engine::Text> HPText;
  engine::Ref<engine::Text> DMGText;
  /// The hint to tap the mech, shown outside the wardrobe.
  engine::Ref<engine::GameObject> TapToModify;
  /// The stats' place inside the wardrobe.
  engine::Ref<engine::GameObject> WardrobeStatsT;
  /// The part that moves between the view and the wardrobe.
  engine::Ref<engine::GameObject> StatsTransform;
  engine::Ref<Davud::Mech> Mech;
  bool bInit = false;

  /// Keeps the mech and shows its summed "HP" and "DMG"; the first call places the view under
  /// the mech's turntable point on screen (through the main camera, when there is one). A null
  /// mech leaves the labels as they are.
  void UpdateDavudStats(Davud::Mech* ActiveMech);
  /// The stats move into the wardrobe (keeping their place on screen, then gliding home in 0.4 s);
  /// the tap hint hides.
  void Show();
  /// The stats move back under the view (gliding home in 0.3 s), then the tap hint shows.
  void Hide();

 private:
  /// Parents the stats part under `parent`, keeping its place on screen, and glides it home.
  void MoveTo(engine::GameObject& parent, float seconds, bool bHintAfter);
  void PlaceUnder(const engine::GameObject& Turntable);
};

}  // namespace QV

#pragma once
// A resource reward flying into the currency bar: up to twelve icons, each carrying an equal
// share, scatter from the start point, fly in an arc to the destination and add their share to
// the bar as they land; the last one sets the bar to the stored amount. The component's object
// removes itself when the last icon has landed.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/items/Item.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace QV {

class UILobbyRess;

class ResVFX : public engine::Component {
 public:
  static constexpr int kMaxIcons = 12;
  static constexpr float kIconDelay = 0.08f;
  static constexpr float kScatterSeconds = 0.35f;
  static constexpr float kFlightSeconds = 0.6f;

  engine::Ref<engine::GameObject> Destination;
  engine::Ref<engine::Text> DestText;
  engine::Ref<QV::UILobbyRess> UILobbyRess;
  HBPlugin::Item Item;
  int32_t Delta = 0;
  int32_t VFXAmount = 0;
  bool bDoPunchScale = false;
  /// The icons still flying.
  std::vector<engine::Ref<engine::GameObject>> Icons;

  void Init(const HBPlugin::Item& ItemToFly, engine::GameObject* Dest, QV::UILobbyRess* Bar);

 private:
  void Launch(engine::GameObject& icon, int index);
  void Land(int index);
  int landed_ = 0;
};

}  // namespace QV

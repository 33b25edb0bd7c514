#include "engine/physics2d/LayerMask.h"

#include <array>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

// 7 and 12 are fixed by the battle: pawns push each other on 7, pickups lie on 12, and the
// opponents' perception looks them up by the names "Movable" and "Pickup", so those names must
// sit on exactly those numbers.
constexpr std::array<std::string_view, LayerMask::kLayerCount> kLayerNames = [] {
  std::array<std::string_view, LayerMask::kLayerCount> names{};
  names[0] = "Default";
  names[2] = "Ignore Raycast";
  names[5] = "UI";
  names[6] = "Obstacle";
  names[7] = "Movable";
  names[8] = "Health";
  names[12] = "Pickup";
  return names;
}();

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  for (int layer = 0; layer < kLayerCount; ++layer) {
    if (kLayerNames[static_cast<size_t>(layer)] == name) return layer;
  }
  return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return kLayerNames[static_cast<size_t>(layer)];
}

LayerMask LayerMask::MaskOfNames(std::initializer_list<std::string_view> names) {
  LayerMask mask;
  for (std::string_view name : names) {
    const int layer = NameToLayer(name);
    if (layer < 0) {
      Log::Warning("LayerMask: no layer is named '" + std::string(name) + "'");
      continue;
    }
    mask = mask | Of(layer);
  }
  return mask;
}

}  // namespace engine

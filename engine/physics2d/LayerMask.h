#pragma once
// Collision layers by number and by name, and masks of layers.
//
// The project's layer table (fixed; see engine/physics2d/README.md):
//    0 Default   2 Ignore Raycast   5 UI   6 Obstacle   7 Movable   8 Health   12 Pickup
// Every other number up to 31 exists without a name.

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine {

/// A set of layers as bits: layer n is bit n. Layers outside 0..31 are in no mask.
struct LayerMask {
  static constexpr int kLayerCount = 32;

  uint32_t Value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(uint32_t value) : Value(value) {}

  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < kLayerCount && (Value & (uint32_t{1} << layer)) != 0;
  }
  friend constexpr LayerMask operator|(LayerMask a, LayerMask b) { return LayerMask(a.Value | b.Value); }
  friend constexpr LayerMask operator&(LayerMask a, LayerMask b) { return LayerMask(a.Value & b.Value); }
  friend constexpr LayerMask operator~(LayerMask a) { return LayerMask(~a.Value); }
  friend constexpr bool operator==(LayerMask a, LayerMask b) = default;

  /// The mask of one layer number; empty for a number outside 0..31.
  static constexpr LayerMask Of(int layer) {
    return layer >= 0 && layer < kLayerCount ? LayerMask(uint32_t{1} << layer) : LayerMask();
  }
  /// The number of a named layer, or -1 when no layer has that name (names are case-sensitive).
  static int NameToLayer(std::string_view name);
  /// The name of a layer, or an empty string for an unnamed or out-of-range number.
  static std::string_view LayerToName(int layer);
  /// The mask of the named layers. An unknown name adds nothing and logs a warning.
  template <class... Names>
  static LayerMask GetMask(const Names&... names) {
    return MaskOfNames({std::string_view(names)...});
  }

 private:
  static LayerMask MaskOfNames(std::initializer_list<std::string_view> names);
};

}  // namespace engine

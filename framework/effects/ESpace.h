#pragma once
// Which axes a turn is measured about: the object's own (Self) or the world's.

namespace HBPlugin {

/// Stored as integers in content files: World 0, Self 1.
enum class ESpace : int {
  World = 0,
  Self = 1,
};

}  // namespace HBPlugin

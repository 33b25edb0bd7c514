#pragma once
// A pool as a scene describes it: which templates, how many objects made in advance, and what
// to do when every object is handed out.

#include <string>
#include <vector>

#include "engine/assets/Template.h"

namespace HBPlugin {

enum class ResizePolicy : int {
  /// Hand out nothing once every object is out.
  LIMIT = 0,
  /// Take back the object handed out most recently and hand it out again.
  REUSE = 1,
  /// Make one more object.
  GROW = 2,
};

/// Name of the policy, for log lines.
const char* ResizePolicyName(ResizePolicy policy);

struct Pool {
  std::string Tag;
  /// Used in turn, starting with the first. An entry with an address and no builder is made from
  /// the template registered at that address. The first one's root must carry a PoolObject.
  std::vector<engine::Template> Prefabs;
  /// Objects made when the pool is built.
  int Size = 0;
  ResizePolicy Resize = ResizePolicy::LIMIT;
};

}  // namespace HBPlugin

/*
 * Builds a clip and hands it out as shared and const; values are stored as given, and Animator
 * bounds the length when reading it.
 */
#include "engine/animation/AnimationClip.h"

#include <utility>

namespace engine {

std::shared_ptr<const AnimationClip> AnimationClip::Make(std::string name, float length, bool loop,
                                                         std::vector<AnimationEvent> events) {
  auto clip = std::make_shared<AnimationClip>();
  clip->Name = std::move(name);
  clip->Length = length;
  clip->Loop = loop;
  clip->Events = std::move(events);
  return clip;
}

}  // namespace engine

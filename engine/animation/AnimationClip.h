#pragma once
// An animation as the headless engine knows it: a name, a length and the events authored on its
// timeline. The curves themselves are the renderer's business.

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// A call to a named handler at a point of a clip, with the values authored for it.
struct AnimationEvent {
  AnimationEvent() = default;
  AnimationEvent(float time, std::string functionName, float floatParameter = 0.0f, int intParameter = 0,
                 std::string stringParameter = {})
      : Time(time),
        FunctionName(std::move(functionName)),
        FloatParameter(floatParameter),
        IntParameter(intParameter),
        StringParameter(std::move(stringParameter)) {}

  /// Seconds into the clip; kept within [0, length] when it fires.
  float Time = 0.0f;
  std::string FunctionName;
  float FloatParameter = 0.0f;
  int IntParameter = 0;
  std::string StringParameter;
};

struct AnimationClip {
  std::string Name;
  /// Seconds; a clip of length 0 plays as one instant.
  float Length = 1.0f;
  bool Loop = false;
  std::vector<AnimationEvent> Events;

  static std::shared_ptr<const AnimationClip> Make(std::string name, float length, bool loop = false,
                                                   std::vector<AnimationEvent> events = {});
};

}  // namespace engine

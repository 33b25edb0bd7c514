#pragma once
// The state machine an Animator runs, authored in code as the editor's controllers were: typed
// parameters with defaults, states that each play a clip, and transitions between them guarded by
// parameter conditions and, optionally, an exit time. One layer. Shared (read-only) by every
// animator that uses it.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string Name;
  AnimatorParameterType Type = AnimatorParameterType::Bool;
  /// The starting value: a bool or trigger is set when it is not 0.
  float Default = 0.0f;
};

enum class AnimatorConditionMode {
  If,        // bool or trigger set
  IfNot,     // bool not set
  Greater,   // float or int above the threshold
  Less,      // float or int below it
  Equals,    // int equal to it
  NotEqual,  // int different from it
};

struct AnimatorCondition {
  AnimatorCondition() = default;
  AnimatorCondition(std::string parameter, AnimatorConditionMode mode, float threshold = 0.0f)
      : Parameter(std::move(parameter)), Mode(mode), Threshold(threshold) {}

  std::string Parameter;
  AnimatorConditionMode Mode = AnimatorConditionMode::If;
  float Threshold = 0.0f;
};

struct AnimatorState {
  std::string Name;
  /// No clip: an empty state one second long.
  std::shared_ptr<const AnimationClip> Clip;
  float Speed = 1.0f;
};

/// Taken when every condition holds and, with an exit time, once the state's normalised time has
/// reached ExitTime. A transition with neither a condition nor an exit time is never taken. The
/// switch is immediate (no cross-fade); the triggers it tested are consumed.
struct AnimatorTransition {
  /// The state it leaves; empty for "any state" (checked before the others).
  std::string From;
  std::string To;
  std::vector<AnimatorCondition> Conditions;
  bool HasExitTime = false;
  float ExitTime = 1.0f;
  /// Only for "any state" transitions: whether one may restart the state it leads to.
  bool CanTransitionToSelf = false;
};

class AnimatorController {
 public:
  std::string Name;
  std::vector<AnimatorParameter> Parameters;
  std::vector<AnimatorState> States;
  std::vector<AnimatorTransition> Transitions;
  /// The state entered first; the first state when empty.
  std::string DefaultState;

  AnimatorController& AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0.0f);
  AnimatorController& AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1.0f);
  AnimatorController& AddTransition(std::string from, std::string to, std::vector<AnimatorCondition> conditions,
                                    bool hasExitTime = false, float exitTime = 1.0f);

  /// Index into States, or -1.
  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;
  /// The index of the default state, -1 without states.
  int DefaultStateIndex() const;

  /// False, with `error` naming the first problem, for duplicate names, a transition naming an
  /// unknown state or parameter, or a default state that does not exist.
  bool Validate(std::string& error) const;
};

}  // namespace engine

/*
 * Builds the state graph through chained calls that append to the controller's vectors, and finds
 * entries by a linear scan over their names. The Add calls check nothing, so a transition may be
 * added before the states it names; Validate checks all the references once the graph is complete.
 * An index from the Find methods is a position in its vector, so it stops being right if the
 * vector is reordered or an earlier element is removed.
 */
#include "engine/animation/AnimatorController.h"

#include <set>
#include <utility>

namespace engine {

AnimatorController& AnimatorController::AddParameter(std::string name, AnimatorParameterType type, float defaultValue) {
  Parameters.push_back({std::move(name), type, defaultValue});
  return *this;
}

AnimatorController& AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip,
                                                 float speed) {
  States.push_back({std::move(name), std::move(clip), speed});
  return *this;
}

AnimatorController& AnimatorController::AddTransition(std::string from, std::string to,
                                                      std::vector<AnimatorCondition> conditions, bool hasExitTime,
                                                      float exitTime) {
  AnimatorTransition t;
  t.From = std::move(from);
  t.To = std::move(to);
  t.Conditions = std::move(conditions);
  t.HasExitTime = hasExitTime;
  t.ExitTime = exitTime;
  Transitions.push_back(std::move(t));
  return *this;
}

// With two states of one name the first added wins and the second can't be reached by name, which
// is why Validate rejects duplicates.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < States.size(); ++i) {
    if (States[i].Name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < Parameters.size(); ++i) {
    if (Parameters[i].Name == name) return static_cast<int>(i);
  }
  return -1;
}

// With states Idle and Run, an empty DefaultState gives 0, "Run" gives 1 and "Jump" gives -1, so
// -1 can also mean an unknown name.
int AnimatorController::DefaultStateIndex() const {
  if (States.empty()) return -1;
  if (DefaultState.empty()) return 0;
  return FindState(DefaultState);
}

// Stops at the first problem and leaves `error` untouched on success, so go by the return value.
bool AnimatorController::Validate(std::string& error) const {
  std::set<std::string, std::less<>> names;
  for (const AnimatorState& s : States) {
    if (!names.insert(s.Name).second) {
      error = "state '" + s.Name + "' is declared twice";
      return false;
    }
  }
  // Cleared so that a parameter may share its name with a state.
  names.clear();
  for (const AnimatorParameter& p : Parameters) {
    if (!names.insert(p.Name).second) {
      error = "parameter '" + p.Name + "' is declared twice";
      return false;
    }
  }
  if (!DefaultState.empty() && FindState(DefaultState) < 0) {
    error = "default state '" + DefaultState + "' does not exist";
    return false;
  }
  for (const AnimatorTransition& t : Transitions) {
    if (!t.From.empty() && FindState(t.From) < 0) {
      error = "transition from unknown state '" + t.From + "'";
      return false;
    }
    // Unlike From, an empty To has no special meaning and is looked up like any other name.
    if (FindState(t.To) < 0) {
      error = "transition to unknown state '" + t.To + "'";
      return false;
    }
    for (const AnimatorCondition& c : t.Conditions) {
      if (FindParameter(c.Parameter) < 0) {
        error = "transition to '" + t.To + "' tests unknown parameter '" + c.Parameter + "'";
        return false;
      }
    }
  }
  return true;
}

}  // namespace engine

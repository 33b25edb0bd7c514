#pragma once
// The kill-streak banner: on every kill it looks at the killer's current streak; from two quick
// kills on it adds a streak line to the feed for anyone, and for the human player also pops the
// banner text and plays the streak's voice.

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"

namespace engine {
class Text;
}

namespace QV {

class CombatState;
class CombatUI;

class KillStreak : public engine::Component {
 public:
  /// The localised text of a streak of n is this key followed by n ("SID_KILL_STREAK_2").
  static constexpr const char* kStreakSidPrefix = "SID_KILL_STREAK_";

  engine::AnimationCurve ScaleAnimation;
  engine::AnimationCurve MoveAnimation;
  float Duration = 2.0f;
  engine::Ref<engine::Text> ExclamationText;
  std::vector<glm::vec4> StreakColors;
  std::vector<std::string> ExclamationsSounds{"VoiceDoublekill", "VoiceTriplekill", "VoiceMultikill",
                                              "VoiceUnstoppable"};
  /// The root whose feed takes the streak lines.
  engine::Ref<CombatUI> Root;

  KillStreak();

  /// Looks at the killer's streak in the battle's state; nothing without a state or below 2.
  void TrySetNewStreak(const CombatState* CState, int KillerID);
  /// The colour of a streak of that length: the last colour for streaks beyond the list, white
  /// without colours.
  glm::vec4 GetStreakColor(int Streak) const;
  void SetExclamation(const std::string& Text, const glm::vec4& Colour);
  /// Plays the voice of a streak of that length (nothing with fewer than two voices).
  void PlaySound(int StreakNum);
  /// The voice a streak of that length plays; empty when none would play.
  static std::string_view SoundFor(const std::vector<std::string>& Sounds, int StreakNum);
};

}  // namespace QV

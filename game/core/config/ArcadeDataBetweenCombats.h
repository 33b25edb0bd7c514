#pragma once
// What the player carries from one arcade stage to the next: level, experience, skills and health.
// Memory only: the arcade fills it when the player moves on and applies it at the next stage's
// start; the lobby clears it.

#include <string>
#include <vector>

namespace QV {

struct ArcadeDataBetweenCombats {
  /// Every skill UID the player took, once per time taken.
  std::vector<std::string> SelectedSkills;
  /// Pawn level.
  int CurrentLevel = 0;
  /// Experience within the level track.
  int XPAmount = 0;
  /// Skill choices not made yet.
  int UnselectedSkills = 0;
  /// Share of maximum health, 0 to 1.
  float HPPercent = 0.0f;

  /// A carry-over of a living pawn: HPPercent above 0.
  bool IsValid() const { return HPPercent > 0.0f; }

  template <class V>
  void Fields(V& v) {
    v("SelectedSkills", SelectedSkills);
    v("CurrentLevel", CurrentLevel);
    v("XPAmount", XPAmount);
    v("UnselectedSkills", UnselectedSkills);
    v("HPPercent", HPPercent);
  }
};

}  // namespace QV

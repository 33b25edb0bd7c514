#pragma once
// One effect record of the effect catalogue: a kind (`ImplUID`) and its numbers and texts. The
// battle builds the kind's behaviour from it; the record itself is shared and never changed.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace QV {

struct FEffect {
  std::string UID;
  /// The effect kind: one of KnownKinds (exact, case-sensitive).
  std::string ImplUID;
  /// Also acts once per effect tick (every second) while it lasts.
  bool bTicking = false;
  /// Seconds it lasts; 0 or less: it acts once and is not kept (a lasting kind is then never undone).
  float Duration = 0.0f;
  /// A pawn carries at most one of this UID; applying it again adds `Duration` to the one carried.
  bool bUnique = false;
  /// Numbers whose meaning depends on the kind (the kinds read the first one or two).
  std::vector<float> FVals;
  /// Texts whose meaning depends on the kind.
  std::vector<std::string> SVals;

  /// The fourteen kinds the battle runs.
  static constexpr std::array<std::string_view, 14> KnownKinds = {
      "DELTA_HP", "SPEED_MF",     "RANGE_MF", "DMG_MF", "MAXHP_MF",     "RELOAD_MF",    "INSTANT_RELOADING",
      "ADD_LIFE", "ANIM_TRIGGER", "ARMOR_MF", "ADD_XP", "SPAWN_OBJECT", "INVISIBILITY", "ADD_SKILL"};
  static bool IsKnownKind(std::string_view Kind);
  /// What is wrong with a record for the battle (no UID, an unknown kind, a value that is not
  /// finite, a multiplier of 0 that could not be undone, missing values); empty when nothing.
  static std::string Check(const FEffect& Effect);

  friend bool operator==(const FEffect&, const FEffect&) = default;

  template <class V>
  void Fields(V& v) {
    v("UID", UID);
    v("ImplUID", ImplUID);
    v("bTicking", bTicking);
    v("Duration", Duration);
    v("bUnique", bUnique);
    v("FVals", FVals);
    v("SVals", SVals);
  }
};

}  // namespace QV

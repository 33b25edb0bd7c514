#pragma once
// The player's position in the arcade campaign, saved with the profile as an encrypted record
// whose JSON holds exactly the three indices. A won stage advances it; entering the lobby settles
// it (an unfinished chapter starts again, a finished one gives way to the next chapter or
// difficulty).

#include <optional>
#include <string>

namespace QV {

class ArcadeProgress {
 public:
  /// Preference key of the record.
  static constexpr const char* SaveFileKey = "ArcadeProgressSaveKey";

  /// What the settlement on entering the lobby did (OnLobbyLoad's result).
  enum ESettlement : int {
    /// The chapter starts again from its first stage.
    RESTART_CHAPTER = 0,
    /// A new chapter of the same difficulty.
    NEW_CHAPTER = 1,
    /// The first chapter of the next difficulty.
    NEW_DIFFICULTY = 2,
    /// Every difficulty is complete; the indices point past the last difficulty.
    ALL_COMPLETE = 3,
  };

  int DifficultyIndex = 0;
  int ChapterIndex = 0;
  int CombatIndex = 0;

  /// A win moves to the next stage; a loss goes back to the chapter's first stage.
  void OnCombatResult(bool bWin);

  /// Stages are left in the current chapter at or after CombatIndex; false without a registry,
  /// its arcade, the chapter or its stages.
  bool HasCombats() const;
  /// Chapters are left in the current difficulty at or after ChapterIndex; false without a
  /// registry, its arcade or the difficulty.
  bool HasChapters() const;
  /// Difficulties are left at or after DifficultyIndex; false without a registry or its arcade.
  bool HasDifficulties() const;

  /// The next chapter's first stage.
  void NextChapter();
  /// The next difficulty's first chapter and stage.
  void NextArcade();

  /// The settlement on entering the lobby (an ESettlement value). Also mends a damaged position
  /// (negative indices count as 0), keeps a finished campaign at (difficulties, 0, 0) instead of
  /// counting further on every visit, and without a registry or arcade only restarts the stage
  /// index (logged), since nothing else can be known.
  int OnLobbyLoad();

  /// Stores the record under SaveFileKey.
  void Save() const;
  /// The stored record; none when nothing (readable) is stored.
  static std::optional<ArcadeProgress> Load();

  friend bool operator==(const ArcadeProgress&, const ArcadeProgress&) = default;

  template <class V>
  void Fields(V& v) {
    v("DifficultyIndex", DifficultyIndex);
    v("ChapterIndex", ChapterIndex);
    v("CombatIndex", CombatIndex);
  }
};

}  // namespace QV

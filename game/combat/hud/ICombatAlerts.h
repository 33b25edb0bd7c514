#pragma once
// What the battle shows over the field besides the main HUD: the human player's danger alert
// while outside the safe area, and the emoji a pawn shows. The in-battle screens implement it;
// until they are installed, and in headless runs and tests, a stand-in records every call.

#include <cstddef>
#include <vector>

namespace QV {

class ICombatAlerts {
 public:
  virtual ~ICombatAlerts() = default;
  /// The human player's danger alert on or off (never asked for an opponent).
  virtual void ShowDangerAlert(bool bShow) = 0;
  /// An emoji of that kind (EEmojiType) shown above the pawn of that player.
  virtual void ShowEmoji(int PlayerUID, int Type) = 0;

  /// The installed display, or the headless stand-in when none is installed (never null).
  static ICombatAlerts& Current();
  /// Installs a display (null puts the stand-in back). The caller keeps it alive while installed.
  static void Install(ICombatAlerts* Alerts);
};

/// Records the calls, shows nothing. Each list keeps the latest kKept calls, so a long run's
/// stand-in stays small.
class HeadlessCombatAlerts : public ICombatAlerts {
 public:
  static constexpr size_t kKept = 1024;

  struct EmojiCall {
    int PlayerUID = -1;
    int Type = -1;
  };
  /// Every danger-alert call in order (true: shown).
  std::vector<bool> DangerAlerts;
  std::vector<EmojiCall> Emoji;
  bool bDangerShown = false;

  void ShowDangerAlert(bool bShow) override;
  void ShowEmoji(int PlayerUID, int Type) override;
};

}  // namespace QV

#pragma once
// One line of the kill feed: a kill ("killer [icon] victim") or a streak ("streak by holder").
// Shown for a few seconds by a delayed call, then hidden and moved to the end of its parent's
// children so the lines still shown keep their order. Entries are reused, never destroyed.

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace QV {

struct FCombatPlayer;

class UICombatEventEntry : public engine::Component {
 public:
  /// Seconds a line stays on screen.
  static constexpr float kShowTime = 3.0f;
  /// Shown for a killer that is missing or has no name.
  static constexpr const char* kNoKiller = "Bad Luck";

  engine::Ref<engine::Text> KillerLabel;
  engine::Ref<engine::Text> DeadLabel;
  /// Shown for streak lines.
  engine::Ref<engine::GameObject> By;
  /// Shown for kill lines.
  engine::Ref<engine::GameObject> DeadImage;
  engine::Ref<engine::RectTransform> Rect;
  /// [0] a killer other than the player (and "Bad Luck"), [1] a victim other than the player,
  /// [2] the player in any role. Missing entries read as white.
  std::vector<glm::vec4> Colors;

  /// Fills a kill line; `Killer` may be null.
  void SetKill(const FCombatPlayer& Dead, const FCombatPlayer* Killer);
  /// Fills a streak line: the streak text in its colour, then the holder's name.
  void SetStreak(const FCombatPlayer& Hero, const std::string& Text, const glm::vec4& Colour);
  /// Restarts the line's display time, shows it and lays its rectangle out at once.
  void Show();

  glm::vec4 ColorAt(size_t Index) const;

 private:
  void Expire();
};

}  // namespace QV

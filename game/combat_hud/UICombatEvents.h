#pragma once
// The kill feed: a fixed set of lines made once from the entry template, handed out in turn
// (the least recently used first), so a burst of more lines than the set reuses the oldest one
// even while it is still shown. Nothing is made or destroyed after the start.

#include <deque>
#include <string>

#include <glm/vec4.hpp>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace QV {

struct FCombatPlayer;
class UICombatEventEntry;

class UICombatEvents : public engine::Component {
 public:
  static constexpr int kEntries = 8;

  /// Builds one line; its root must carry a UICombatEventEntry.
  engine::Template EntryTemplate;
  /// Parent of the lines.
  engine::Ref<engine::GameObject> ParentPos;
  /// The lines, least recently used first.
  std::deque<engine::Ref<UICombatEventEntry>> EntriesList;

  /// A kill line; `Killer` null when nobody (or nothing with a name) killed.
  void AddEventEntry(const FCombatPlayer& Dead, const FCombatPlayer* Killer);
  /// A streak line for the holder; nothing when `Hero` is null.
  void AddStreakEntry(const FCombatPlayer* Hero, const std::string& Text, const glm::vec4& Colour);

 protected:
  void Start() override;

 private:
  /// Makes the lines on first need (a line may come before the feed's first frame).
  void MakeEntries();
  UICombatEventEntry* NextEntry();

  bool bMade_ = false;
};

}  // namespace QV

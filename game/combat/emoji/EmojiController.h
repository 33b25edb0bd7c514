#pragma once
// The battle's emoji: one PawnEmoji child per kind (the first child of a kind wins), shown above a
// pawn on request from the player's picker (EmojiCloud) or an opponent's controller. What is shown
// also reaches the HUD through ICombatAlerts.

#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/combat/emoji/PawnEmojiTypes.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace QV {

class EmojiCloud;
class PawnEmoji;

class EmojiController : public engine::Component {
 public:
  /// How long an emoji of Build stays.
  static constexpr float kShowSeconds = 2.0f;

  std::map<EEmojiType, engine::Ref<PawnEmoji>> Emoji;
  engine::Ref<QV::EmojiCloud> EmojiCloud;
  /// The kinds in the order the table was filled (the picker's button order).
  std::vector<EEmojiType> Order;

  /// Shows that kind above `Parent` when the controller has it and it is free; true when shown.
  bool Show(EEmojiType Type, engine::GameObject* Parent);
  /// Fills the table from the children (the controller's start does it).
  void CollectEmoji();

  /// The battle's controller in `world`; null when it has none.
  static EmojiController* Find(engine::World& world);
  /// A controller with one inactive emoji of every kind, each shown for kShowSeconds.
  static EmojiController* Build(engine::GameObject* parent = nullptr);

 protected:
  void Start() override;
};

}  // namespace QV

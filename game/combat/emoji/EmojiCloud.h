#pragma once
// The human player's emoji picker on the HUD: a bubble of one button per emoji kind the battle's
// controller has. A button shows its emoji above the player's pawn and closes the bubble; the
// catcher shown with the bubble closes it on a press outside the buttons.

#include <array>
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/combat/emoji/PawnEmojiTypes.h"

namespace engine {
class GameObject;
struct Sprite;
}  // namespace engine

namespace QV {

class CombatPawn;
class EmojiController;

class EmojiCloud : public engine::Component {
 public:
  static constexpr float kBubbleSeconds = 0.3f;

  /// Where the buttons are made.
  engine::Ref<engine::GameObject> Parent;
  /// The bubble scaled in and out.
  engine::Ref<engine::GameObject> Cloud;
  engine::Ref<engine::GameObject> Missclick;
  /// One button (its first child carries the emoji's image); copied per kind, then destroyed.
  engine::Ref<engine::GameObject> EmojiIcon;
  std::array<std::shared_ptr<const engine::Sprite>, kEmojiTypeCount> EmojiSprites;
  /// The human player's pawn; unset, the live pawn of player UID 0.
  std::function<CombatPawn*()> PlayerPawn;

  /// One button per kind of the controller, in its order.
  void Init(EmojiController& Controller);
  void ShowEmojiCloud();
  void HideEmojiCloud();
  /// Shows that kind on the player's pawn (nothing without one); the bubble hides in any case.
  void OnEmojiClick(EEmojiType Type);

 private:
  engine::Ref<EmojiController> controller_;
};

}  // namespace QV

#pragma once
// The human player's emoji picker on the battle screen: a button that opens a bubble with one
// button per emoji kind the battle has; a tap on a kind shows it above the player's pawn (the
// battle's emoji controller keeps one pawn per kind at a time) and closes the bubble, and a tap
// beside the bubble closes it too. The picking itself is the battle's EmojiCloud; this builds its
// objects and names the kinds' buttons, so a script can reach every one by path:
//
//   <parent>/EmojiPicker/Open                       opens the bubble
//   <parent>/EmojiPicker/Missclick                  closes it (shown with it)
//   <parent>/EmojiPicker/Bubble/Kinds/<kind>        Angry, Cool, Cry, LaughCry, Poop, Shocked

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/combat/emoji/PawnEmojiTypes.h"

namespace engine {
class GameObject;
}

namespace QV {

class EmojiCloud;
class EmojiController;

class UIEmojiPicker : public engine::Component {
 public:
  static constexpr const char* kName = "EmojiPicker";

  engine::Ref<EmojiCloud> Cloud;

  /// The picker under `Parent` (a UI element), its bubble closed and no kinds yet.
  static UIEmojiPicker* Build(engine::GameObject& Parent);
  /// The button name of a kind ("Cool" for EmojiCool).
  static std::string KindName(EEmojiType Type);

  /// One button per kind of `Controller`, in its order. The picker is made once: binding again
  /// (to any controller) changes nothing and answers false.
  bool Bind(EmojiController& Controller);
  bool IsBound() const { return bBound_; }
  /// The open button: binds to the battle's emoji controller first when nothing has yet, then
  /// opens the bubble.
  void OnOpenClick();

 private:
  bool bBound_ = false;
};

}  // namespace QV

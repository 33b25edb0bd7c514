/*
 * Builds and drives the emoji picker. Init has to run first, since it copies the template button
 * for each kind and stores the controller that a later click needs. Opening and closing scale the
 * bubble and switch the catcher. A click passes its kind and the player's pawn to the controller,
 * then closes the bubble.
 */
#include "game/combat/emoji/EmojiCloud.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UI.h"
#include "game/combat/emoji/EmojiController.h"
#include "game/combat/pawns/CombatPawn.h"

namespace QV {

void EmojiCloud::Init(EmojiController& Controller) {
  controller_ = &Controller;
  engine::GameObject* icon = EmojiIcon.Get();
  if (icon == nullptr) return;
  for (EEmojiType kind : Controller.Order) {
    engine::GameObject* button = engine::UI::CloneSubtree(*icon, Parent.Get());
    if (button == nullptr) continue;
    button->SetActive(true);
    if (button->ChildCount() > 0) {
      if (auto* image = button->Child(0)->GetComponent<engine::Image>()) {
        image->SetSprite(EmojiSprites[static_cast<size_t>(kind)]);
      }
    }
    if (auto* click = button->GetComponent<engine::Button>()) {
      click->OnClick.Add(this, "emoji", [this, kind] { OnEmojiClick(kind); });
    }
  }
  // The template is needed only until each kind has its copy. With EmojiIcon null, another Init
  // changes the controller but adds no second set of buttons.
  engine::Destroy(icon);
  EmojiIcon = nullptr;
}

void EmojiCloud::ShowEmojiCloud() {
  if (engine::GameObject* cloud = Cloud.Get()) {
    // Stops a scale tween still running, so a bubble reopened while closing is not pulled towards
    // 0 and 1 at once.
    engine::DOKill(cloud->GetTransform());
    engine::DOScale(cloud->GetTransform(), 1.0f, kBubbleSeconds);
  }
  if (engine::GameObject* catcher = Missclick.Get()) catcher->SetActive(true);
}

void EmojiCloud::HideEmojiCloud() {
  if (engine::GameObject* catcher = Missclick.Get()) catcher->SetActive(false);
  if (engine::GameObject* cloud = Cloud.Get()) {
    engine::DOKill(cloud->GetTransform());
    engine::DOScale(cloud->GetTransform(), 0.0f, kBubbleSeconds);
  }
}

void EmojiCloud::OnEmojiClick(EEmojiType Type) {
  CombatPawn* pawn = PlayerPawn ? PlayerPawn() : nullptr;
  // The search runs only when no function was given; a PlayerPawn that returns null means no emoji
  // is shown.
  if (!PlayerPawn) {
    for (const auto& ref : CombatPawn::ActivePawns()) {
      if (ref && ref->FCPlayer.UID == 0 && ref->Live()) pawn = ref.Get();
    }
  }
  EmojiController* controller = controller_.Get();
  if (pawn != nullptr && controller != nullptr) controller->Show(Type, &pawn->Owner());
  HideEmojiCloud();
}

}  // namespace QV

/*
 * Keeps a table of the child emoji by kind and plays one above a pawn on request. Start fills the
 * table before it hands the controller to a picker, because the picker reads Order to make its
 * buttons. Show turns down a kind that is missing or still busy, and passes on to the alerts what
 * it did show.
 */
#include "game/combat/emoji/EmojiController.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/emoji/EmojiCloud.h"
#include "game/combat/emoji/PawnEmoji.h"
#include "game/combat/hud/ICombatAlerts.h"
#include "game/combat/hud/ICombatHud.h"
#include "game/combat/pawns/CombatPawn.h"

namespace QV {

void EmojiController::Start() {
  CollectEmoji();
  if (QV::EmojiCloud* cloud = EmojiCloud.Get()) {
    cloud->Init(*this);
  } else {
    // No picker of the scene's own: the battle screen's picker takes the kinds.
    ICombatHud::Current().ShowEmojiPicker(*this);
  }
}

void EmojiController::CollectEmoji() {
  // Clearing both containers lets the collection be repeated without doubling Order, as when Build
  // fills the table and Start fills it again.
  Emoji.clear();
  Order.clear();
  for (size_t i = 0; i < Owner().ChildCount(); ++i) {
    auto* emoji = Owner().Child(i)->GetComponent<PawnEmoji>();
    // Skipping a repeated kind keeps the first child in the table and Order free of duplicates, so
    // the picker makes one button per kind.
    if (emoji == nullptr || Emoji.contains(emoji->EType)) continue;
    Emoji[emoji->EType] = emoji;
    Order.push_back(emoji->EType);
  }
}

bool EmojiController::Show(EEmojiType Type, engine::GameObject* Parent) {
  const auto found = Emoji.find(Type);
  if (found == Emoji.end() || Parent == nullptr) return false;
  PawnEmoji* emoji = found->second.Get();
  if (emoji == nullptr || !emoji->IsAvailable()) return false;
  emoji->Show(Parent);
  const CombatPawn* pawn = Parent->GetComponent<CombatPawn>();
  // A parent without a CombatPawn still gets its emoji; the alert then carries the UID -1.
  ICombatAlerts::Current().ShowEmoji(pawn != nullptr ? pawn->FCPlayer.UID : -1, static_cast<int>(Type));
  return true;
}

EmojiController* EmojiController::Find(engine::World& world) { return world.FindObjectOfType<EmojiController>(); }

EmojiController* EmojiController::Build(engine::GameObject* parent) {
  engine::GameObject* root = engine::GameObject::Create("EmojiController", parent);
  for (int kind = 0; kind < kEmojiTypeCount; ++kind) {
    engine::GameObject* child = engine::GameObject::Create("Emoji_" + std::to_string(kind), root);
    auto* ps = child->AddComponent<engine::ParticleSystem>();
    ps->Main.Duration = kShowSeconds;
    ps->Main.Loop = false;
    auto* emoji = child->AddComponent<PawnEmoji>();
    emoji->EType = static_cast<EEmojiType>(kind);
    emoji->MainPS = ps;
    child->SetActive(false);
  }
  auto* controller = root->AddComponent<EmojiController>();
  // Filled here already, so Show works on the new controller before its Start has run.
  controller->CollectEmoji();
  return controller;
}

}  // namespace QV

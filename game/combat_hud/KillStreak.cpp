/*
 * Turns a killer's current streak into what the HUD shows and plays. TrySetNewStreak reads the
 * count from the combat state and derives one text and one colour from it, which both the banner
 * and the feed line use. The banner and the voice belong to killer 0 alone, while the feed line
 * goes to whichever active pawn carries the killer's UID. Colours and voices are lists indexed
 * from a streak of 2 and clamped at their last entry.
 */
#include "game/combat_hud/KillStreak.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "framework/audio/Audio.h"
#include "framework/locale/Locale.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/state/CombatState.h"
#include "game/combat_hud/CombatUI.h"

namespace QV {

KillStreak::KillStreak() {
  // Both curves run from 0 to 1. SetExclamation eases the label's alpha with ScaleAnimation and
  // its scale with MoveAnimation.
  ScaleAnimation.AddKey(0.0f, 0.0f);
  ScaleAnimation.AddKey(1.0f, 1.0f);
  MoveAnimation.AddKey(0.0f, 0.0f);
  MoveAnimation.AddKey(1.0f, 1.0f);
}

void KillStreak::TrySetNewStreak(const CombatState* CState, int KillerID) {
  if (CState == nullptr) return;
  const int streak = CState->GetPlayerKillStreak(KillerID);
  if (streak < 2) return;
  const std::string text = HBPlugin::Locale::GetText(kStreakSidPrefix + std::to_string(streak));
  const glm::vec4 colour = GetStreakColor(streak);
  // This comes before the Root check, so the banner and voice work even without a feed.
  if (KillerID == 0) {
    SetExclamation(text, colour);
    PlaySound(streak);
  }
  CombatUI* root = Root.Get();
  if (root == nullptr) return;
  for (const engine::Ref<CombatPawn>& pawn : CombatPawn::ActivePawns()) {
    if (pawn && pawn->FCPlayer.UID == KillerID) {
      root->AddStreakEventEntry(pawn.Get(), text, colour);
      return;
    }
  }
}

glm::vec4 KillStreak::GetStreakColor(int Streak) const {
  if (StreakColors.empty()) return glm::vec4(1.0f);
  const int last = static_cast<int>(StreakColors.size()) - 1;
  // A streak of 2 takes entry 0. With three colours a streak of 7 gives index 5, clamped to 2.
  return StreakColors[static_cast<size_t>(std::clamp(Streak - 2, 0, last))];
}

void KillStreak::SetExclamation(const std::string& Text, const glm::vec4& Colour) {
  engine::Text* label = ExclamationText.Get();
  if (label == nullptr) return;
  label->SetText(Text);
  label->SetColor(Colour);
  engine::Transform& t = label->GetTransform();
  // A new streak can arrive while the last banner is still animating, so the old tweens on the
  // transform are killed before its scale is reset.
  engine::DOKill(t);
  t.SetLocalScale(glm::vec3(0.0f));
  engine::DOPunchScale(t, glm::vec3(1.0f), 1.5f, 1, 1.0f);
  // The alpha fade is tied to the label and not to its transform, so it needs its own kill before
  // alpha restarts from 0.
  engine::Tweens::Kill(engine::TweenTarget(static_cast<const engine::Object*>(label)));
  label->SetAlpha(0.0f);
  t.SetLocalScale(glm::vec3(0.2f));
  engine::DOScale(t, 1.0f, Duration).SetEase(MoveAnimation);
  engine::Tween::Alpha(label, &engine::Text::Color, &engine::Text::SetColor, 1.0f, Duration).SetEase(ScaleAnimation);
}

std::string_view KillStreak::SoundFor(const std::vector<std::string>& Sounds, int StreakNum) {
  if (Sounds.size() < 2) return {};
  const int last = static_cast<int>(Sounds.size()) - 1;
  // With the four default voices a streak of 3 plays the second, and 5 or more the fourth. The
  // returned view points into Sounds and must not outlive it.
  return Sounds[static_cast<size_t>(std::clamp(StreakNum - 2, 0, last))];
}

void KillStreak::PlaySound(int StreakNum) {
  const std::string_view sound = SoundFor(ExclamationsSounds, StreakNum);
  if (sound.empty()) return;
  if (HBPlugin::Audio* audio = HBPlugin::Audio::I()) audio->PlaySound(sound);
}

}  // namespace QV

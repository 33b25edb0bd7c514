/*
 * Writes a mech's summed stats into two labels and moves the stats rectangle between its two
 * parents without a jump on screen. UpdateDavudStats sets the labels and places the view on its
 * first call, while Show and Hide both go through MoveTo, which changes the parent, restores the
 * old screen position and then glides to the new parent's anchor point.
 */
#include "game/lobby/wardrobe/UIDavudStats.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/items/Item.h"
#include "game/core/mechvisual/Mech.h"

namespace QV {

namespace {

// A missing table or a missing entry reads as 0, so the labels still get a number.
int32_t StatOf(const Davud::Mech& mech, const char* uid) {
  const HBPlugin::ItemStore::TypeTable* stats = mech.GetStats("Stats");
  if (stats == nullptr) return 0;
  const auto it = stats->find(uid);
  return it != stats->end() ? it->second.Amount : 0;
}

/// Moves the rectangle so that its centre lands on `centre` (screen units).
void CentreOn(engine::RectTransform& rect, glm::vec2 centre) {
  // Shifts by the difference: a centre at (100, 50) that should be at (130, 40) moves the anchored
  // position by (30, -10).
  const glm::vec2 now = rect.GetWorldRect().Center();
  rect.SetAnchoredPosition(rect.AnchoredPosition() + (centre - now));
}

}  // namespace

void UIDavudStats::UpdateDavudStats(Davud::Mech* ActiveMech) {
  if (ActiveMech == nullptr) return;
  Mech = engine::Ref<Davud::Mech>(ActiveMech);
  if (engine::Text* hp = HPText.Get()) hp->SetText(std::to_string(StatOf(*ActiveMech, "HP")));
  // Stored negative; int64 so that the lowest stored value turns positive without overflow.
  if (engine::Text* dmg = DMGText.Get()) dmg->SetText(std::to_string(-static_cast<int64_t>(StatOf(*ActiveMech, "DMG"))));
  if (!bInit) {
    bInit = true;
    PlaceUnder(ActiveMech->Owner());
  }
}

void UIDavudStats::PlaceUnder(const engine::GameObject& Turntable) {
  const engine::Camera* camera = engine::Camera::Main();
  if (camera == nullptr) return;
  const glm::vec3 screen = camera->WorldToScreenPoint(Turntable.GetTransform().Position());
  CentreOn(engine::RectTransform::Of(Owner()), {screen.x, screen.y - kBelowTurntable});
}

void UIDavudStats::MoveTo(engine::GameObject& parent, float seconds, bool bHintAfter) {
  engine::GameObject* stats = StatsTransform.Get();
  if (stats == nullptr) return;
  engine::RectTransform& rect = engine::RectTransform::Of(*stats);
  // Ends a glide still running from an earlier Show or Hide, which would otherwise pull the same
  // rectangle toward its own target.
  engine::DOKill(&rect);
  // Read before the parent changes, because afterwards the rectangle is placed relative to the new
  // parent and the old screen position is lost.
  const glm::vec2 centre = rect.GetWorldRect().Center();
  stats->SetParent(&parent, false);
  rect.SetAnchoredPosition({0, 0});
  CentreOn(rect, centre);
  engine::Tween glide = engine::DOAnchorPos(&rect, {0, 0}, seconds);
  if (bHintAfter) {
    // Captures a copy of the hint's reference, not the view, so the callback does not depend on
    // this object.
    glide.OnComplete([hint = TapToModify] {
      if (engine::GameObject* h = hint.Get()) h->SetActive(true);
    });
  }
}

void UIDavudStats::Show() {
  if (engine::GameObject* hint = TapToModify.Get()) hint->SetActive(false);
  if (engine::GameObject* place = WardrobeStatsT.Get()) MoveTo(*place, kShowSeconds, false);
}

void UIDavudStats::Hide() { MoveTo(Owner(), kHideSeconds, true); }

}  // namespace QV

/*
 * Draws a range line and a reload bar for up to three guns while the pawn tracks a target. Build
 * creates the sprites, BeginPlay finds the movement component that tells about tracking, and
 * UpdateSpriteLength assigns guns to positions and sizes their lines. Update then only toggles the
 * common parent and refreshes the bars, so UpdateSpriteLength must run again when the guns or
 * their ranges change.
 */
#include "game/combat/weapons/GunAimingVisual.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/pawns/CombatMovement2D.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/weapons/CombatFirePower.h"
#include "game/combat/weapons/CombatGun.h"

namespace QV {

namespace {
void Hide(const engine::Ref<engine::SpriteRenderer>& line) {
  if (line) line->Owner().SetActive(false);
}

// The y position is the middle of the drawn bar, so half the length puts its near end at the
// slot's origin. The x scale, which is the line's width, is kept.
void SetLength(engine::SpriteRenderer& sprite, float length, float y) {
  engine::Transform& t = sprite.GetTransform();
  const glm::vec3 s = t.LocalScale();
  t.SetLocalScale(glm::vec3(s.x, length, s.z));
  t.SetLocalPosition(glm::vec3(t.LocalPosition().x, y, 0.0f));
}

void Show(const engine::Ref<engine::SpriteRenderer>& line, const CombatGun* gun) {
  if (!line || gun == nullptr) return;
  line->Owner().SetActive(true);
  SetLength(*line, gun->Range, gun->Range * 0.5f);
}

// An inactive range line marks a position without a gun, and its bar is left alone.
void Fill(const engine::Ref<engine::SpriteRenderer>& line, const engine::Ref<engine::SpriteRenderer>& fill,
          const CombatGun* gun, const std::array<glm::vec4, 2>& colors) {
  if (!line || !fill || gun == nullptr || !line->Owner().ActiveSelf()) return;
  if (gun->ReloadingPercent < 1.0f) {
    // With a range of 8 and a reload of 0.25, h is 2 and the middle lies at 4 - 3 = 1, so the bar
    // covers 0 to 2.
    const float h = gun->ReloadingPercent * gun->Range;
    // Measured from the pawn, like the line: the fill grows out along it.
    SetLength(*fill, h, gun->Range * 0.5f + (gun->Range - h) * -0.5f);
    fill->Color = colors[0];
  } else {
    SetLength(*fill, gun->Range, gun->Range * 0.5f);
    fill->Color = colors[1];
  }
}
}  // namespace

GunAimingVisual* GunAimingVisual::Build(engine::GameObject& Root) {
  auto* visual = Root.AddComponent<GunAimingVisual>();
  // The lines get a parent of their own, so Update can switch them off while this component's
  // object stays active and goes on checking for a target.
  engine::GameObject* parent = engine::GameObject::Create("Lines", &Root);
  visual->AimingLineParent = parent;
  // The four arrays below run in parallel: one index gives the name, the x offset, the line and
  // the bar of the same position.
  const char* names[] = {"Left", "Top", "Right"};
  const float xs[] = {-0.4f, 0.0f, 0.4f};
  engine::Ref<engine::SpriteRenderer>* lines[] = {&visual->GunRangeLeft, &visual->GunRangeTop, &visual->GunRangeRight};
  engine::Ref<engine::SpriteRenderer>* fills[] = {&visual->ReloadingLeft, &visual->ReloadingTop,
                                                  &visual->ReloadingRight};
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* slot = engine::GameObject::Create(names[i], parent);
    slot->GetTransform().SetLocalPosition(glm::vec3(xs[i], 0.0f, 0.0f));
    *lines[i] = engine::GameObject::Create("Range", slot)->AddComponent<engine::SpriteRenderer>();
    *fills[i] = engine::GameObject::Create("Reload", slot)->AddComponent<engine::SpriteRenderer>();
  }
  return visual;
}

void GunAimingVisual::BeginPlay(CombatFirePower* MyFirePower) {
  if (MyFirePower != nullptr && MyFirePower->Owner) MComp = MyFirePower->Owner->MoveComp;
  UpdateSpriteLength(MyFirePower);
}

void GunAimingVisual::UpdateSpriteLength(CombatFirePower* MyFirePower) {
  Hide(GunRangeLeft);
  Hide(GunRangeTop);
  Hide(GunRangeRight);
  // Cleared first because the switch sets only the positions its layout uses; going from three
  // guns to two would otherwise leave the old top gun in place. Other counts, zero or four for
  // example, show no lines.
  LGun = nullptr;
  TGun = nullptr;
  RGun = nullptr;
  if (MyFirePower == nullptr) return;
  switch (MyFirePower->Guns.size()) {
    case 3:
      LGun = MyFirePower->GetGunByIndex(0);
      TGun = MyFirePower->GetGunByIndex(1);
      RGun = MyFirePower->GetGunByIndex(2);
      break;
    case 2:
      LGun = MyFirePower->GetGunByIndex(0);
      RGun = MyFirePower->GetGunByIndex(1);
      break;
    case 1: TGun = MyFirePower->GetGunByIndex(0); break;
    default: break;
  }
  Show(GunRangeLeft, LGun.Get());
  Show(GunRangeTop, TGun.Get());
  Show(GunRangeRight, RGun.Get());
}

void GunAimingVisual::Update() {
  const bool tracking = MComp && MComp->HasTrackTarget();
  // SetActive is called only when the tracking state changes, not on each frame.
  if (AimingLineParent && AimingLineParent->ActiveSelf() != tracking) AimingLineParent->SetActive(tracking);
  if (!tracking) return;
  Fill(GunRangeLeft, ReloadingLeft, LGun.Get(), Colors);
  Fill(GunRangeTop, ReloadingTop, TGun.Get(), Colors);
  Fill(GunRangeRight, ReloadingRight, RGun.Get(), Colors);
}

// Applies the inverse of the pawn's scale: a pawn at 1.25 gives 0.8, and the two multiply back to
// 1. Only x is read, so the pawn is taken to be scaled evenly, and a scale of zero is skipped to
// avoid dividing by it.
void GunAimingVisual::UpdateScale() {
  engine::GameObject* pawn = Owner().Parent();
  if (pawn == nullptr) return;
  const float s = pawn->GetTransform().LocalScale().x;
  if (s != 0.0f) GetTransform().SetLocalScale(glm::vec3(1.0f / s));
}

}  // namespace QV

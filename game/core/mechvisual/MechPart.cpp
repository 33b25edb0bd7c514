/*
 * Keeps the tree of mounted parts as object parenting plus one child record per mount point. Mount
 * writes both, while GetSlotChild trusts a record only if the child's actual parent agrees, so the
 * object hierarchy has the last word. When a carrier is replaced, RemountChildren has to run
 * before the old one is destroyed, or its children die with it. DestroyPart and the death of the
 * object meet in one guarded raise, so listeners hear of a part's end once.
 */
#include "game/core/mechvisual/MechPart.h"

#include <array>
#include <glm/vec3.hpp>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/TransformTweens.h"

namespace Davud {

void MechPart::Awake() {
  // A list filled in by the template is kept as it is.
  if (!Renderers.empty()) return;
  // Taken before anything is mounted on the part, so only its own renderers are collected.
  for (engine::Renderer* renderer : Owner().GetComponentsInChildren<engine::Renderer>(true)) {
    Renderers.emplace_back(renderer);
  }
}

void MechPart::OnDestroy() {
  going_ = true;
  // A carrier destroyed without remounting takes its children with it; they still report.
  RaiseDestroyOnce();
}

void MechPart::RaiseDestroyOnce() {
  if (destroyRaised_) return;
  // Set before the raise: a handler that ends up here again, or the OnDestroy that follows
  // DestroyPart, finds the flag and does not raise a second time.
  destroyRaised_ = true;
  EventOnPartDestroy.Raise(this);
}

engine::Ref<MechPart>* MechPart::ChildField(ESlot Slot) {
  switch (Slot) {
    case ESlot::T: return &TSlotChild;
    case ESlot::B: return &BSlotChild;
    case ESlot::L: return &LSlotChild;
    case ESlot::R: return &RSlotChild;
    case ESlot::NONE: break;
  }
  return nullptr;
}

const engine::Ref<MechPart>* MechPart::ChildField(ESlot Slot) const {
  switch (Slot) {
    case ESlot::T: return &TSlotChild;
    case ESlot::B: return &BSlotChild;
    case ESlot::L: return &LSlotChild;
    case ESlot::R: return &RSlotChild;
    case ESlot::NONE: break;
  }
  return nullptr;
}

engine::GameObject* MechPart::GetSlot(ESlot Slot) const {
  switch (Slot) {
    case ESlot::T: return TSlot.Get();
    case ESlot::B: return BSlot.Get();
    case ESlot::L: return LSlot.Get();
    case ESlot::R: return RSlot.Get();
    case ESlot::NONE: break;
  }
  return nullptr;
}

MechPart* MechPart::GetSlotChild(ESlot Slot) const {
  const engine::Ref<MechPart>* field = ChildField(Slot);
  if (field == nullptr) return nullptr;
  MechPart* child = field->Get();
  if (child == nullptr || child->going_) return nullptr;
  // A record outlives a move (guns swapped between points): only a part still hanging there counts.
  engine::GameObject* point = GetSlot(Slot);
  // The same fallback as in Mount; without it a part mounted on a carrier that lacks the point
  // would read as gone.
  if (point == nullptr) point = &Owner();
  return child->Owner().Parent() == point ? child : nullptr;
}

void MechPart::Mount(MechPart* NewPart) {
  if (NewPart == nullptr) {
    engine::Log::Warning("Unable to mount null part!", this);
    return;
  }
  // The second test prevents a cycle: if this part already hangs somewhere below NewPart,
  // parenting NewPart here would close a loop.
  if (NewPart == this || Owner().IsChildOf(&NewPart->Owner())) {
    engine::Log::Error("Unable to mount a part on itself or on one of its own children!", this);
    return;
  }
  engine::Ref<MechPart>* field = ChildField(NewPart->ParentSlot);
  // With NONE there is no record field, so the part goes to the T point and GetSlotChild will not
  // find it.
  engine::GameObject* point = GetSlot(field != nullptr ? NewPart->ParentSlot : ESlot::T);
  if (point == nullptr) point = &Owner();

  // Clears older records of the same part first. A gun going from L to R leaves LSlotChild empty
  // and ends up in RSlotChild alone.
  for (engine::Ref<MechPart>* other : {&TSlotChild, &BSlotChild, &LSlotChild, &RSlotChild}) {
    if (other->Get() == NewPart) other->Reset();
  }
  NewPart->Owner().SetParent(point, false);
  // Replaces the record of a part already sitting there, but neither detaches nor destroys that
  // part; the caller deals with it.
  if (field != nullptr) *field = engine::Ref<MechPart>(NewPart);
}

void MechPart::RemountChildren(MechPart* From) {
  if (From == nullptr) return;
  // Collected first: mounting moves them, and a moved record no longer reads as mounted on From.
  const std::array<MechPart*, 4> children = {From->GetSlotChild(ESlot::T), From->GetSlotChild(ESlot::B),
                                             From->GetSlotChild(ESlot::L), From->GetSlotChild(ESlot::R)};
  for (MechPart* child : children) {
    // The child's own ParentSlot picks the point on the new carrier, not the point it was read
    // from.
    if (child != nullptr) Mount(child);
  }
}

void MechPart::DestroyPart() {
  if (going_ || Owner().IsDestroyRequested()) return;
  // Set before listeners run, so a handler that asks the carrier for this slot already gets null,
  // and a nested DestroyPart returns at once.
  going_ = true;
  RaiseDestroyOnce();
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  if (registry.IsInstance(&Owner())) {
    registry.ReleaseInstance(&Owner());
  } else {
    engine::Destroy(&Owner());
  }
}

void MechPart::SetNewMaterial(const std::shared_ptr<engine::Material>& material) {
  if (!material) return;
  for (const engine::Ref<engine::Renderer>& ref : Renderers) {
    engine::Renderer* renderer = ref.Get();
    if (renderer == nullptr) continue;
    if (dynamic_cast<engine::MeshRenderer*>(renderer) != nullptr ||
        dynamic_cast<engine::SkinnedMeshRenderer*>(renderer) != nullptr) {
      renderer->SetSharedMaterial(material);
    }
  }
}

void MechPart::ToggleOutline(bool bEnable) {
  if (engine::Outline* outline = Owner().GetComponent<engine::Outline>()) outline->SetEnabled(bEnable);
}

void MechPart::DoPunchScale(float Percent, float Time) {
  // Unlike SetNewMaterial this takes every kind of renderer in the list, skipping those already
  // destroyed.
  for (const engine::Ref<engine::Renderer>& ref : Renderers) {
    if (engine::Renderer* renderer = ref.Get()) {
      engine::DOPunchScale(renderer->GetTransform(), glm::vec3(Percent), Time, 10, 1.0f);
    }
  }
}

}  // namespace Davud

#pragma once
// The component on the root of every part template: the part's record, the mount point of its
// carrier it sits in, its own four mount points and the parts mounted in them, and the renderers
// that wear the mech's materials.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/core/mech/FMechPart.h"
#include "game/core/mech/MechSlot.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

namespace Davud {

class MechPart : public engine::Component {
 public:
  using ESlot = EMechSlot;
  /// Raised with the part when it is destroyed (once, by DestroyPart or by its object dying).
  using OnPartDestroy = engine::Event<MechPart*>;

  OnPartDestroy EventOnPartDestroy;
  /// The part's record, as written into the owning FMech when it was mounted.
  FMechPart Data;
  /// The carrier's mount point this part sits in. Cockpit templates carry T, backpacks B.
  ESlot ParentSlot = ESlot::NONE;
  /// This part's mount points, set by the template; unused ones stay empty.
  engine::Ref<engine::GameObject> TSlot;
  engine::Ref<engine::GameObject> BSlot;
  engine::Ref<engine::GameObject> LSlot;
  engine::Ref<engine::GameObject> RSlot;
  /// The parts mounted in each point. Read them through GetSlotChild, which ignores a record whose
  /// part has since moved elsewhere.
  engine::Ref<MechPart> TSlotChild;
  engine::Ref<MechPart> BSlotChild;
  engine::Ref<MechPart> LSlotChild;
  engine::Ref<MechPart> RSlotChild;
  /// The renderers that take the mech's materials and the punch; filled with every renderer
  /// under the part's object when the template leaves it empty.
  std::vector<engine::Ref<engine::Renderer>> Renderers;

  /// Puts `NewPart` in the mount point named by its ParentSlot (keeping its local placement) and
  /// records it there; NONE or any other value parents it to the T point without recording it.
  /// A missing mount point parents it to this part's own object. Null warns
  /// "Unable to mount null part!".
  void Mount(MechPart* NewPart);
  /// Mounts the parts recorded in `From`'s T, B, L and R points, in that order, on this part.
  void RemountChildren(MechPart* From);
  /// Raises EventOnPartDestroy, then releases the instance through the asset registry (destroyed
  /// at the end of the frame). Nothing once the part is already going.
  void DestroyPart();
  /// Gives every mesh and skinned mesh renderer of Renderers this material; particles and trails
  /// keep theirs. A null material changes nothing.
  void SetNewMaterial(const std::shared_ptr<engine::Material>& material);
  /// Enables or disables the outline on the part's object, when it has one.
  void ToggleOutline(bool bEnable);
  /// A punch of (Percent, Percent, Percent) over `Time` seconds on each renderer's transform.
  void DoPunchScale(float Percent, float Time);

  /// The mount point of a slot (null for NONE, a missing point or any other value).
  engine::GameObject* GetSlot(ESlot Slot) const;
  /// The part recorded in a mount point, or null when none sits there any more.
  MechPart* GetSlotChild(ESlot Slot) const;
  /// True once DestroyPart ran or the object started dying.
  bool IsGoing() const { return going_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Ref<MechPart>* ChildField(ESlot Slot);
  const engine::Ref<MechPart>* ChildField(ESlot Slot) const;
  void RaiseDestroyOnce();

  bool going_ = false;
  bool destroyRaised_ = false;
};

}  // namespace Davud

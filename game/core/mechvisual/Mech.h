#pragma once
// The visual of one mech: loads a template per part of an FMech (by kind and VisualID), mounts the
// parts on one another through their mount points, dresses them in the mech's own material and
// skin, and keeps the summed stats of the mech it shows.
//
// The tree: the base hangs under this component's object; the cockpit sits in the base's T point,
// the backpack in the cockpit's B point, the guns in the cockpit's T, L and R points.
//
// The FMech shown is the caller's object, not a copy: mounted parts, removed parts and the skin
// UID are written back into it. The caller keeps it alive while the visual shows it (or hands it
// over as a shared pointer).

#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetHandle.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/items/ItemStore.h"
#include "game/core/mech/FMech.h"
#include "game/core/mech/FMechPart.h"
#include "game/core/mech/MechSlot.h"

namespace engine {
class AssetRegistry;
class Material;
struct Template;
struct Texture;
}  // namespace engine

namespace Davud {

class MechPart;

class Mech : public engine::Component {
 public:
  using ESlot = EMechSlot;

  /// The material colour that tints the whole mech (the blink); (0, 0, 0, 1) at rest.
  static constexpr const char* kAddColor = "_AddColor";

  /// The template address of a part: ".../MechParts/<Bases|Cockpits|Backpacks|Guns>/<VisualID>.prefab";
  /// BASE and any other kind use the bases folder.
  static std::string GetPartAddress(FMechPart::EType Type, std::string_view VisualID);
  /// The skin texture address: ".../DavudSkins/<uid>.jpg", or "<uid>_Low.jpg" when `bLow`.
  static std::string GetSkinAddress(std::string_view uid, bool bLow);

  /// The mounted base, or empty.
  engine::Ref<MechPart> Base;
  /// Set by the template before the component wakes; waking replaces it with a private copy, so
  /// the skin and the blink of one mech never show on another.
  std::shared_ptr<engine::Material> ActiveMaterial;
  /// Shared; worn by the parts the wardrobe does not highlight.
  std::shared_ptr<engine::Material> InactiveMaterial;
  /// Every part mounted through this visual and not yet destroyed, in mounting order.
  std::vector<engine::Ref<MechPart>> AllParts;
  /// The summed stats of the FMech shown.
  HBPlugin::ItemStore Stats;
  /// Raised after every part load that reached its template load, whether or not it succeeded.
  engine::Event<Mech*> OnPartLoaded;
  /// Raised after every skin load has finished, applied or not (LastSkinLoadSucceeded tells), so
  /// a caller waiting for the skin never waits for ever. A load replaced by a newer one is not
  /// reported; the newer one is.
  engine::Event<> OnSkinLoaded;
  /// The running blink, or empty.
  engine::RoutineHandle BlinkCoroutineHandle;

  /// The FMech shown; null before one is set.
  FMech* FMECH() const { return data_; }
  /// Shows `mech` (not copied; null shows nothing) and recomputes the stats. Mounts nothing.
  void SetFMECH(FMech* mech);
  /// As above, keeping the mech alive while it is shown.
  void SetFMECH(std::shared_ptr<FMech> mech);

  /// Builds the visual from the FMech: base, cockpit, backpack, top, right and left gun, one load
  /// at a time; a place the FMech no longer has loses its mounted part. Start it or await it.
  engine::Routine ConstructCoroutine();
  /// Loads, instantiates and mounts one part (a gun in `SlotToSet`; NONE keeps the template's
  /// slot), wearing the active material and outline when `bActive`. An empty part ends at once
  /// without OnPartLoaded; otherwise OnPartLoaded is raised after the load, even a failed one.
  engine::Routine LoadPart(std::optional<FMechPart> NewPart, ESlot SlotToSet, bool bActive);

  /// Writes `uid` into the FMech at once and loads its texture (the low-resolution one when
  /// `bLow`) into the active material; an empty uid is ignored. A failed load keeps the previous
  /// texture and is logged. Either way OnSkinLoaded is raised when it has finished.
  void SetActiveSkinAsync(const std::string& uid, bool bLow);
  /// Puts a present texture in the active material; null is ignored.
  void SetActiveSkinTexture(std::shared_ptr<const engine::Texture> texture);
  /// Whether a skin load is in flight.
  bool IsSkinLoading() const;
  /// Whether the last finished skin load was applied.
  bool LastSkinLoadSucceeded() const { return lastSkinLoadSucceeded_; }

  /// Tints the mech with `color` for `Time` seconds; ignored while a blink runs.
  void Blink(const glm::vec4& color, float Time);

  /// Gives every part this material; null logs "Error! Trying to set null amterial!".
  void SetMaterial(const std::shared_ptr<engine::Material>& material);
  /// One part: the active material with its outline on, or the inactive one with it off.
  void SetMaterial(bool bActive, MechPart* Part);
  /// The wardrobe highlight: all parts, or the parts of one kind (guns: of one gun index).
  void SwitchSelectedMaterial(FMechPart::EType ActivePartType, int GunSlot, bool bSetAllActive);
  void ToggleOutline(bool bEnable);

  /// Exchanges the mount points of two mounted guns given by gun index (visual only: the caller
  /// updates the FMech). Indices outside -1..1 log "Something's wrong!".
  void SwitchGuns(int Gun1, int Gun2);
  /// Removes the backpack or the gun at a gun index, from the visual and the FMech, and
  /// recomputes the stats; other kinds do nothing.
  void DestroyPart(FMechPart::EType Type, int GunSlot);

  /// Base, cockpit, backpack, or the gun of a slot (R, L, anything else T); null otherwise.
  MechPart* GetPart(FMechPart::EType Type, ESlot ParentSlot) const;
  MechPart* GetCockpit() const;
  MechPart* GetBackpack() const;
  MechPart* GetGun(ESlot Slot) const;

  /// The UID-to-item table of one item type of Stats; null for an empty or absent type.
  const HBPlugin::ItemStore::TypeTable* GetStats(std::string_view Type) const;
  /// The amount of one stat; 0 when missing.
  float GetStat(std::string_view Type, std::string_view uid) const;
  /// Rebuilds Stats from the FMech (empty without one).
  void UpdateStatsForMech();
  /// Every stat to the debug log.
  void PrintStats() const;
  const std::shared_ptr<engine::Material>& AMaterial() const { return ActiveMaterial; }

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine BlinkRoutine(glm::vec4 color, float time);
  void SetNewPartInner(const engine::Template& tpl, const FMechPart& part, ESlot slot, bool bActive);
  void SetPart(MechPart* NewPart);
  void SetNewBase(MechPart* NewPart);
  void SetNewCockpit(MechPart* NewPart);
  void SetNewBackpack(MechPart* NewPart);
  void SetNewGun(MechPart* NewPart);
  void OnPartDismount(MechPart* Part);
  void ApplySkin(const engine::AssetHandle<engine::Sprite>& handle, const std::string& uid);
  void ReleaseSkinLoad();
  void EndBlink();
  engine::AssetRegistry& Registry() const;

  FMech* data_ = nullptr;
  std::shared_ptr<FMech> ownedData_;
  engine::AssetHandle<engine::Sprite> skinHandle_;
  std::weak_ptr<engine::AssetRegistry> skinRegistry_;
  bool lastSkinLoadSucceeded_ = false;
};

}  // namespace Davud

#pragma once
// A part's rarity as the lobby shows it: background and frame in the rarity's two colours, the
// part's name and the rarity's name (optionally in the rarity's text colour), and stars. Every
// image and text is optional; what is absent is skipped.
//
// Stars: with bDestroyStars the surplus stars of a five-star template are destroyed (the card
// keeps rarity + 1 of them), for a card that shows one part for its whole life; this happens once,
// so a card told its rarity again does not lose more stars. Without it each star is shown or
// hidden, so a reused card follows the rarity it is given.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/CloneMap.h"
#include "game/core/mech/FMechPart.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Davud {

class UIRarityPart : public engine::Component, public engine::ICloneable {
 public:
  static constexpr int kMaxStars = 5;

  engine::Ref<engine::GameObject> StarsParent;
  bool bDestroyStars = true;
  engine::Ref<engine::Image> BGImage;
  engine::Ref<engine::Image> RarityFrame;
  bool bSetRarityTextColorToo = true;
  engine::Ref<engine::Text> RarityText;
  bool bSetPartNameTextColorToo = true;
  engine::Ref<engine::Text> PartNameText;

  /// The part's colours, names and stars.
  void SetRarity(const FMechPart& Part);
  /// Colours and names only: background = rarity colour 2 * index + 1, frame = colour 2 * index;
  /// the name "SID_" + PartUID and the rarity "SID_ITEM_" + its name.
  void SetRarityColors(FMechPart::ERarity Rarity, const std::string& PartUID, int RarityIndex);

  /// A marker under `parent`: "Background", "Frame", "Name", "Rarity" and "Stars" with
  /// kMaxStars stars "Star<i>" when `bStars`.
  static UIRarityPart* Build(const std::string& name, engine::GameObject* parent, bool bStars, bool bDestroy);

  engine::Component* CloneOnto(engine::GameObject& target) const override;
  void RemapReferences(const engine::CloneMap& map) override;

 private:
  void SetStars(int RarityIndex);
  bool bStarsTrimmed_ = false;
};

}  // namespace Davud

#pragma once
// The mount slots of the mech visual. The mounted-part component (`MechPart`) names this type
// `MechPart::ESlot`; the mech model only needs the values, so they live here on their own.
//
// Gun places have two names: the gun index (-1 left, 0 top, 1 right) of the model, the profile
// and the wardrobe, and the slot of the visual; Davud::ExtensionMethods converts.

namespace Davud {

enum class EMechSlot : int { NONE = 0, T = 1, B = 2, L = 3, R = 4 };

}  // namespace Davud

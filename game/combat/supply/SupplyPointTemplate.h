#pragma once
// The supply point's template: the walkable area's pads (heal, skill, exit) as round triggers,
// the spawn point, the two counters and the stage panel.

namespace engine {
class AssetRegistry;
class GameObject;
}  // namespace engine

namespace QV {

class SupplyPoint;

/// Registers the supply point's template under the arcade mode's address.
void RegisterSupplyPointTemplate(engine::AssetRegistry& Registry);
/// Builds the supply point under `Root`; the component it made.
SupplyPoint* BuildSupplyPoint(engine::GameObject& Root);

}  // namespace QV

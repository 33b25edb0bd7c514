#pragma once
// Low-poly shapes for the part templates, built in code, each inside the unit cube centred on the
// origin (the template scales it to the part's size): enough to tell a walker from a buggy and a
// machine gun from a rocket launcher at a glance.

#include <memory>
#include <string_view>

#include <glm/vec3.hpp>

#include "game/core/mech/FMechPart.h"

namespace engine {
struct Mesh;
}

namespace QV::shapes {

/// Adds a box from `min` to `max` to `mesh` (its own normals per face).
void AddBox(engine::Mesh& mesh, const glm::vec3& min, const glm::vec3& max);
/// Adds a closed cylinder along z (a cone when the radii differ) of `segments` sides.
void AddCylinderZ(engine::Mesh& mesh, const glm::vec3& centre, float length, float radiusBack, float radiusFront,
                  int segments = 10);
/// Adds a closed cylinder along x.
void AddCylinderX(engine::Mesh& mesh, const glm::vec3& centre, float length, float radius, int segments = 12);
/// Adds a closed cylinder along y.
void AddCylinderY(engine::Mesh& mesh, const glm::vec3& centre, float length, float radius, int segments = 12);

/// The model of a part kind and look; a plain box for looks without a shape of their own.
std::shared_ptr<engine::Mesh> PartModel(Davud::FMechPart::EType kind, std::string_view visualId);
/// A tyre: a cylinder along x filling the unit cube.
std::shared_ptr<engine::Mesh> Tyre();

}  // namespace QV::shapes

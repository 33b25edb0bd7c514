#pragma once
// The battle's look, built in code: low-poly shapes for the ground, obstacles, markers, pawns,
// projectiles, mines and blasts, and the main camera over an arena. The battle lies in the x-y
// plane; heights rise towards -z, where the camera looks from. Shapes carry their own vertex
// colours, so a material's tint (an arena's colour) multiplies into them. Nothing here draws:
// a window run draws the renderers, a headless run never looks at them.

#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {
class Camera;
class GameObject;
class MeshRenderer;
struct Mesh;
}  // namespace engine

namespace QV::CombatShapes {

/// Colours the shapes use (linear RGBA).
inline constexpr glm::vec4 kGroundColour{0.52f, 0.58f, 0.50f, 1.0f};
inline constexpr glm::vec4 kObstacleColour{0.86f, 0.80f, 0.70f, 1.0f};
inline constexpr glm::vec4 kProjectileColour{1.0f, 0.92f, 0.25f, 1.0f};
inline constexpr glm::vec4 kMineColour{0.85f, 0.22f, 0.12f, 1.0f};
inline constexpr glm::vec4 kBlastColour{1.0f, 0.55f, 0.12f, 1.0f};
inline constexpr glm::vec4 kPickupColour{0.25f, 0.95f, 0.45f, 1.0f};
inline constexpr glm::vec4 kSpawnColour{0.30f, 0.55f, 0.95f, 1.0f};
inline constexpr glm::vec4 kPawnColour{0.92f, 0.92f, 0.92f, 1.0f};

/// Sets every vertex of `mesh` to `colour`.
void Paint(engine::Mesh& mesh, const glm::vec4& colour);

/// A box over the unit square in x and y, from the ground (z 0) up to z -`height`.
std::shared_ptr<engine::Mesh> Block(float height, const glm::vec4& colour, std::string name = "Cube");
/// An upright cylinder of `radius` centred on the origin, from the ground up to z -`height`.
std::shared_ptr<engine::Mesh> Pillar(float radius, float height, const glm::vec4& colour,
                                     std::string name = "Cylinder", int segments = 16);
/// A flat rectangle on the ground from `min` to `max`.
std::shared_ptr<engine::Mesh> Floor(const glm::vec2& min, const glm::vec2& max, const glm::vec4& colour);
/// A pawn's body: a round hull with a turret and a barrel along +x, about 1.6 across.
std::shared_ptr<engine::Mesh> PawnBody();

/// Adds a mesh filter and a mesh renderer with a fresh material of `materialName` to `object`.
engine::MeshRenderer* AddShape(engine::GameObject& object, std::shared_ptr<engine::Mesh> mesh,
                               const std::string& materialName);
/// A child of `parent` named `name` showing `mesh`.
engine::MeshRenderer* AddShapeChild(engine::GameObject& parent, const std::string& name,
                                    std::shared_ptr<engine::Mesh> mesh, const std::string& materialName);

/// Sets the colour of the pawn body under `pawnRoot` (its "Body" child), when it has one.
void TintPawn(engine::GameObject& pawnRoot, const glm::vec4& colour);

/// The main camera over a battle field of `size` around `centre`: orthographic, tilted back
/// `tiltDegrees` from straight down so heights show, fitting the field on a screen of `aspect`.
engine::Camera* CreateBattleCamera(const glm::vec2& centre, const glm::vec2& size, float aspect,
                                   float tiltDegrees = 25.0f);

}  // namespace QV::CombatShapes

/*
 * Builds the low-poly part meshes from boxes and cylinders. PartModel picks a builder by part
 * kind, and that builder searches the visual id for known words and falls back to a plain block.
 * The shapes are all reduced to AddQuad and AddTriangle, which append to the mesh and never share
 * vertices between faces, so each face keeps its own flat normal. Coordinates stay within -0.5 to
 * 0.5 on each axis, because the template's scale turns that cube into the part's real size; a new
 * shape must keep to it.
 */
#include "game/core/templates/PartShapes.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <string>

#include "engine/render/Mesh.h"

namespace QV::shapes {

namespace {

using EType = Davud::FMechPart::EType;

// Case-sensitive search anywhere in the id. In the chains below the first matching word wins, so
// an id holding both "Shotgun" and "Laser" would become a shotgun.
bool Has(std::string_view visualId, std::string_view word) { return visualId.find(word) != std::string_view::npos; }

// The corners must follow the outline of the face, since the two triangles a-b-c and a-c-d share
// the diagonal a-c. Texture coordinates are the x and y position moved by 0.5, so a point at x =
// -0.5 gets u = 0 and one at x = 0.5 gets u = 1; z plays no part.
void AddQuad(engine::Mesh& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
             const glm::vec3& normal) {
  const int first = static_cast<int>(mesh.Vertices.size());
  for (const glm::vec3& p : {a, b, c, d}) {
    mesh.Vertices.push_back(p);
    mesh.Normals.push_back(normal);
    mesh.Uv.emplace_back(0.5f + p.x, 0.5f + p.y);
  }
  // Indices are offset by the vertex count from before this face, which is what lets several
  // shapes be appended to one mesh.
  for (const int i : {0, 1, 2, 0, 2, 3}) mesh.Triangles.push_back(first + i);
}

void AddTriangle(engine::Mesh& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& n) {
  const int first = static_cast<int>(mesh.Vertices.size());
  for (const glm::vec3& p : {a, b, c}) {
    mesh.Vertices.push_back(p);
    mesh.Normals.push_back(n);
    mesh.Uv.emplace_back(0.5f + p.x, 0.5f + p.y);
  }
  for (const int i : {0, 1, 2}) mesh.Triangles.push_back(first + i);
}

/// A cylinder along `axis` (0 x, 1 y, 2 z): radii at the low and high end.
void AddCylinder(engine::Mesh& mesh, int axis, const glm::vec3& centre, float length, float r0, float r1,
                 int segments) {
  // The other two axes in cyclic order, so that one routine serves all three directions: axis 2
  // gives u = 0 and v = 1, axis 1 gives u = 2 and v = 0.
  const int u = (axis + 1) % 3;
  const int v = (axis + 2) % 3;
  auto point = [&](float along, float radius, float angle) {
    glm::vec3 p = centre;
    p[axis] += along;
    p[u] += radius * std::cos(angle);
    p[v] += radius * std::sin(angle);
    return p;
  };
  const float h = length * 0.5f;
  glm::vec3 down(0.0f), up(0.0f);
  down[axis] = -1.0f;
  up[axis] = 1.0f;
  glm::vec3 lowCentre = centre, highCentre = centre;
  lowCentre[axis] -= h;
  highCentre[axis] += h;
  const float step = 2.0f * glm::pi<float>() / static_cast<float>(segments);
  for (int i = 0; i < segments; ++i) {
    const float a0 = step * static_cast<float>(i);
    const float a1 = a0 + step;
    const glm::vec3 p00 = point(-h, r0, a0), p01 = point(-h, r0, a1), p10 = point(h, r1, a0), p11 = point(h, r1, a1);
    // One normal for the whole side, taken at the angle halfway between its two edges, which gives
    // a faceted look rather than a smooth one.
    glm::vec3 side(0.0f);
    side[u] = std::cos(a0 + step * 0.5f);
    side[v] = std::sin(a0 + step * 0.5f);
    AddQuad(mesh, p00, p10, p11, p01, side);
    // An end with radius 0 is a point, so its cap would be triangles without area and is left out.
    if (r0 > 0.0f) AddTriangle(mesh, lowCentre, p01, p00, down);
    if (r1 > 0.0f) AddTriangle(mesh, highCentre, p10, p11, up);
  }
}

std::shared_ptr<engine::Mesh> Named(std::string_view name) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->Name = std::string(name);
  return mesh;
}

// The builders lay the pieces end to end along z, so a changed length needs its neighbour's limits
// changed too. An id without a known word gets the full cube.
void Gun(engine::Mesh& m, std::string_view id) {
  // Guns point along +z; the receiver sits at the back.
  if (Has(id, "MachineGun")) {
    AddBox(m, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.1f});
    for (int i = 0; i < 3; ++i) {
      // Three barrels 120 degrees apart on a circle of radius 0.22. With their own radius of 0.12
      // they reach 0.34 from the axis, inside the receiver's outline.
      const float a = 2.0f * glm::pi<float>() * static_cast<float>(i) / 3.0f;
      // Centred at z = 0.2 with length 0.6, a barrel runs from -0.1, where the receiver ends, to
      // 0.5.
      AddCylinderZ(m, {0.22f * std::cos(a), 0.22f * std::sin(a), 0.2f}, 0.6f, 0.12f, 0.12f, 6);
    }
  } else if (Has(id, "Shotgun")) {
    AddBox(m, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.0f});
    AddCylinderZ(m, {-0.2f, 0.0f, 0.25f}, 0.5f, 0.2f, 0.2f, 8);
    AddCylinderZ(m, {0.2f, 0.0f, 0.25f}, 0.5f, 0.2f, 0.2f, 8);
  } else if (Has(id, "Flamer")) {
    AddCylinderZ(m, {0.0f, 0.0f, -0.2f}, 0.6f, 0.5f, 0.5f, 10);  // the fuel drum
    AddCylinderZ(m, {0.0f, 0.0f, 0.3f}, 0.4f, 0.15f, 0.35f, 8);   // the flared nozzle
  } else if (Has(id, "Rocket") || Has(id, "Missile")) {
    // A box launcher with a grid of tubes.
    AddBox(m, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.3f});
    for (int x = 0; x < 2; ++x) {
      for (int y = 0; y < 2; ++y) {
        // Tube centres lie at -0.25 and 0.25 on both axes; a radius of 0.18 keeps neighbours
        // apart. Each runs from the box front at z = 0.3 to 0.5 and narrows to 0.1.
        AddCylinderZ(m, {-0.25f + 0.5f * static_cast<float>(x), -0.25f + 0.5f * static_cast<float>(y), 0.4f}, 0.2f,
                     0.18f, 0.1f, 6);
      }
    }
  } else if (Has(id, "Plasma")) {
    AddCylinderZ(m, {0.0f, 0.0f, -0.25f}, 0.5f, 0.3f, 0.5f, 10);  // the swelling chamber
    AddCylinderZ(m, {0.0f, 0.0f, 0.25f}, 0.5f, 0.25f, 0.25f, 10);
  } else if (Has(id, "Laser") || Has(id, "Sniper")) {
    AddBox(m, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.2f});
    AddCylinderZ(m, {0.0f, 0.0f, 0.15f}, 0.7f, 0.12f, 0.12f, 8);  // long and thin
  } else if (Has(id, "Blaster")) {
    AddCylinderZ(m, {0.0f, 0.0f, 0.0f}, 1.0f, 0.4f, 0.4f, 10);
    AddCylinderZ(m, {0.0f, 0.0f, 0.35f}, 0.15f, 0.5f, 0.5f, 10);  // the muzzle ring
  } else {
    AddBox(m, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
  }
}

// Only walkers have their legs in this mesh. The other bases get just a body here.
void Base(engine::Mesh& m, std::string_view id) {
  if (Has(id, "Walker") || Has(id, "OGoGo")) {
    // A hip block on two legs with feet.
    AddBox(m, {-0.5f, 0.1f, -0.4f}, {0.5f, 0.5f, 0.4f});
    AddBox(m, {-0.45f, -0.4f, -0.15f}, {-0.2f, 0.1f, 0.15f});
    AddBox(m, {0.2f, -0.4f, -0.15f}, {0.45f, 0.1f, 0.15f});
    AddBox(m, {-0.5f, -0.5f, -0.25f}, {-0.15f, -0.4f, 0.4f});
    AddBox(m, {0.15f, -0.5f, -0.25f}, {0.5f, -0.4f, 0.4f});
  } else if (Has(id, "Hover")) {
    AddCylinderY(m, {0.0f, 0.0f, 0.0f}, 1.0f, 0.5f, 16);
  } else {
    // Wheels and tracks carry a flat chassis; the running gear is its own objects.
    AddBox(m, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
  }
}

void Cockpit(engine::Mesh& m, std::string_view id) {
  if (Has(id, "Dome")) {
    AddBox(m, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.0f, 0.5f});
    AddCylinderY(m, {0.0f, 0.25f, 0.0f}, 0.5f, 0.45f, 12);
  } else if (Has(id, "Eye")) {
    AddBox(m, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.3f});
    AddCylinderZ(m, {0.0f, 0.1f, 0.4f}, 0.2f, 0.3f, 0.3f, 12);  // the big eye in front
  } else if (Has(id, "Crown")) {
    AddBox(m, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.2f, 0.5f});
    for (int i = 0; i < 4; ++i) {
      // The remainder picks the x side and the quotient the z side: i = 1 gives (0.35, -0.35) and
      // i = 2 gives (-0.35, 0.35), so the four posts stand one in each corner of the roof.
      const float x = -0.35f + 0.7f * static_cast<float>(i % 2);
      const float z = -0.35f + 0.7f * static_cast<float>(i / 2);
      AddBox(m, {x - 0.1f, 0.2f, z - 0.1f}, {x + 0.1f, 0.5f, z + 0.1f});
    }
  } else if (Has(id, "Visor")) {
    AddBox(m, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.3f});
    AddBox(m, {-0.4f, 0.0f, 0.3f}, {0.4f, 0.3f, 0.5f});  // the visor band
  } else {
    AddBox(m, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
  }
}

void Backpack(engine::Mesh& m, std::string_view id) {
  if (Has(id, "Tank") || Has(id, "Jet")) {
    // Two upright cylinders of radius 0.25, centred 0.25 to either side, touch at x = 0 and
    // together fill the full width.
    AddCylinderY(m, {-0.25f, 0.0f, 0.0f}, 1.0f, 0.25f, 10);
    AddCylinderY(m, {0.25f, 0.0f, 0.0f}, 1.0f, 0.25f, 10);
  } else if (Has(id, "Radar")) {
    AddBox(m, {-0.3f, -0.5f, -0.3f}, {0.3f, 0.1f, 0.3f});
    AddCylinderZ(m, {0.0f, 0.3f, 0.0f}, 0.1f, 0.2f, 0.2f, 12);  // the dish
  } else {
    AddBox(m, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
  }
}

}  // namespace

// Each component of `lo` must be below that of `hi`; swapped limits would leave the normals
// pointing into the box. A box adds 24 vertices and 36 indices, four corners and two triangles for
// each of its six faces.
void AddBox(engine::Mesh& mesh, const glm::vec3& lo, const glm::vec3& hi) {
  // Corners 0 to 3 go round the low z face, and 4 to 7 are the same corners at high z.
  const glm::vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                          {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  // On every face the corner order is chosen so that the triangles' winding agrees with the
  // outward normal; keep both in step when editing.
  AddQuad(mesh, p[0], p[3], p[2], p[1], {0, 0, -1});
  AddQuad(mesh, p[4], p[5], p[6], p[7], {0, 0, 1});
  AddQuad(mesh, p[0], p[4], p[7], p[3], {-1, 0, 0});
  AddQuad(mesh, p[1], p[2], p[6], p[5], {1, 0, 0});
  AddQuad(mesh, p[3], p[7], p[6], p[2], {0, 1, 0});
  AddQuad(mesh, p[0], p[1], p[5], p[4], {0, -1, 0});
}

void AddCylinderZ(engine::Mesh& mesh, const glm::vec3& centre, float length, float radiusBack, float radiusFront,
                  int segments) {
  AddCylinder(mesh, 2, centre, length, radiusBack, radiusFront, segments);
}

void AddCylinderX(engine::Mesh& mesh, const glm::vec3& centre, float length, float radius, int segments) {
  AddCylinder(mesh, 0, centre, length, radius, radius, segments);
}

void AddCylinderY(engine::Mesh& mesh, const glm::vec3& centre, float length, float radius, int segments) {
  AddCylinder(mesh, 1, centre, length, radius, radius, segments);
}

// Each call builds a new mesh, named after the visual id, and the result is never null: a kind
// without a builder of its own gets the unit box.
std::shared_ptr<engine::Mesh> PartModel(EType kind, std::string_view visualId) {
  auto mesh = Named(visualId);
  switch (kind) {
    case EType::GUN: Gun(*mesh, visualId); break;
    case EType::BASE: Base(*mesh, visualId); break;
    case EType::COCKPIT: Cockpit(*mesh, visualId); break;
    case EType::BACKPACK: Backpack(*mesh, visualId); break;
    default: AddBox(*mesh, glm::vec3(-0.5f), glm::vec3(0.5f)); break;
  }
  return mesh;
}

// Length and diameter are both 1, so a scale along x sets the tyre's width and one along y and z
// its diameter.
std::shared_ptr<engine::Mesh> Tyre() {
  auto mesh = Named("Tyre");
  AddCylinderX(*mesh, glm::vec3(0.0f), 1.0f, 0.5f, 12);
  return mesh;
}

}  // namespace QV::shapes

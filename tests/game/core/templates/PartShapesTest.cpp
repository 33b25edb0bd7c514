// The part templates' low-poly models: every look of the table is a whole mesh inside its unit
// cube, and looks meant to be told apart have shapes of their own.

#include "game/core/templates/PartShapes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "engine/render/Mesh.h"
#include "game/core/templates/MechPartTemplates.h"

namespace {

TEST(PartShapesTest, EveryLookIsAWholeMeshInsideTheUnitCube) {
  for (const QV::MechPartTemplateEntry& entry : QV::MechPartTemplateTable()) {
    SCOPED_TRACE(entry.VisualID);
    const auto mesh = QV::shapes::PartModel(entry.Kind, entry.VisualID);
    std::string error;
    EXPECT_TRUE(mesh->IsValid(&error)) << error;
    EXPECT_FALSE(mesh->Triangles.empty());
    EXPECT_EQ(mesh->Normals.size(), mesh->Vertices.size());
    for (const glm::vec3& v : mesh->Vertices) {
      for (int k = 0; k < 3; ++k) {
        EXPECT_GE(v[k], -0.5f - 1e-5f);
        EXPECT_LE(v[k], 0.5f + 1e-5f);
      }
    }
  }
  const auto tyre = QV::shapes::Tyre();
  EXPECT_TRUE(tyre->IsValid());
}

TEST(PartShapesTest, LooksAPlayerTellsApartHaveDifferentShapes) {
  using EType = Davud::FMechPart::EType;
  const struct {
    EType Kind;
    std::vector<const char*> Looks;
  } groups[] = {
      {EType::GUN, {"Gun_MachineGun_01", "Gun_Blaster_01", "Gun_Shotgun_01", "Gun_Flamer_01", "Gun_Plasma_01",
                    "Gun_Laser_01", "Gun_Rocket_01"}},
      {EType::BASE, {"Base_Walker_01", "Base_Wheels_01", "Base_Hover_01"}},
      {EType::COCKPIT, {"Cockpit_Box_01", "Cockpit_Dome_01", "Cockpit_Visor_01", "Cockpit_Eye_01", "Cockpit_Crown_01"}},
  };
  for (const auto& group : groups) {
    std::map<std::string, std::string> seen;  // shape signature -> look
    for (const char* look : group.Looks) {
      const auto mesh = QV::shapes::PartModel(group.Kind, look);
      // Triangle count and where the mass of vertices sits tell the shapes apart.
      glm::vec3 centroid(0.0f);
      for (const glm::vec3& v : mesh->Vertices) centroid += v;
      centroid /= static_cast<float>(mesh->Vertices.size());
      char signature[96];
      std::snprintf(signature, sizeof signature, "%zu/%.3f/%.3f/%.3f", mesh->Triangles.size(),
                    static_cast<double>(centroid.x), static_cast<double>(centroid.y), static_cast<double>(centroid.z));
      EXPECT_TRUE(seen.emplace(signature, look).second) << look << " looks like " << seen[signature];
    }
  }
}

}  // namespace

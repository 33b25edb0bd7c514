/*
 * Checks that materials copy by value, that renderers make private copies of shared materials only
 * when asked, and that a mesh reports why it is invalid. SkinMaterial, Repaint and ExpectOriginal
 * work as a set: one builds a known material, one changes all of it, and one proves that a
 * material still holds the first values. The copy tests run them on both sides of a copy, and the
 * renderer tests reuse them for the copies made by Material() and Materials().
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "support/TestWorld.h"

using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::Texture;

namespace {

// Fills each kind of property with a value that ExpectOriginal checks, so the two must be changed
// together. The main tint is left unset on purpose of the check: it must read as the default
// white.
std::shared_ptr<Material> SkinMaterial() {
  auto m = Material::Create("QV/MechSkin", "Skin");
  m->SetColor("_AddColor", {0, 0, 0, 1});
  m->SetFloat("_Glossiness", 0.4f);
  m->SetVector("_SecondTextureUV", {2, 4, 0, 0});
  m->SetMainTexture(Texture::Make("Skin_01", 512, 512));
  m->EnableKeyword("_EMISSION");
  return m;
}

// Changes every kind of property, so a copy that shares any table with its source shows it.
void Repaint(Material& m) {
  m.SetColor("_AddColor", {1, 0, 0, 1});
  m.SetFloat("_Glossiness", 0.9f);
  m.SetVector("_SecondTextureUV", {9, 9, 9, 9});
  m.SetMainTexture(Texture::Make("Skin_02"));
  m.SetColor({0.5f, 0.5f, 0.5f, 1.0f});
  m.DisableKeyword("_EMISSION");
  m.SetShader("Other");
}

// The ASSERT stops only this helper, which keeps a missing texture from being dereferenced on the
// next line; the calling test goes on.
void ExpectOriginal(const Material& m) {
  EXPECT_EQ(m.GetColor("_AddColor"), glm::vec4(0, 0, 0, 1));
  EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.4f);
  EXPECT_EQ(m.GetVector("_SecondTextureUV"), glm::vec4(2, 4, 0, 0));
  ASSERT_NE(m.MainTexture(), nullptr);
  EXPECT_EQ(m.MainTexture()->Name, "Skin_01");
  EXPECT_EQ(m.Color(), glm::vec4(1.0f));
  EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(m.Shader(), "QV/MechSkin");
}

TEST(MaterialTest, CopiesStartEqualAndGoTheirOwnWay) {
  // One way to copy a material. The lambdas below capture nothing, so they convert to plain
  // function pointers.
  struct Way {
    const char* Name;
    std::shared_ptr<Material> (*Copy)(const Material&);
    const char* CopyName;
  };
  const Way ways[] = {
      {"copy constructor", [](const Material& m) { return std::make_shared<Material>(m); }, "Skin"},
      {"Instantiate", [](const Material& m) { return Material::Instantiate(m); }, "Skin (Clone)"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.Name);
    const std::shared_ptr<Material> original = SkinMaterial();
    const std::shared_ptr<Material> copy = way.Copy(*original);
    ExpectOriginal(*copy);
    EXPECT_EQ(copy->PropertyNames(), original->PropertyNames());
    EXPECT_EQ(copy->Name(), way.CopyName);

    // Independence is tested in both directions: first the copy changes and the original must
    // hold, then the original changes and a second, untouched copy must hold.
    Repaint(*copy);
    ExpectOriginal(*original);
    const std::shared_ptr<Material> second = way.Copy(*original);
    Repaint(*original);
    ExpectOriginal(*second);
  }
}

TEST(MaterialTest, PropertiesAreABagWithoutASchema) {
  Material m;
  EXPECT_EQ(m.Color(), glm::vec4(1.0f)) << "a new material is tinted white";
  EXPECT_TRUE(m.HasProperty(Material::kColor));
  EXPECT_FALSE(m.HasProperty("_AddColor"));
  EXPECT_EQ(m.GetColor("_AddColor"), glm::vec4(0.0f));
  EXPECT_EQ(m.GetFloat("_Missing"), 0.0f);
  EXPECT_EQ(m.GetTexture("_Missing"), nullptr);

  m.SetVector("_Tint", {0.1f, 0.2f, 0.3f, 0.4f});
  EXPECT_EQ(m.GetColor("_Tint"), glm::vec4(0.1f, 0.2f, 0.3f, 0.4f)) << "colours and vectors are one table";
  m.SetInt("_Mode", 3);
  EXPECT_FLOAT_EQ(m.GetFloat("_Mode"), 3.0f) << "ints are kept as floats";
  // Setting a float under a name first used for an int replaces the same entry, and reading it
  // back as an int drops the fraction: 2.5 gives 2.
  m.SetFloat("_Mode", 2.5f);
  EXPECT_EQ(m.GetInt("_Mode"), 2);
  // 1e30 is far beyond the range of int, where a plain cast would be undefined, so the read stops
  // at the largest int.
  m.SetFloat("_Huge", 1e30f);
  EXPECT_EQ(m.GetInt("_Huge"), std::numeric_limits<int>::max());

  m.SetTexture("_Detail", nullptr);
  EXPECT_TRUE(m.HasProperty("_Detail")) << "a cleared texture slot stays";
  // Copying properties replaces the whole bag and doesn't merge into it, so the _Detail slot
  // vanishes. The source uses another shader, yet the target keeps its own.
  m.CopyPropertiesFromMaterial(*SkinMaterial());
  EXPECT_FALSE(m.HasProperty("_Detail"));
  EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.4f);
  EXPECT_EQ(m.Shader(), "Standard") << "the shader is not a property";
}

class RendererTest : public testing::Test {
 protected:
  template <class R>
  R* MakeRenderer(const char* name, std::shared_ptr<Material> material) {
    // Each renderer gets its own game object; a null material is allowed and leaves nothing to
    // copy.
    auto* r = GameObject::Create(name)->AddComponent<R>();
    r->SetSharedMaterial(std::move(material));
    return r;
  }
  qvtest::TestWorld world_;
};

TEST_F(RendererTest, MaterialGivesEachRendererItsOwnCopyOnFirstUse) {
  const std::shared_ptr<Material> shared = SkinMaterial();
  auto* left = MakeRenderer<MeshRenderer>("Left", shared);
  auto* right = MakeRenderer<engine::SkinnedMeshRenderer>("Right", shared);
  EXPECT_EQ(left->SharedMaterial(), shared);

  // Asking for Material() is what makes the copy; SharedMaterial() above returned the shared
  // object itself.
  const std::shared_ptr<Material> own = left->Material();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->Name(), "Skin (Instance)");
  ExpectOriginal(*own);
  EXPECT_EQ(left->SharedMaterial(), own) << "the copy takes the shared one's place";
  EXPECT_EQ(left->Material(), own) << "made once";

  own->SetColor("_AddColor", {1, 0, 0, 1});
  EXPECT_EQ(shared->GetColor("_AddColor"), glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(right->SharedMaterial(), shared);
  // The left renderer copied the material while the value was still 0.4, so this later change
  // reaches only the right one.
  shared->SetFloat("_Glossiness", 0.1f);
  EXPECT_FLOAT_EQ(right->SharedMaterial()->GetFloat("_Glossiness"), 0.1f) << "shared means shared";
  EXPECT_FLOAT_EQ(left->Material()->GetFloat("_Glossiness"), 0.4f);

  // Assigning a shared material drops the private copy, so the next Material() call must start
  // afresh and can't hand back the old one.
  left->SetSharedMaterial(shared);
  EXPECT_EQ(left->SharedMaterial(), shared);
  const std::shared_ptr<Material> again = left->Material();
  EXPECT_NE(again, shared) << "a newly assigned material is copied again";
  EXPECT_NE(again, own);
}

TEST_F(RendererTest, EverySlotIsCopiedOnItsOwn) {
  const std::shared_ptr<Material> body = SkinMaterial();
  const std::shared_ptr<Material> glass = Material::Create("Glass", "Glass");
  auto* r = MakeRenderer<MeshRenderer>("Part", nullptr);
  r->SetSharedMaterials({body, glass, nullptr});
  // One call copies all filled slots and keeps the empty one in its place, so slot numbers stay
  // the same. A second call returns the same copies.
  const auto own = r->Materials();
  ASSERT_EQ(own.size(), 3u);
  EXPECT_NE(own[0], body);
  EXPECT_NE(own[1], glass);
  EXPECT_EQ(own[2], nullptr);
  EXPECT_EQ(own[1]->Name(), "Glass (Instance)");
  EXPECT_EQ(r->Materials(), own);

  auto* bare = MakeRenderer<MeshRenderer>("Bare", nullptr);
  EXPECT_EQ(bare->Material(), nullptr) << "no material, nothing to copy";
}

TEST(MeshTest, ValidityNamesTheFirstProblem) {
  engine::Mesh quad;
  quad.Vertices = {{-1, 1, 1}, {1, 1, 1}, {-1, -1, 1}, {1, -1, 1}};
  quad.Colors = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  quad.Uv = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
  // Two triangles over four vertices, so the valid indices are 0 to 3 and the index count is a
  // multiple of three.
  quad.Triangles = {0, 1, 2, 1, 3, 2};
  std::string error;
  EXPECT_TRUE(quad.IsValid(&error)) << error;

  struct Break {
    void (*Apply)(engine::Mesh&);
    const char* Mentions;
  };
  // Each entry breaks one rule: three colours or five texture coordinates for four vertices, five
  // indices, an index just past the last vertex, and a negative one.
  const Break breaks[] = {
      {[](engine::Mesh& m) { m.Colors.pop_back(); }, "colours"},
      {[](engine::Mesh& m) { m.Uv.push_back({}); }, "texture coordinates"},
      {[](engine::Mesh& m) { m.Triangles.pop_back(); }, "whole triangles"},
      {[](engine::Mesh& m) { m.Triangles[4] = 4; }, "index 4"},
      {[](engine::Mesh& m) { m.Triangles[0] = -1; }, "index -1"},
  };
  for (const Break& b : breaks) {
    // Starts from the valid quad each time, so the message can only come from the one change just
    // applied.
    engine::Mesh broken = quad;
    b.Apply(broken);
    EXPECT_FALSE(broken.IsValid(&error));
    EXPECT_NE(error.find(b.Mentions), std::string::npos) << error;
  }
}

}  // namespace

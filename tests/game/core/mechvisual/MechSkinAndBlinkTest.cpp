// The mech's own material: the private copy made when it wakes, skins loaded into it (success,
// failure, a newer request, the low-resolution file), and blinks that never overlap.
#include <gtest/gtest.h>

#include <glm/vec4.hpp>
#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "framework/items/ItemsSO.h"
#include "game/core/catalog/CatalogTestSupport.h"
#include "game/core/mechvisual/Mech.h"
#include "game/core/mechvisual/MechVisualTestSupport.h"

namespace {

using Davud::FMech;
using Davud::Mech;

// The added colour once a blink is over: black, so nothing is added to the mech's own colours.
const glm::vec4 kRest{0.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};

class MechSkinTest : public qvtest::MechVisualTest {
 protected:
  // Returns an empty string when the material has no main texture, so a comparison fails with a
  // readable value and no null is dereferenced.
  std::string TextureName(const Mech& mech) const {
    const auto texture = mech.ActiveMaterial->MainTexture();
    return texture ? texture->Name : std::string();
  }
};

TEST_F(MechSkinTest, EveryMechWearsItsOwnCopyOfTheTemplatesMaterial) {
  auto shared = engine::Material::Create("Davud/Mech", "M_Shared");
  // The lambda holds the shared material and hands the same pointer to every instance, so any
  // difference between the two mechs below must come from the mechs themselves.
  Assets().RegisterTemplate("Test/SharedMaterialMech",
                            [shared](engine::GameObject& root) { root.AddComponent<Mech>()->ActiveMaterial = shared; });
  auto a = Assets().InstantiateAsync("Test/SharedMaterialMech");
  auto b = Assets().InstantiateAsync("Test/SharedMaterialMech");
  ASSERT_TRUE(tw_.StepUntil([&] { return a.IsDone() && b.IsDone(); }, 5));
  Mech* first = a.Result()->GetComponent<Mech>();
  Mech* second = b.Result()->GetComponent<Mech>();

  ASSERT_NE(first->ActiveMaterial, nullptr);
  EXPECT_NE(first->ActiveMaterial, shared);
  EXPECT_NE(first->ActiveMaterial, second->ActiveMaterial);
  // Both ways of changing the look, tint and texture, are used on the first mech only. The second
  // mech and the shared material must show neither.
  first->Blink(kRed, 1.0f);
  first->SetActiveSkinTexture(engine::Texture::Make("T_Test"));
  EXPECT_EQ(first->ActiveMaterial->GetColor(Mech::kAddColor), kRed);
  // The property does not exist on a material until something sets it, so its absence proves that
  // no write reached this copy.
  EXPECT_FALSE(second->ActiveMaterial->HasProperty(Mech::kAddColor));
  EXPECT_FALSE(shared->HasProperty(Mech::kAddColor));
  EXPECT_EQ(shared->MainTexture(), nullptr);
  EXPECT_EQ(second->ActiveMaterial->MainTexture(), nullptr);
}

TEST_F(MechSkinTest, SkinLoadsWriteTheUidAtOnceAndAlwaysReportWhenFinished) {
  struct Case {
    const char* Uid;
    bool Low;
    const char* TextureAfter;  // "" when the previous texture stays
    const char* AddressEnd;
  };
  // The rows cover a full-size skin, its low-resolution variant and a UID with no file. For the
  // last one the texture set beforehand must survive.
  const Case cases[] = {{"T_Davud_Honey", false, "T_Davud_Honey", "DavudSkins/T_Davud_Honey.jpg"},
                        {"T_Davud_Jungle", true, "T_Davud_Jungle_Low", "DavudSkins/T_Davud_Jungle_Low.jpg"},
                        {"T_Davud_Missing", false, "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Uid);
    Mech* mech = SpawnMech();
    FMech data;
    mech->SetFMECH(&data);
    mech->SetActiveSkinTexture(engine::Texture::Make("T_Before"));
    int reports = 0;
    // Counts the reports so that a failed load is held to the same single report as a successful
    // one.
    mech->OnSkinLoaded.Add(mech, "probe", [&] { ++reports; });

    mech->SetActiveSkinAsync(c.Uid, c.Low);
    // Checked before any frame is stepped: the UID is stored by the request itself and does not
    // wait for the texture.
    EXPECT_EQ(data.ActiveSkin, c.Uid);
    EXPECT_TRUE(mech->IsSkinLoading());
    ASSERT_TRUE(tw_.StepUntil([&] { return !mech->IsSkinLoading(); }, 5));

    EXPECT_EQ(reports, 1);
    const bool loaded = std::string(c.TextureAfter) != "";
    EXPECT_EQ(mech->LastSkinLoadSucceeded(), loaded);
    EXPECT_EQ(TextureName(*mech), loaded ? c.TextureAfter : "T_Before");
    if (loaded) {
      const std::string address = mech->ActiveMaterial->MainTexture()->Address;
      // Compares only the end of the address, so whatever precedes the skin folder does not
      // matter.
      EXPECT_EQ(address.substr(address.size() - std::string(c.AddressEnd).size()), c.AddressEnd);
    } else {
      EXPECT_TRUE(tw_.Log().Contains("the skin 'T_Davud_Missing' could not be loaded"));
    }
    // The material keeps its texture although the registry no longer has a handle or a cached
    // asset for it, so a finished load leaves nothing behind in either case.
    EXPECT_EQ(Assets().LiveHandleCount(), 0u);
    EXPECT_EQ(Assets().CachedAssetCount(), 0u);
  }
}

TEST_F(MechSkinTest, NewerSkinRequestWinsAndEmptyOrNullIsIgnored) {
  Mech* mech = SpawnMech();
  FMech data;
  mech->SetFMECH(&data);
  int reports = 0;
  mech->OnSkinLoaded.Add(mech, "probe", [&] { ++reports; });
  // Delays Ember so that its result can arrive after Frost's, the order in which a stale texture
  // could overwrite the newer one.
  Assets().SetLatency(Mech::GetSkinAddress("T_Davud_Ember", false), {3, 0.0f});

  mech->SetActiveSkinAsync("T_Davud_Ember", false);
  mech->SetActiveSkinAsync("T_Davud_Frost", false);
  // The ignored calls come last on purpose: if either had an effect, it would replace or clear the
  // Frost request that is still running.
  mech->SetActiveSkinAsync("", false);
  mech->SetActiveSkinTexture(nullptr);
  // Enough frames for the delayed Ember load too, so a late result would show as a second report
  // or the wrong texture.
  tw_.StepFrames(6);

  EXPECT_EQ(reports, 1);
  EXPECT_EQ(TextureName(*mech), "T_Davud_Frost");
  EXPECT_EQ(data.ActiveSkin, "T_Davud_Frost");
  EXPECT_EQ(Assets().LiveHandleCount(), 0u);
}

TEST_F(MechSkinTest, EverySkinOfTheShippedCatalogueHasBothTextures) {
  const auto skins = qvtest::LoadConfigAsset<HBPlugin::ItemsSO>(tw_, "config/items/MechSkins");
  ASSERT_NE(skins, nullptr) << qvtest::WarningsOf(tw_.Log());
  // An empty list would let the loop pass without loading anything.
  ASSERT_FALSE(skins->WithCost.empty());
  for (const HBPlugin::ItemWithPrice& skin : skins->WithCost) {
    for (const bool low : {false, true}) {
      auto handle = Assets().LoadAsync<engine::Sprite>(Mech::GetSkinAddress(skin.Data.UID, low));
      ASSERT_TRUE(tw_.StepUntil([&] { return handle.IsDone(); }, 5));
      EXPECT_TRUE(handle.Succeeded()) << skin.Data.UID << (low ? " low" : "") << ": " << handle.Error();
      // Each handle is released before the next load, so the test does not gather the textures of
      // the whole catalogue.
      Assets().Release(handle);
    }
  }
}

class MechBlinkTest : public qvtest::MechVisualTest {};

TEST_F(MechBlinkTest, BlinkRequestedWhileOneRunsIsIgnored) {
  Mech* mech = SpawnMech();
  const auto tint = [&] { return mech->ActiveMaterial->GetColor(Mech::kAddColor); };

  mech->Blink(kRed, 0.5f);
  EXPECT_EQ(tint(), kRed);
  tw_.AdvanceSeconds(0.1);
  // Blue asks for 2 seconds from 0.1, so if it were accepted or queued the tint would still be
  // changing long after the checks below.
  mech->Blink(kBlue, 2.0f);
  EXPECT_EQ(tint(), kRed);
  tw_.AdvanceSeconds(0.3);
  EXPECT_EQ(tint(), kRed);
  // The clock goes 0.1, 0.4, 0.55: red still holds at 0.4, and its 0.5 seconds are over at 0.55.
  tw_.AdvanceSeconds(0.15);
  EXPECT_EQ(tint(), kRest) << "the first blink's own duration ends it";
  EXPECT_FALSE(mech->BlinkCoroutineHandle);

  mech->Blink(kBlue, 0.2f);
  EXPECT_EQ(tint(), kBlue) << "once it has ended, the next blink runs";
  tw_.AdvanceSeconds(0.25);
  EXPECT_EQ(tint(), kRest);
}

TEST_F(MechBlinkTest, BlinkCutShortByDeactivationLeavesNoTintAndAllowsTheNext) {
  Mech* mech = SpawnMech();
  mech->Blink(kRed, 1.0f);
  // Deactivation stops the blink before it can restore the colour itself, so the tint and the
  // handle must both be cleared at this moment. A handle left set would make the next Blink look
  // like an overlap and be ignored.
  mech->Owner().SetActive(false);
  EXPECT_EQ(mech->ActiveMaterial->GetColor(Mech::kAddColor), kRest);
  EXPECT_FALSE(mech->BlinkCoroutineHandle);
  mech->Owner().SetActive(true);
  mech->Blink(kBlue, 0.1f);
  EXPECT_EQ(mech->ActiveMaterial->GetColor(Mech::kAddColor), kBlue);
}

}  // namespace

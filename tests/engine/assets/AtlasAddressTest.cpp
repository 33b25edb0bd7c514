// Sprite addresses of the form <Atlas>[<Name>]: one file per sprite in the atlas's folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/Sprite.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// One row of the address table. ErrorPart is read only when bLoads is false, so the row that loads
// leaves it empty.
struct AtlasCase {
  const char* Label;
  const char* Address;
  bool bLoads;
  const char* ErrorPart;  // looked for in the error when it fails
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// AtlasCase.
void PrintTo(const AtlasCase& c, std::ostream* os) { *os << c.Label; }

class AtlasAddressTest : public ::testing::TestWithParam<AtlasCase> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qv_atlas_XXXXXX").string();
    // mkdtemp writes the final folder name over the six X's in place, so it gets the string's own
    // writable buffer.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "PartGunAtlas");
    fs::copy_file(fs::path(QV_SOURCE_ASSETS_DIR) / "Resource" / "SOFT.png", root_ / "PartGunAtlas" / "G_ONE.png");
    // Lies one level above the atlas folder, where "PartGunAtlas[../Loose]" would lead if the name
    // were simply joined to the path. That case therefore has to fail on the name, not on a
    // missing file.
    fs::copy_file(fs::path(QV_SOURCE_ASSETS_DIR) / "Resource" / "SOFT.png", root_ / "Loose.png");
    AssetRegistry::Of(world_.World()).SetRoot(root_);
  }
  void TearDown() override {
    // With an error_code, remove_all reports a failed cleanup there instead of throwing a
    // filesystem error out of TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  qvtest::TestWorld world_;
  fs::path root_;
};

TEST_P(AtlasAddressTest, ResolvesToTheAtlasFolderOnly) {
  const AtlasCase& c = GetParam();
  auto handle = AssetRegistry::Of(world_.World()).LoadAsync<Sprite>(c.Address);
  // The handle has no outcome until it is done, so the test ends here if stepping the world does
  // not finish the load.
  ASSERT_TRUE(world_.StepUntil([&] { return handle.IsDone(); }, 30));
  EXPECT_EQ(handle.Succeeded(), c.bLoads) << handle.Error();
  if (!c.bLoads) {
    EXPECT_NE(handle.Error().find(c.ErrorPart), std::string::npos) << handle.Error();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sprites, AtlasAddressTest,
    ::testing::Values(AtlasCase{"SpriteOfTheAtlas", "PartGunAtlas[G_ONE]", true, ""},
                      AtlasCase{"MissingSpriteNamesTheAtlasAndTheName", "PartGunAtlas[G_TWO]", false, "G_TWO"},
                      AtlasCase{"AtlasThatDoesNotExist", "PartBaseAtlas[G_ONE]", false, "PartBaseAtlas"},
                      AtlasCase{"ANameCannotClimbOut", "PartGunAtlas[../Loose]", false, "plain name"},
                      AtlasCase{"AnAtlasCannotClimbOut", "../PartGunAtlas[G_ONE]", false, "plain name"},
                      AtlasCase{"AnEmptyNameIsNoAtlasSprite", "PartGunAtlas[]", false, "PartGunAtlas[]"}),
    [](const ::testing::TestParamInfo<AtlasCase>& c) { return std::string(c.param.Label); });

}  // namespace
}  // namespace engine

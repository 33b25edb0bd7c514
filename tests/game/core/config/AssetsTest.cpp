// The sprite loader: addresses by type folder and name, and what the callback gets.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "game/core/config/Assets.h"
#include "game/core/config/ConfigTestSupport.h"
#include "support/TestWorld.h"

namespace {

using QV::Assets;

class AssetsTest : public testing::Test {
 protected:
  AssetsTest() {
    // A tiny PNG header is all the headless registry reads of a sprite.
    const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x08", 24);
    std::filesystem::create_directories(scratch.Root() / "Resource");
    // The text above is built with an explicit length because it contains zero bytes, which would
    // otherwise end it early.
    scratch.Write("Resource/SOFT.png", png);
    // The registry must look in the scratch folder before a test asks for a sprite, so this is
    // done in the constructor.
    engine::AssetRegistry::Of(tw.World()).SetRoot(scratch.Root());
  }
  qvtest::TestWorld tw;
  qvtest::ScratchCopy scratch{false};
};

TEST_F(AssetsTest, ASpriteIsFoundUnderItsTypeFolderAndDeliveredOnALaterFrame) {
  EXPECT_EQ(Assets::SpriteAddress("Resource", "SOFT"), "Resource/SOFT.png");
  int calls = 0;
  std::shared_ptr<const engine::Sprite> got;
  // The callback captures locals by reference, so they have to live until the frames below have
  // been stepped.
  Assets::LoadSpriteByName("Resource", "SOFT", [&](std::shared_ptr<const engine::Sprite> sprite) {
    ++calls;
    got = std::move(sprite);
  });
  EXPECT_EQ(calls, 0) << "never inside the call";
  tw.StepFrames(2);
  ASSERT_EQ(calls, 1);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->Address, "Resource/SOFT.png");
  EXPECT_EQ(got->Width, 16);
  // The sprite is still held by the local pointer at this point, yet no handle is alive. The
  // callback's shared pointer alone keeps the sprite usable.
  EXPECT_EQ(engine::AssetRegistry::Of(tw.World()).LiveHandleCount(), 0u) << "the loader keeps no reference";
}

TEST_F(AssetsTest, AMissingSpriteWarnsAndHandsTheCallbackNothing) {
  int calls = 0;
  // Starts as false, so it turns true only if the callback really ran and received null.
  bool gotNull = false;
  Assets::LoadSpriteByName("LootBox", "NoSuchBox", [&](std::shared_ptr<const engine::Sprite> sprite) {
    ++calls;
    gotNull = sprite == nullptr;
  });
  tw.StepFrames(2);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(gotNull);
  const engine::LogEntry* line = tw.Log().Find("Cannot find sprite! ");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Level, engine::LogLevel::Warning);
  EXPECT_NE(line->Message.find("LootBox/NoSuchBox.png"), std::string::npos) << line->Message;

  // The file exists, so the failure has to be forced. This covers a load that breaks on a sprite
  // that is present, and the empty callback must not be invoked. The count of 2 below includes the
  // warning from the first load.
  engine::AssetRegistry::Of(tw.World()).ForceFailure("Resource/SOFT.png", "disk on fire");
  Assets::LoadSpriteByName("Resource", "SOFT", nullptr);
  tw.StepFrames(2);
  EXPECT_EQ(tw.Log().Count("Cannot find sprite! "), 2) << "a missing callback is skipped, the warning is not";
}

TEST_F(AssetsTest, TheCallbackIsSkippedOnceItsOwnerIsGone) {
  engine::GameObject* view = engine::GameObject::Create("View");
  int calls = 0;
  Assets::LoadSpriteByName(
      "Resource", "SOFT", [&](std::shared_ptr<const engine::Sprite>) { ++calls; }, view);
  // The owner is destroyed at once, before any frame is stepped, so it is already gone when the
  // load completes.
  engine::DestroyImmediate(view);
  tw.StepFrames(2);
  EXPECT_EQ(calls, 0);
  // Skipping the callback must still release the handle, or each view closed early would keep an
  // asset referenced.
  EXPECT_EQ(engine::AssetRegistry::Of(tw.World()).LiveHandleCount(), 0u);
}

TEST_F(AssetsTest, TheLoaderSurvivesSceneLoads) {
  Assets* loader = Assets::I();
  ASSERT_NE(loader, nullptr);
  // The loader has to outlast a scene change, or loads still waiting at that moment would lose the
  // object that delivers them.
  EXPECT_TRUE(loader->DontDOnLoad());
}

}  // namespace

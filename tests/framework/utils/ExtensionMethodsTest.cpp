/*
 * Exercises static helpers for lists, texts, vectors, random picks, items, the camera view and
 * sprite loading. Helpers without side effects are checked against tables of inputs and results,
 * with null pointers and int limits among them. Tests that draw random numbers use a fixture that
 * seeds the engine's global generator and later puts its old state back. The sprite tests write a
 * small image file to a temporary folder, start a load, let some frames pass and then compare the
 * image and the registry's counters.
 */
#include "framework/utils/ExtensionMethods.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "support/TestWorld.h"

namespace HBPlugin {
namespace {

// The random generator is global, so its state is saved before seeding and restored afterwards;
// otherwise the draws here would shift the sequence seen by other tests. The fixed seed makes the
// coverage checks repeatable instead of dependent on luck.
class ExtensionMethodsRandomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::Random::GetState();
    engine::Random::InitState(77);
  }
  void TearDown() override { engine::Random::SetState(saved_); }

 private:
  engine::Random::State saved_;
};

TEST(ExtensionMethodsTest, GetSafeGivesTheDefaultOutsideTheList) {
  const std::vector<int> numbers = {10, 20, 30};
  const std::array<glm::vec2, 2> points = {glm::vec2(1.0f, 2.0f), glm::vec2(3.0f, 4.0f)};
  const std::vector<std::shared_ptr<int>> pointers = {std::make_shared<int>(5)};
  // The three lists have different lengths, so one index can be inside one and outside another:
  // index 2 gives 30 from numbers, but (0, 0) from points and null from pointers.
  const struct {
    int index;
    int number;
    glm::vec2 point;
    bool pointer;
  } cases[] = {
      {0, 10, {1.0f, 2.0f}, true},       {1, 20, {3.0f, 4.0f}, false}, {2, 30, {0.0f, 0.0f}, false},
      {3, 0, {0.0f, 0.0f}, false},       {-1, 0, {0.0f, 0.0f}, false}, {INT_MIN, 0, {0.0f, 0.0f}, false},
      {INT_MAX, 0, {0.0f, 0.0f}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(ExtensionMethods::GetSafe(numbers, c.index), c.number);
    EXPECT_EQ(ExtensionMethods::GetSafe(&numbers, c.index), c.number);
    EXPECT_EQ(ExtensionMethods::GetSafe(points, c.index), c.point);
    EXPECT_EQ(ExtensionMethods::GetSafe(pointers, c.index) != nullptr, c.pointer);
    // The cast is needed because a bare nullptr has no element type from which the template could
    // be deduced. A null list gives the same default as an index out of range.
    EXPECT_EQ(ExtensionMethods::GetSafe(static_cast<const std::vector<int>*>(nullptr), c.index), 0);
  }
}

TEST(ExtensionMethodsTest, EmptinessOfListsAndTexts) {
  const std::vector<int> empty;
  const std::vector<int> one = {1};
  EXPECT_TRUE(ExtensionMethods::IsNullOrEmpty(empty));
  EXPECT_FALSE(ExtensionMethods::IsNullOrEmpty(one));
  EXPECT_TRUE(ExtensionMethods::IsNullOrEmpty(static_cast<const std::vector<int>*>(nullptr)));
  EXPECT_FALSE(ExtensionMethods::IsNullOrEmpty(&one));

  const std::string text = "x";
  const std::string blank;
  // True means that the text has at least one character, whatever the name suggests. A lone space
  // therefore passes, while a blank text and a null pointer do not.
  EXPECT_TRUE(ExtensionMethods::NotNulAndEmpty(text));
  EXPECT_TRUE(ExtensionMethods::NotNulAndEmpty(&text));
  EXPECT_FALSE(ExtensionMethods::NotNulAndEmpty(blank));
  EXPECT_FALSE(ExtensionMethods::NotNulAndEmpty(&blank));
  EXPECT_FALSE(ExtensionMethods::NotNulAndEmpty(nullptr));
  EXPECT_TRUE(ExtensionMethods::NotNulAndEmpty(" "));
}

TEST(ExtensionMethodsTest, AngleIsAHeadingFromPlusYTowardPlusX) {
  // Headings run clockwise from +y, so (-1, 0) is three quarters of a turn and gives 270, not -90.
  // The zero vector has no direction and is defined as 0.
  const struct {
    glm::vec2 vec;
    float degrees;
  } cases[] = {
      {{0.0f, 1.0f}, 0.0f},    {{1.0f, 0.0f}, 90.0f},   {{0.0f, -1.0f}, 180.0f},  {{-1.0f, 0.0f}, 270.0f},
      {{1.0f, 1.0f}, 45.0f},   {{-1.0f, 1.0f}, 315.0f}, {{-1.0f, -1.0f}, 225.0f}, {{0.0f, 0.0f}, 0.0f},
      {{-1e-30f, 1.0f}, 0.0f},  // just left of +y: must not come out as 360
  };
  for (const auto& c : cases) {
    const float angle = ExtensionMethods::Angle(c.vec);
    EXPECT_NEAR(angle, c.degrees, 1e-4f) << c.vec.x << ", " << c.vec.y;
    // The range is half open. Adding 360 to a tiny negative float rounds to exactly 360, which is
    // the same heading as 0 and has to be reported as 0.
    EXPECT_GE(angle, 0.0f);
    EXPECT_LT(angle, 360.0f);
  }
}

TEST(ExtensionMethodsTest, RotateTurnsCounterClockwise) {
  const struct {
    glm::vec2 vec;
    float degrees;
    glm::vec2 expected;
  } cases[] = {
      {{1.0f, 0.0f}, 90.0f, {0.0f, 1.0f}},  {{1.0f, 0.0f}, -90.0f, {0.0f, -1.0f}},
      {{0.0f, 2.0f}, 90.0f, {-2.0f, 0.0f}}, {{3.0f, 4.0f}, 180.0f, {-3.0f, -4.0f}},
      {{3.0f, 4.0f}, 360.0f, {3.0f, 4.0f}}, {{1.0f, 0.0f}, 45.0f, {0.70710678f, 0.70710678f}},
  };
  for (const auto& c : cases) {
    const glm::vec2 rotated = ExtensionMethods::Rotate(c.vec, c.degrees);
    // A tolerance is used because the sine and cosine of 90 or 180 degrees are not exact in float,
    // so a component that should be 0 comes out as a tiny number.
    EXPECT_NEAR(rotated.x, c.expected.x, 1e-5f) << c.degrees;
    EXPECT_NEAR(rotated.y, c.expected.y, 1e-5f) << c.degrees;
  }
}

TEST(ExtensionMethodsTest, RotatingCounterClockwiseLowersTheHeading) {
  // Angle grows clockwise (toward +x) while Rotate turns counter-clockwise.
  const glm::vec2 start(0.3f, 0.8f);
  for (float degrees = -170.0f; degrees <= 170.0f; degrees += 17.0f) {
    const float before = ExtensionMethods::Angle(start);
    const float after = ExtensionMethods::Angle(ExtensionMethods::Rotate(start, degrees));
    // Both sides are brought into [0, 360) before they are compared. The start heading is about
    // 20.6; a turn of 34 gives about 346.6, and 20.6 - 346.6 + 720 = 394, which leaves 34. The
    // whole turns are added first because fmod keeps the sign of its dividend.
    const float turned = std::fmod(before - after + 720.0f, 360.0f);
    EXPECT_NEAR(turned, std::fmod(degrees + 360.0f, 360.0f), 1e-3f) << degrees;
  }
}

TEST_F(ExtensionMethodsRandomTest, RandomElementCoversTheListAndDefaultsWhenEmpty) {
  const std::vector<int> values = {3, 5, 7};
  std::set<int> seen;
  // With three entries, 100 draws leave practically no chance of missing one, so a gap in the set
  // means that an index is never picked, such as the first or the last.
  for (int i = 0; i < 100; ++i) {
    seen.insert(ExtensionMethods::Random(values));
  }
  EXPECT_EQ(seen, (std::set<int>{3, 5, 7}));
  // An empty or null list has nothing to pick, so the element type's default comes back: 0 for int
  // and an empty text for a string.
  EXPECT_EQ(ExtensionMethods::Random(std::vector<int>{}), 0);
  EXPECT_EQ(ExtensionMethods::Random(static_cast<const std::vector<std::string>*>(nullptr)), "");
}

TEST_F(ExtensionMethodsRandomTest, NearInCircleStaysInTheDiscAndKeepsZ) {
  const glm::vec3 centre(10.0f, -4.0f, 7.5f);
  bool movedX = false;
  bool movedY = false;
  for (int i = 0; i < 500; ++i) {
    const glm::vec3 p = ExtensionMethods::NearInCircleRaidus(centre, 3.0f);
    ASSERT_EQ(p.z, centre.z);
    // The small slack covers float rounding, since the offset is added to the centre and then
    // subtracted again here.
    ASSERT_LE(std::hypot(p.x - centre.x, p.y - centre.y), 3.0f + 1e-5f);
    // These flags rule out a helper that returns the centre itself or moves along one axis only;
    // both would pass the distance check above.
    movedX = movedX || std::fabs(p.x - centre.x) > 1.0f;
    movedY = movedY || std::fabs(p.y - centre.y) > 1.0f;
  }
  EXPECT_TRUE(movedX);
  EXPECT_TRUE(movedY);
}

TEST_F(ExtensionMethodsRandomTest, RandomNearKeepsItsFloors) {
  // Results lie in [lo, hi), with lo = value - delta raised to at least 1 and hi = value + delta
  // raised to at least 2. So (10, 3) gives 7 to 12. With (5, -2) the ends cross, as lo = 7 and hi
  // = 3, and lo is returned; the row stores 7 twice to select the equality check below.
  const struct {
    int value;
    int delta;
    int lo;
    int hi;
  } cases[] = {
      {1, 1, 1, 2},                                        // lo 0 -> 1, hi 2 stays: always 1
      {10, 3, 7, 13},     {2, 5, 1, 7},                    // lo -3 -> 1
      {0, 0, 1, 2},                                        // both floors
      {INT_MIN, 1, 1, 2}, {INT_MAX, INT_MAX, 1, INT_MAX},  // widened instead of overflowing
      {5, -2, 7, 7},                                       // hi <= lo: lo
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "RandomNear(" << c.value << ", " << c.delta << ")");
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
      const int n = ExtensionMethods::RandomNear(c.value, c.delta);
      seen.insert(n);
      ASSERT_GE(n, c.lo);
      if (c.hi > c.lo) {
        ASSERT_LT(n, c.hi);
      } else {
        ASSERT_EQ(n, c.lo);
      }
    }
    // Full coverage is asked for only when the span has at most six values, which 300 draws can be
    // expected to hit; the INT_MAX row could never fill its span. The max covers rows where hi
    // equals lo and exactly one value can appear.
    if (static_cast<long long>(c.hi) - c.lo <= 6) {
      EXPECT_EQ(seen.size(), static_cast<std::size_t>(std::max(1, c.hi - c.lo)));
    }
  }
}

TEST_F(ExtensionMethodsRandomTest, RndNumsFixedCases) {
  // The upper end is exclusive. When the amount equals the size of the range, the whole range
  // comes back in ascending order, as with 5 numbers from [0, 5). A larger amount, an amount of
  // zero or less, and an empty or crossed range all give an empty list.
  const struct {
    int min;
    int max;
    int amount;
    std::vector<int> expected;
  } cases[] = {
      {5, 5, 1, {}},           {5, 3, 1, {}},  {0, 5, 5, {0, 1, 2, 3, 4}},
      {-2, 1, 3, {-2, -1, 0}}, {0, 10, 0, {}}, {0, 10, -1, {}},
      {0, 3, 5, {}},           {7, 8, 1, {7}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtensionMethods::RndNums(c.min, c.max, c.amount), c.expected)
        << c.min << ", " << c.max << ", " << c.amount;
  }
}

TEST_F(ExtensionMethodsRandomTest, RndNumsKeepsFirstSightingsOfOneHundredDraws) {
  // The state is taken before the call so that the loop below can replay the very same draws. This
  // pins the number and order of draws inside RndNums: one extra call to the generator would make
  // the two lists differ.
  const engine::Random::State before = engine::Random::GetState();
  const std::vector<int> numbers = ExtensionMethods::RndNums(0, 50, 3);

  engine::Random::SetState(before);
  std::vector<int> expected;
  for (int draw = 0; draw < 100; ++draw) {
    const int n = engine::Random::Range(0, 50);
    // A linear search keeps the numbers in order of first appearance, which the comparison needs;
    // collecting them in a set would sort them.
    if (std::find(expected.begin(), expected.end(), n) == expected.end()) {
      expected.push_back(n);
    }
  }
  EXPECT_EQ(numbers, expected);
  EXPECT_GT(numbers.size(), 3u);  // not cut at Amount
  EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), numbers.size());
}

TEST_F(ExtensionMethodsRandomTest, RndNumsOverTheWholeIntRange) {
  // This range holds 4294967295 values, more than an int can count, so a size computed in int
  // would overflow. Among 100 draws from so many values repeats are very rare, and the lower bound
  // of 90 leaves ample room for them.
  const std::vector<int> numbers = ExtensionMethods::RndNums(INT_MIN, INT_MAX, 10);
  EXPECT_GE(numbers.size(), 90u);
  EXPECT_LE(numbers.size(), 100u);
  for (const int n : numbers) {
    EXPECT_LT(n, INT_MAX);
  }
}

TEST(ExtensionMethodsTest, ToPercentFloorsAndNeverOverflows) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The value is multiplied by 100 and rounded down, not toward zero: 0.129 gives 12.9 and then
  // 12, while -0.001 gives -0.1 and then -1. NaN becomes 0, and values beyond int stop at its
  // limits, since converting them directly would be undefined behaviour.
  const struct {
    float value;
    bool symbol;
    const char* expected;
  } cases[] = {
      {0.129f, true, "12%"},
      {0.129f, false, "12"},
      {1.0f, true, "100%"},
      {0.5f, false, "50"},
      {0.0f, true, "0%"},
      {-0.001f, false, "-1"},
      {2.5f, true, "250%"},
      {nan, true, "0%"},
      {1e30f, false, "2147483647"},
      {-1e30f, false, "-2147483648"},
      {std::numeric_limits<float>::infinity(), true, "2147483647%"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtensionMethods::ToPercent(c.value, c.symbol), c.expected) << c.value;
  }
}

}  // namespace
}  // namespace HBPlugin

namespace {

TEST(ExtensionMethodsItemsTest, TypeAndUidTests) {
  using HBPlugin::ExtensionMethods;
  using HBPlugin::Item;
  const Item box("LootBox", "Chest_1", 1);
  const Item soft("Resource", "SOFT", 10);
  const Item noType("", "SOFT", 1);
  EXPECT_TRUE(ExtensionMethods::IsLootBox(&box));
  EXPECT_FALSE(ExtensionMethods::IsLootBox(&soft));
  EXPECT_FALSE(ExtensionMethods::IsLootBox(nullptr));
  EXPECT_TRUE(ExtensionMethods::IsResource(&soft));
  EXPECT_TRUE(ExtensionMethods::TypeUIDEqual(&soft, &soft));
  EXPECT_FALSE(ExtensionMethods::TypeUIDEqual(&noType, &noType)) << "an empty type never matches";
  EXPECT_FALSE(ExtensionMethods::TypeUIDEqual(&soft, nullptr));

  // The vector holds copies, so the address check below tells the list's own element from the soft
  // item that was passed in. A returned pointer stays valid only as long as the vector does not
  // reallocate.
  std::vector<Item> list{box, soft, Item("Resource", "SOFT", 99)};
  Item* found = ExtensionMethods::GetFirstWithTypeUID(&list, &soft);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, &list[1]) << "the first match, by reference into the list";
  EXPECT_EQ(ExtensionMethods::GetFirstWithTypeUID(static_cast<std::vector<Item>*>(nullptr), &soft), nullptr);
  EXPECT_EQ(ExtensionMethods::GetFirstWithTypeUID(&list, nullptr), nullptr);

  HBPlugin::FLootBox empty;
  EXPECT_TRUE(ExtensionMethods::IsEmpty(&empty));
  EXPECT_TRUE(ExtensionMethods::IsEmpty(static_cast<const HBPlugin::FLootBox*>(nullptr)));
  // A UID alone is enough for the box to stop counting as empty.
  empty.UID = "Chest_1";
  EXPECT_FALSE(ExtensionMethods::IsEmpty(&empty));
}

TEST(ExtensionMethodsScreenTest, OnScreenWithOffsetsAndCanvasCoords) {
  qvtest::TestWorld tw;
  engine::GameObject* go = engine::GameObject::Create("Main Camera");
  go->SetTag("MainCamera");
  auto* cam = go->AddComponent<engine::Camera>();
  cam->SetOrthographic(true);
  cam->SetOrthographicSize(5.0f);
  go->GetTransform().SetPosition({0, 0, -10});
  // Orthographic size 5 at 16:9: the view spans x in (-8.89, 8.89), y in (-5, 5).
  EXPECT_TRUE(HBPlugin::ExtensionMethods::IsOnScreen(cam, {0, 0, 0}));
  EXPECT_FALSE(HBPlugin::ExtensionMethods::IsOnScreen(cam, {9.5f, 0, 0}));
  // The point lies about 0.61 units beyond the right edge at 8.89. The horizontal offset of 200
  // widens the accepted area far enough to take it in, while the vertical limits keep an offset of
  // 0.
  EXPECT_TRUE(HBPlugin::ExtensionMethods::IsOnScreen(cam, {9.5f, 0, 0}, 200.0f, 0.0f));
  EXPECT_FALSE(HBPlugin::ExtensionMethods::IsOnScreen(cam, {0, 5.0f, 0})) << "the edge itself is outside";
  EXPECT_FALSE(HBPlugin::ExtensionMethods::IsOnScreen(nullptr, {0, 0, 0}));

  // No camera is passed, so the result depends on the one set up above. Canvas coordinates start
  // at the centre: y = 2.5 is half of the visible half-height of 5, and half of 540 is 270.
  const glm::vec2 c = HBPlugin::ExtensionMethods::WorldToCanvasCoords({0, 2.5f, 0}, {1920, 1080});
  EXPECT_NEAR(c.x, 0.0f, 1e-3f);
  EXPECT_NEAR(c.y, 270.0f, 1e-2f);
}

}  // namespace

// ---- sprite loading -------------------------------------------------------------------------

namespace HBPlugin {
namespace {

// Routine runs LoadSprite as a coroutine on a host component and so ends when the host stops it.
// Callback uses LoadSpriteAsync, which is given no host.
enum class SpriteWay { Routine, Callback };
// AddressMissing and LoadFails are arranged before the load starts. ImageDestroyedFirst and
// HostStoppedFirst happen one step after the start, to hit a load that is still under way.
enum class SpriteEvent { Loads, AddressMissing, LoadFails, ImageDestroyedFirst, HostStoppedFirst };

struct SpriteCase {
  const char* Name;
  SpriteWay Way;
  SpriteEvent Event;
  // GoogleTest finds this function by argument-dependent lookup and prints the case name in its
  // messages instead of the raw bytes of the struct.
  friend void PrintTo(const SpriteCase& c, std::ostream* out) { *out << c.Name; }
};

/// The panel whose routine loads the image's sprite (the image sits on a child object).
class SpriteHost : public engine::Component {};

class ExtensionMethodsSpriteTest : public ::testing::TestWithParam<SpriteCase> {
 protected:
  ExtensionMethodsSpriteTest() {
    // The process id and the test name go into the path so that test processes running side by
    // side do not delete or overwrite each other's files.
    root = std::filesystem::temp_directory_path() /
           ("qv_sprite_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    // The folder must exist first, as ofstream does not create directories. The header below is
    // built with an explicit length of 24 because it contains zero bytes, at which a plain C
    // string would end. The temporary stream closes at the end of its statement, so the file is
    // complete before the registry gets the root.
    std::filesystem::create_directories(root / "LootBox");
    // A PNG header is all the headless registry reads of a sprite: 16 x 8 pixels.
    std::ofstream(root / "LootBox" / "CommonBox.png", std::ios::binary)
        << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x08", 24);
    Registry().SetRoot(root);
  }
  ~ExtensionMethodsSpriteTest() override { std::filesystem::remove_all(root); }

  engine::AssetRegistry& Registry() { return engine::AssetRegistry::Of(tw.World()); }

  // Members are built before the constructor body, which already needs this world's registry, and
  // destroyed after the destructor body, so the folder is removed while the world still exists.
  qvtest::TestWorld tw;
  std::filesystem::path root;
};

TEST_P(ExtensionMethodsSpriteTest, SetsTheSpriteOnlyWhenTheLoadSucceeds) {
  const SpriteCase& c = GetParam();
  constexpr const char* kAddress = "LootBox/CommonBox.png";
  const std::string address = c.Event == SpriteEvent::AddressMissing ? "LootBox/NoSuchBox.png" : kAddress;
  // The failure is forced on an address whose file does exist, which separates a load that breaks
  // from one that finds nothing.
  if (c.Event == SpriteEvent::LoadFails) Registry().ForceFailure(kAddress, "unreadable");
  // The delay is there to keep the load pending across the single Step below; with an immediate
  // result the destroy and stop cases would come too late to disturb anything.
  Registry().SetLatency(address, {3, 0.0f});

  engine::GameObject* panel = engine::GameObject::Create("Panel");
  SpriteHost* host = panel->AddComponent<SpriteHost>();
  engine::GameObject* icon = engine::GameObject::Create("Icon", panel);
  // The Ref turns false once its object is destroyed, so the image can still be asked about after
  // DestroyImmediate, where a raw pointer would dangle.
  engine::Ref<engine::Image> image(icon->AddComponent<engine::Image>());
  // Kept in a local so that a failed load can be checked by identity: the image must still hold
  // this very object, not merely a sprite of the same name.
  auto previous = std::make_shared<engine::Sprite>();
  previous->Name = "Previous";
  image->SetSprite(previous);

  if (c.Way == SpriteWay::Routine) {
    host->StartRoutine(ExtensionMethods::LoadSprite(image, address));
  } else {
    ExtensionMethods::LoadSpriteAsync(image.Get(), address);
  }
  EXPECT_EQ(image->SpriteName(), "Previous") << "nothing arrives inside the call";
  tw.Step();
  if (c.Event == SpriteEvent::ImageDestroyedFirst) engine::DestroyImmediate(icon);
  if (c.Event == SpriteEvent::HostStoppedFirst) host->StopAllRoutines();
  tw.StepFrames(6);

  switch (c.Event) {
    case SpriteEvent::Loads:
      ASSERT_TRUE(image);
      EXPECT_EQ(image->SpriteName(), "CommonBox");
      EXPECT_EQ(image->GetSprite()->Width, 16);
      break;
    case SpriteEvent::AddressMissing:
    case SpriteEvent::LoadFails:
      ASSERT_TRUE(image);
      EXPECT_EQ(image->GetSprite(), previous) << "a failed load keeps the previous sprite";
      EXPECT_GE(tw.Log().Count(address, engine::LogLevel::Error), 1) << "the registry says why";
      break;
    case SpriteEvent::ImageDestroyedFirst:
      EXPECT_FALSE(image);
      break;
    case SpriteEvent::HostStoppedFirst:
      // Only the routine can be stopped; the callback way carries on and sets the sprite.
      ASSERT_TRUE(image);
      EXPECT_EQ(image->SpriteName(), c.Way == SpriteWay::Routine ? "Previous" : "CommonBox");
      break;
  }
  EXPECT_EQ(Registry().LiveHandleCount(), 0u) << "the load's reference is released in every case";
  EXPECT_EQ(Registry().PendingCount(), 0u);
  // In the two excluded events the image can end up holding the loaded sprite, so a cached asset
  // is acceptable there. In the others nobody uses it, and the cache has to be empty.
  if (c.Event != SpriteEvent::Loads && c.Event != SpriteEvent::HostStoppedFirst) {
    EXPECT_EQ(Registry().CachedAssetCount(), 0u);
  }
}

// Both ways are paired with all five events, giving ten cases. The lambda turns each Name into
// part of the test name, so GoogleTest requires the names to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtensionMethodsSpriteTest,
    ::testing::Values(SpriteCase{"RoutineLoads", SpriteWay::Routine, SpriteEvent::Loads},
                      SpriteCase{"RoutineAddressMissing", SpriteWay::Routine, SpriteEvent::AddressMissing},
                      SpriteCase{"RoutineLoadFails", SpriteWay::Routine, SpriteEvent::LoadFails},
                      SpriteCase{"RoutineImageDestroyedFirst", SpriteWay::Routine, SpriteEvent::ImageDestroyedFirst},
                      SpriteCase{"RoutineStoppedFirst", SpriteWay::Routine, SpriteEvent::HostStoppedFirst},
                      SpriteCase{"CallbackLoads", SpriteWay::Callback, SpriteEvent::Loads},
                      SpriteCase{"CallbackAddressMissing", SpriteWay::Callback, SpriteEvent::AddressMissing},
                      SpriteCase{"CallbackLoadFails", SpriteWay::Callback, SpriteEvent::LoadFails},
                      SpriteCase{"CallbackImageDestroyedFirst", SpriteWay::Callback,
                                 SpriteEvent::ImageDestroyedFirst},
                      SpriteCase{"CallbackHostStoppedFirst", SpriteWay::Callback, SpriteEvent::HostStoppedFirst}),
    [](const ::testing::TestParamInfo<SpriteCase>& param) { return param.param.Name; });

TEST(ExtensionMethodsSpriteInputTest, NullImagesAndEmptyAddressesLoadNothing) {
  qvtest::TestWorld tw;
  engine::GameObject* icon = engine::GameObject::Create("Icon");
  engine::Image* image = icon->AddComponent<engine::Image>();
  ExtensionMethods::LoadSpriteAsync(nullptr, "LootBox/CommonBox.png");
  ExtensionMethods::LoadSpriteAsync(image, "");
  // The host component is added here and fetched again on the next line, so these two lines have
  // to stay in this order.
  icon->AddComponent<SpriteHost>()->StartRoutine(ExtensionMethods::LoadSprite(nullptr, "LootBox/CommonBox.png"));
  icon->GetComponent<SpriteHost>()->StartRoutine(ExtensionMethods::LoadSprite(image, ""));
  // A few frames pass before counting, so that a request made late by one of the routines would
  // still show up.
  tw.StepFrames(3);
  EXPECT_EQ(engine::AssetRegistry::Of(tw.World()).PendingCount(), 0u);
  EXPECT_EQ(engine::AssetRegistry::Of(tw.World()).LiveHandleCount(), 0u);
  EXPECT_EQ(image->GetSprite(), nullptr);
}

}  // namespace
}  // namespace HBPlugin

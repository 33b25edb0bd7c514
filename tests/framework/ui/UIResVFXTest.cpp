/*
 * Checks the icons that fly from a reward to a counter, first alone and then launched in bunches
 * from a pool or by asset address. SetDistort hides an icon until its index comes up, then tweens
 * take it through a drift, a swell and a curved flight, and the landing punches the destination
 * and gives the icon up. A bunch hands out consecutive indices and gives its own object to the
 * last icon only, whose landing removes it. Cases step a TestWorld frame by frame and hold
 * engine::Ref handles, which turn false once the object is destroyed.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "framework/audio/Audio.h"
#include "framework/audio/SceneAudio.h"
#include "framework/items/Item.h"
#include "framework/pool/GOPool.h"
#include "framework/pool/PoolObject.h"
#include "framework/pool/TheObjectPool.h"
#include "framework/ui/UIResVFX.h"
#include "framework/ui/UIResVFXAsync.h"
#include "framework/ui/UIResVFXBunch.h"
#include "framework/ui/UIResVFXBunchAsync.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using HBPlugin::Item;
using HBPlugin::UIResVFX;
using HBPlugin::UIResVFXBunch;
using HBPlugin::UIResVFXBunchAsync;

constexpr const char* kIconAddress = "UI/ResIcon";

float Distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b); }

// A world with sprite files on disk, the icon pool and the addressed icon template.
class ResVFXTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X's, so the pattern has to be a mutable string. Each
    // test gets a folder of its own, which TearDown removes.
    std::string pattern = (fs::temp_directory_path() / "qv_resvfx_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    for (const char* sprite : {"Resource/SOFT.png", "Resource/HARD.png"}) WritePng(sprite);
    Registry().SetRoot(root_);
    Registry().RegisterTemplate(kIconAddress, [](GameObject& root) {
      root.AddComponent<HBPlugin::UIResVFXAsync>();
      root.AddComponent<engine::Image>();
    });
    destination = GameObject::Create("SoftCounter");
    destination->GetTransform().SetPosition({900.0f, 1000.0f, 0.0f});
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // The registry of the current world (a case may build a world of its own).
  static engine::AssetRegistry& Registry() { return engine::AssetRegistry::Of(engine::World::Current()); }

  // The 24 bytes of a PNG that carry its size: enough for the registry to load it as a sprite.
  void WritePng(const std::string& relative) {
    const fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    const unsigned char bytes[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                     'I',  'H', 'D', 'R', 0,    0,    0,    64,   0, 0, 0, 64};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes), sizeof(bytes));
  }

  // The "UIResVFX" pool, built before the manager wakes as a scene describes it.
  HBPlugin::TheObjectPool* MakePool(int size, const std::string& sound = {}) {
    auto* go = GameObject::Create("Pools");
    go->SetActive(false);
    auto* pool = go->AddComponent<HBPlugin::TheObjectPool>();
    // The builder is stored and can run after this function returns, so it captures the sound by
    // value.
    engine::Template icon{"UI/PooledIcon", "PooledIcon", [sound](GameObject& root) {
                            root.AddComponent<HBPlugin::PoolObject>();
                            root.AddComponent<UIResVFX>()->AudioSound = sound;
                            root.AddComponent<engine::Image>();
                          }};
    // With LIMIT the pool does not grow past size: five slots asked for nine icons hand out five.
    pool->Pools.push_back(HBPlugin::Pool{UIResVFXBunch::kPoolTag, {icon}, size, HBPlugin::ResizePolicy::LIMIT});
    go->SetActive(true);
    return pool;
  }
  static int InUse(const HBPlugin::GOPool& pool) {
    int n = 0;
    for (const auto& slot : pool.ObjectsInUse) n += slot ? 1 : 0;
    return n;
  }

  UIResVFX* MakeIcon(const glm::vec3& localPosition, float scale = 1.0f) {
    auto* go = GameObject::Create("Icon");
    go->GetTransform().SetLocalPosition(localPosition);
    go->GetTransform().SetLocalScale(glm::vec3(scale));
    return go->AddComponent<UIResVFX>();
  }

  // Steps whole frames until `seconds` of time have passed since the test began.
  void AdvanceTo(double seconds) {
    while (tw.World().Clock().UnscaledTime < seconds - 1e-6) tw.Step();
  }
  // Steps frame by frame for `seconds`, calling `each` after every frame.
  void Run(double seconds, const std::function<void()>& each) {
    const double end = tw.World().Clock().UnscaledTime + seconds - 1e-6;
    while (tw.World().Clock().UnscaledTime < end) {
      tw.Step();
      each();
    }
  }

  // A member, so the world exists before SetUp creates objects in it and outlives TearDown.
  qvtest::TestWorld tw;
  fs::path root_;
  GameObject* destination = nullptr;
};

TEST_F(ResVFXTest, AnIconWaitsItsTurnThenDriftsAndSwellsBeforeItFlies) {
  // Scale 2 and z 7 make two effects visible: the swell multiplies the scale, 2 x 1.5 = 3, and the
  // drift sets z to 0.
  UIResVFX* icon = MakeIcon({100.0f, 200.0f, 7.0f}, 2.0f);
  icon->DistortDuration = 0.5f;  // outlasts the 0.35 s drift, so the drift's end can be read
  const engine::Ref<GameObject> go(&icon->Owner());
  icon->SetDistort(3, destination, nullptr);
  EXPECT_EQ(icon->Idx, 3);
  EXPECT_FALSE(go->ActiveSelf()) << "hidden until its turn";

  // Tweens made between frames count from the first frame; index 3 starts at 0.24 s.
  AdvanceTo(0.22);
  EXPECT_FALSE(go->ActiveSelf()) << "index 3 waits 3 x 0.08 s";
  AdvanceTo(0.26);
  EXPECT_TRUE(go->ActiveSelf()) << "shown when the drift starts";

  // Counted from the start at 0.24 s, the drift ends at 0.59 s and the swell at 0.74 s, so 0.65 s
  // lies between them.
  AdvanceTo(0.65);  // the drift (0.35 s) is over, the swell (0.5 s) is not
  const glm::vec3 drifted = go->GetTransform().LocalPosition();
  EXPECT_LE(std::fabs(drifted.x - 100.0f), 180.0f);
  EXPECT_LE(std::fabs(drifted.y - 200.0f), 150.0f);
  // Measured from z 0, as the flattening of z from 7 would otherwise pass for a drift.
  EXPECT_GT(Distance(drifted, {100.0f, 200.0f, 0.0f}), 1.0f) << "a random drift, not none";
  EXPECT_EQ(drifted.z, 0.0f) << "the drift flattens z";
  AdvanceTo(0.7);
  EXPECT_EQ(go->GetTransform().LocalPosition(), drifted) << "the drift has ended";

  AdvanceTo(0.745);  // the frame the swell ends in; the flight begins with the next one
  EXPECT_NEAR(go->GetTransform().LocalScale().x, 3.0f, 1e-4f) << "swollen to 1.5 times its x scale";
  EXPECT_EQ(go->GetTransform().LocalPosition(), drifted);
  AdvanceTo(0.8);
  EXPECT_LT(go->GetTransform().LocalScale().x, 3.0f) << "shrinking in flight";
  EXPECT_NE(go->GetTransform().LocalPosition(), drifted) << "flying";
}

TEST_F(ResVFXTest, TheFlightCurvesThroughTheShiftedMiddlePointAndLandsOnTheDestination) {
  UIResVFX* icon = MakeIcon({0.0f, 0.0f, 0.0f});
  icon->DistortRange = glm::vec3(0.0f);  // start the flight from the origin exactly
  icon->MiddlePointOffset = {-300.0f, 250.0f, 0.0f};
  const engine::Ref<GameObject> go(&icon->Owner());
  icon->SetDistort(0, destination, nullptr);
  const glm::vec3 from{0.0f};
  const glm::vec3 to = destination->GetTransform().Position();
  // From (0, 0) to (900, 1000) the midpoint is (450, 500), and the offset moves it to (150, 750).
  // That is about 390 units off the straight line, so a path through it clears the 300 tested
  // below.
  const glm::vec3 middle = (from + to) * 0.5f + icon->MiddlePointOffset;

  std::vector<glm::vec3> path;
  std::vector<float> scales;
  Run(0.92, [&] {
    if (!go) return;
    path.push_back(go->GetTransform().Position());
    scales.push_back(go->GetTransform().LocalScale().x);
  });
  ASSERT_TRUE(go) << "still flying just before 0.35 + 0.6 s";
  float nearestToMiddle = 1e9f;
  float offLine = 0.0f;
  const glm::vec3 line = glm::normalize(to - from);
  for (const glm::vec3& p : path) {
    nearestToMiddle = std::min(nearestToMiddle, Distance(p, middle));
    // The cross product with a unit vector has the length of the perpendicular distance to the
    // line.
    offLine = std::max(offLine, glm::length(glm::cross(p - from, line)));
  }
  EXPECT_LT(nearestToMiddle, 30.0f) << "the path passes through the shifted middle point";
  EXPECT_GT(offLine, 300.0f) << "a curve, not the straight way";
  EXPECT_LT(Distance(path.back(), to), 100.0f) << "about to arrive";
  EXPECT_LT(scales.back(), 0.45f) << "shrinking towards 0.3 on the way";

  tw.AdvanceSeconds(0.06);
  EXPECT_FALSE(go) << "landed and removed (not pooled, not an asset instance: destroyed)";
}

TEST_F(ResVFXTest, EachLandingPunchesTheDestinationFromRestAndPlaysTheSound) {
  auto* app = GameObject::Create("App");
  auto* sfx = GameObject::Create("SFX", app)->AddComponent<engine::AudioSource>();
  auto* audio = app->AddComponent<HBPlugin::Audio>();
  audio->SFXSource = engine::Ref<engine::AudioSource>(sfx);
  audio->Init();
  auto* sceneGo = GameObject::Create("SceneAudio");
  sceneGo->SetActive(false);
  auto* scene = sceneGo->AddComponent<HBPlugin::SceneAudio>();
  // The icon asks for Coins and this clip is what plays, so the sound table has to match the short
  // name to S_Coins_1.
  scene->AllClips.push_back(engine::AudioClip::Make("S_Coins_1", 0.2f));
  audio->InitSoundTableForScene(scene);

  UIResVFX* icon = MakeIcon({0.0f, 0.0f, 0.0f});
  icon->AudioSound = "Coins";
  destination->GetTransform().SetLocalScale(glm::vec3(2.0f));  // left big by something else
  icon->SetDistort(0, destination, nullptr);
  const engine::Ref<GameObject> go(&icon->Owner());

  float largest = 0.0f;
  Run(1.2, [&] {
    // Sampled only after the icon is gone, since the starting scale of 2 would otherwise be the
    // largest value and hide the punch.
    if (!go) largest = std::max(largest, destination->GetTransform().LocalScale().x);
  });
  EXPECT_FALSE(go);
  EXPECT_GT(largest, 1.0f) << "punched outward";
  EXPECT_LE(largest, 1.1f + 1e-4f) << "from scale 1, not from the 2 it had";
  EXPECT_NEAR(destination->GetTransform().LocalScale().x, 1.0f, 1e-5f) << "settles back on 1";
  EXPECT_EQ(engine::AudioDevice::Of(tw.World()).CountPlays("S_Coins_1"), 1);
}

TEST_F(ResVFXTest, AnIconWhoseDestinationIsGoneLandsWhereItIs) {
  UIResVFX* icon = MakeIcon({50.0f, 60.0f, 0.0f});
  const engine::Ref<GameObject> go(&icon->Owner());
  icon->SetDistort(0, destination, nullptr);
  // At 0.1 s the icon is still drifting, so the destination vanishes before the flight needs its
  // position. The counter stood about 1270 units from the start, so movement under 200 between 0.4
  // s and 0.7 s shows that no flight headed there.
  tw.AdvanceSeconds(0.1);
  engine::Destroy(destination);
  tw.AdvanceSeconds(0.3);
  ASSERT_TRUE(go);
  const glm::vec3 before = go->GetTransform().Position();
  tw.AdvanceSeconds(0.3);
  ASSERT_TRUE(go);
  EXPECT_LT(Distance(go->GetTransform().Position(), before), 200.0f) << "no flight to a stale point";
  tw.AdvanceSeconds(0.4);
  EXPECT_FALSE(go) << "it still lands and goes away";
  EXPECT_EQ(tw.Log().Count("", engine::LogLevel::Error), 0);
}

TEST_F(ResVFXTest, DestroyingAnIconMidFlightEndsItsTweens) {
  UIResVFX* icon = MakeIcon({0.0f, 0.0f, 0.0f});
  icon->SetDistort(0, destination, nullptr);
  // Half a second falls inside the flight, which lasts from 0.35 s to 0.95 s, so tweens are
  // running when the icon goes.
  tw.AdvanceSeconds(0.5);
  EXPECT_GT(engine::Tweens::ActiveCount(), 0);
  engine::Destroy(&icon->Owner());
  tw.AdvanceSeconds(1.0);
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
  EXPECT_EQ(destination->GetTransform().LocalScale(), glm::vec3(1.0f)) << "nothing landed";
}

// --- the pooled bunch

TEST_F(ResVFXTest, ABunchLaunchesOneIconPerUnitUpToTwelveWithTheItemsSprite) {
  struct Case {
    const char* What;
    std::optional<Item> Reward;
    int Icons;
    const char* Sprite;
  };
  // A positive amount gives one icon per unit, cut to 12, while zero or less gives none. A null
  // item is different from an empty one: it launches ten icons with the SOFT sprite.
  const Case cases[] = {
      {"amount 30", Item("Resource", "HARD", 30), 12, "HARD"},
      {"amount 3", Item("Resource", "HARD", 3), 3, "HARD"},
      {"amount 0", Item("Resource", "HARD", 0), 0, ""},
      {"amount -4", Item("Resource", "HARD", -4), 0, ""},
      {"no item", std::nullopt, 10, "SOFT"},
  };
  // The cases share one pool and follow each other within a few frames, so earlier icons are still
  // out: 12 + 3 + 10 = 25 have to fit.
  MakePool(40);
  const HBPlugin::GOPool* pool = HBPlugin::TheObjectPool::I()->FindPool(UIResVFXBunch::kPoolTag);
  ASSERT_NE(pool, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const int before = InUse(*pool);
    auto* bunchGo = GameObject::Create(std::string("Bunch ") + c.What);
    bunchGo->AddComponent<UIResVFXBunch>()->Init(c.Reward ? &*c.Reward : nullptr, destination, {}, 0.5f);
    EXPECT_EQ(InUse(*pool) - before, c.Icons);
    ASSERT_EQ(bunchGo->ChildCount(), static_cast<size_t>(c.Icons)) << "the icons hang under the bunch";
    // The children hang there as soon as Init returns, but their sprite is read two frames later
    // to give it time to load.
    tw.StepFrames(2);
    for (size_t i = 0; i < bunchGo->ChildCount(); ++i) {
      EXPECT_EQ(bunchGo->Child(i)->GetComponent<engine::Image>()->SpriteName(), c.Sprite) << "icon " << i;
      EXPECT_EQ(bunchGo->Child(i)->GetComponent<UIResVFX>()->Idx, static_cast<int>(i));
    }
  }
}

TEST_F(ResVFXTest, BunchIconsStartAtThePointInTheBunchAndOnlyTheLastCarriesTheBunch) {
  MakePool(12);
  auto* bunchGo = GameObject::Create("Bunch");
  bunchGo->GetTransform().SetPosition({300.0f, 100.0f, 0.0f});
  Item reward("Resource", "SOFT", 4);
  bunchGo->AddComponent<UIResVFXBunch>()->Init(&reward, destination, {10.0f, 20.0f, 0.0f}, 0.5f);
  ASSERT_EQ(bunchGo->ChildCount(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    GameObject* icon = bunchGo->Child(i);
    // The point is local to the bunch: with the bunch at (300, 100), icons start at world (310,
    // 120). The addressed bunch takes a world point instead.
    EXPECT_EQ(icon->GetTransform().LocalPosition(), glm::vec3(10.0f, 20.0f, 0.0f));
    EXPECT_EQ(icon->GetTransform().LocalScale(), glm::vec3(0.5f));
    // The icon that holds the bunch removes it on landing. If an earlier one held it, the bunch
    // would go while its later children were still in flight.
    EXPECT_EQ(icon->GetComponent<UIResVFX>()->Bunch.Get(), i == 3 ? bunchGo : nullptr) << "icon " << i;
  }
}

TEST_F(ResVFXTest, TheLastIconToLandReturnsToThePoolAndRemovesTheBunch) {
  MakePool(12);
  const HBPlugin::GOPool* pool = HBPlugin::TheObjectPool::I()->FindPool(UIResVFXBunch::kPoolTag);
  auto* bunchGo = GameObject::Create("Bunch");
  const engine::Ref<GameObject> bunch(bunchGo);
  // Twelve icons land between 0.95 s and 0.95 + 11 x 0.08 = 1.83 s, so the 2.2 s run below covers
  // the last landing and its punch.
  Item reward("Resource", "SOFT", 12);
  bunchGo->AddComponent<UIResVFXBunch>()->Init(&reward, destination, {0.0f, 0.0f, 0.0f}, 1.0f);

  std::vector<int> inUse;
  float largest = 0.0f;
  Run(2.2, [&] {
    inUse.push_back(InUse(*pool));
    largest = std::max(largest, destination->GetTransform().LocalScale().x);
  });
  // Landings at 0.95 s + 0.08 s per index: the pool refills one icon at a time.
  ASSERT_GE(inUse.size(), 60u);
  // Index 50 is the 51st frame, which puts it at 0.85 s with 60 frames a second.
  EXPECT_EQ(inUse[50], 12) << "nobody has landed at 0.85 s";
  for (size_t i = 1; i < inUse.size(); ++i) {
    // Landings are 0.08 s apart, longer than a frame, so the count may stay or fall by one, but
    // never by two and never rise.
    EXPECT_TRUE(inUse[i] == inUse[i - 1] || inUse[i] == inUse[i - 1] - 1) << "frame " << i;
  }
  EXPECT_EQ(inUse.back(), 0) << "every icon is back in the pool";
  EXPECT_FALSE(bunch) << "removed by the last icon";
  EXPECT_LE(largest, 1.1f + 1e-4f) << "overlapping punches restart from 1 and never pile up";
  EXPECT_NEAR(destination->GetTransform().LocalScale().x, 1.0f, 1e-5f);
}

TEST_F(ResVFXTest, ADryPoolLaunchesWhatItHasAndTheLastOfThoseRemovesTheBunch) {
  MakePool(5);
  auto* bunchGo = GameObject::Create("Bunch");
  const engine::Ref<GameObject> bunch(bunchGo);
  Item reward("Resource", "SOFT", 9);
  bunchGo->AddComponent<UIResVFXBunch>()->Init(&reward, destination, {0.0f, 0.0f, 0.0f}, 1.0f);
  ASSERT_EQ(bunchGo->ChildCount(), 5u);
  // Nine were asked for and five launched, so the fifth has to carry the bunch. Left to the ninth,
  // no icon would ever remove it.
  EXPECT_EQ(bunchGo->Child(4)->GetComponent<UIResVFX>()->Bunch.Get(), bunchGo);
  EXPECT_EQ(tw.Log().Count("has nothing to hand out"), 1);
  tw.AdvanceSeconds(2.0);
  EXPECT_FALSE(bunch);
}

// --- the addressed bunch

// Awaits a launch from a routine of its own, as a caller would.
class LaunchAwaiter : public engine::Component {
 public:
  // Stays empty until the await ends, so a launch that never finishes differs from one that ends
  // in some frame.
  std::optional<uint64_t> DoneFrame;
  // The task is taken by value so that the suspended routine keeps its own copy after the caller
  // returns.
  engine::Routine Await(UIResVFXBunchAsync::LaunchTask task) {
    co_await task;
    DoneFrame = GetWorld().Clock().FrameCount;
  }
};

TEST_F(ResVFXTest, TheAddressedBunchAsksForOneIconAtATimeAndStartsEachAsItArrives) {
  Registry().SetLatency(kIconAddress, {3, 0.0f});
  auto* bunchGo = GameObject::Create("Bunch");
  auto* bunch = bunchGo->AddComponent<UIResVFXBunchAsync>();
  bunch->VFXAddress = kIconAddress;
  Item reward("Resource", "SOFT", 3);
  const glm::vec3 start{400.0f, 300.0f, 0.0f};
  const UIResVFXBunchAsync::LaunchTask task = bunch->Init(&reward, "Resource/HARD.png", destination, start, 0.5f);
  auto* awaiter = GameObject::Create("Caller")->AddComponent<LaunchAwaiter>();
  awaiter->StartRoutine(awaiter->Await(task));

  std::vector<size_t> children;
  // The cap ends the loop if the launch never finishes; the assertion after it then reports that.
  while (!task.IsDone() && children.size() < 100) {
    tw.Step();
    children.push_back(bunchGo->ChildCount());
  }
  ASSERT_TRUE(task.IsDone());
  // Each request goes out only when the icon before it has arrived, so with a latency of three
  // frames the icons turn up in steps 3, 6 and 9. Requests made together would give three children
  // in step 3.
  EXPECT_EQ(children, (std::vector<size_t>{0, 0, 1, 1, 1, 2, 2, 2, 3})) << "one after the other, three frames each";
  ASSERT_TRUE(awaiter->DoneFrame.has_value());
  EXPECT_EQ(*awaiter->DoneFrame, tw.World().Clock().FrameCount) << "an awaiting routine goes on in that frame";

  GameObject* last = bunchGo->Child(2);
  EXPECT_EQ(last->GetTransform().Position(), start) << "placed at the world point";
  EXPECT_EQ(last->GetTransform().LocalScale(), glm::vec3(0.5f));
  EXPECT_FALSE(last->ActiveSelf()) << "started: hidden until its turn";
  EXPECT_EQ(last->GetComponent<UIResVFX>()->Bunch.Get(), bunchGo);
  EXPECT_EQ(bunchGo->Child(0)->GetComponent<UIResVFX>()->Bunch.Get(), nullptr);

  tw.StepFrames(6);
  EXPECT_EQ(bunchGo->ChildCount(), 3u) << "nothing more is asked for";
  // The sprite follows the path given to Init, HARD, and not the item, which is SOFT.
  EXPECT_EQ(bunchGo->Child(0)->GetComponent<engine::Image>()->SpriteName(), "HARD");

  const engine::Ref<GameObject> alive(bunchGo);
  tw.AdvanceSeconds(2.0);
  EXPECT_FALSE(alive) << "the last icon removed the bunch";
  EXPECT_EQ(Registry().LiveInstanceCount(), 0u) << "landed icons were released";
  EXPECT_EQ(Registry().LiveHandleCount(), 0u) << "no sprite load is left holding a reference";
}

TEST_F(ResVFXTest, TheAddressedBunchLaunchesNothingForAnEmptyItem) {
  auto* bunch = GameObject::Create("Bunch")->AddComponent<UIResVFXBunchAsync>();
  bunch->VFXAddress = kIconAddress;
  Item nothing("Resource", "SOFT", 0);
  // The task is done on return, so a caller that awaits it is not left waiting for icons that will
  // never come.
  EXPECT_TRUE(bunch->Init(&nothing, "Resource/SOFT.png", destination, {}, 1.0f).IsDone());
  EXPECT_EQ(Registry().PendingCount(), 0u);
}

TEST_F(ResVFXTest, EndingTheBunchMidLaunchCancelsTheIconItWaitsFor) {
  struct Case {
    const char* What;
    std::function<void(GameObject*)> End;
    size_t IconsLeft;
  };
  const Case cases[] = {
      {"destroyed", [](GameObject* go) { engine::Destroy(go); }, 0},  // the first icon goes with it
      {"deactivated", [](GameObject* go) { go->SetActive(false); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // A world per case makes the counts start from zero. Registry() follows the current world, so
    // the root, template and latency have to be set up again for it.
    qvtest::TestWorld world;
    Registry().SetRoot(root_);
    Registry().RegisterTemplate(kIconAddress, [](GameObject& root) {
      root.AddComponent<HBPlugin::UIResVFXAsync>();
      root.AddComponent<engine::Image>();
    });
    Registry().SetLatency(kIconAddress, {3, 0.0f});
    auto* dest = GameObject::Create("Counter");
    auto* bunchGo = GameObject::Create("Bunch");
    auto* bunch = bunchGo->AddComponent<UIResVFXBunchAsync>();
    bunch->VFXAddress = kIconAddress;
    const UIResVFXBunchAsync::LaunchTask task = bunch->Init(nullptr, "Resource/SOFT.png", dest, {}, 1.0f);
    // With three frames per icon, the fourth step finds the first icon in place and the second
    // still loading.
    world.StepFrames(4);
    ASSERT_EQ(bunchGo->ChildCount(), 1u);
    ASSERT_EQ(Registry().PendingCount(), 1u) << "the second icon is on its way";

    c.End(bunchGo);
    // Ten frames are more than the pending icon needed, so one that was not cancelled would have
    // arrived by now.
    world.StepFrames(10);
    EXPECT_TRUE(task.IsDone());
    EXPECT_EQ(Registry().PendingCount(), 0u) << "its request was cancelled";
    EXPECT_EQ(Registry().LiveInstanceCount(), c.IconsLeft) << "no icon came after the end";
    EXPECT_EQ(world.Log().Count("", engine::LogLevel::Error), 0);
  }
}

}  // namespace

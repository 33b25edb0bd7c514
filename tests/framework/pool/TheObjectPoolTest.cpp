/*
 * Drives the object pool through building, handing out, returning and its three resize policies.
 * Waking a manager turns its descriptions into pools. Get then moves an object from the idle queue
 * into the slot numbered by its PoolID, and PutBack reverses that. The static calls work through
 * the registered manager, so a test creates one first unless its absence is the point. Templates
 * from the fixture carry a recorder that writes play hooks into a shared journal, and the test
 * world supplies the clock and the log.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "framework/pool/GOPool.h"
#include "framework/pool/IPoolObject.h"
#include "framework/pool/PoolExtensionMethods.h"
#include "framework/pool/PoolObject.h"
#include "framework/pool/TheObjectPool.h"
#include "support/TestWorld.h"

namespace {

using HBPlugin::GOPool;
using HBPlugin::Pool;
using HBPlugin::PoolExtensionMethods;
using HBPlugin::PoolObject;
using HBPlugin::ResizePolicy;
using HBPlugin::TheObjectPool;

// Records the pool's play hooks as "<object>#<id> begin|end".
class PlayRecorder : public engine::Component, public HBPlugin::IPoolObject {
 public:
  // The journal belongs to the fixture, and the component keeps a plain pointer to it.
  explicit PlayRecorder(std::vector<std::string>* journal) : journal_(journal) {}
  void PoolBeginPlay() override { Note("begin"); }
  void PoolEndPlay() override { Note("end"); }

 private:
  void Note(const char* what) {
    // The id is looked up at each call because the pool assigns it after the components are added.
    // An owner without a PoolObject is written as -9, which cannot be mistaken for a slot number.
    const auto* po = Owner().GetComponent<PoolObject>();
    journal_->push_back(Owner().Name() + "#" + std::to_string(po ? po->PoolID : -9) + " " + what);
  }
  std::vector<std::string>* journal_;
};

class TheObjectPoolTest : public testing::Test {
 protected:
  // Each instance gets a PoolObject, which the pool requires, and a recorder bound to this
  // fixture's journal. The given name becomes the object name, so a test can tell which template
  // an object came from.
  engine::Template Pooled(const std::string& name) {
    return engine::Template{"Effects/" + name, name, [this](engine::GameObject& root) {
                              root.AddComponent<PoolObject>();
                              root.AddComponent<PlayRecorder>(&journal);
                            }};
  }
  // Lacks the PoolObject component, which makes it a template the pool refuses.
  static engine::Template Plain(const std::string& name) {
    return engine::Template{"Effects/" + name, name, [](engine::GameObject&) {}};
  }

  // Built inactive so the descriptions are in place when the manager wakes, as a scene's are.
  TheObjectPool* MakeManager(std::vector<Pool> pools) {
    auto* go = engine::GameObject::Create("Pools");
    go->SetActive(false);
    auto* manager = go->AddComponent<TheObjectPool>();
    manager->Pools = std::move(pools);
    go->SetActive(true);
    return manager;
  }
  // With a single template each object is called "Spark", so the journal tells objects apart by
  // PoolID, as in "Spark#1 end".
  TheObjectPool* MakeManager(const std::string& tag, int size, ResizePolicy policy) {
    return MakeManager({Pool{tag, {Pooled("Spark")}, size, policy}});
  }
  // Lets a null object through as null, so the result of a Get can be passed in directly.
  static PoolObject* Po(engine::GameObject* go) { return go ? go->GetComponent<PoolObject>() : nullptr; }
  // Objects handed out right now (live slots).
  static int InUse(const GOPool& pool) {
    int n = 0;
    for (const auto& slot : pool.ObjectsInUse) n += slot ? 1 : 0;
    return n;
  }
  static int Idle(const GOPool& pool) {
    int n = 0;
    for (const auto& po : pool.AvailableObjects) n += po ? 1 : 0;
    return n;
  }

  qvtest::TestWorld tw;
  std::vector<std::string> journal;
};

TEST_F(TheObjectPoolTest, BuildingMakesEveryObjectInAdvanceIdleUnderAHolderUsingTemplatesInTurn) {
  // Five objects from two templates: object i uses template i % 2, which gives A, B, A, B, A.
  TheObjectPool* manager = MakeManager({Pool{"Hits", {Pooled("A"), Pooled("B")}, 5, ResizePolicy::LIMIT}});
  GOPool* pool = manager->FindPool("Hits");
  ASSERT_NE(pool, nullptr);
  ASSERT_TRUE(pool->PoolTransformn);
  EXPECT_EQ(pool->PoolTransformn->Name(), "Hits");
  EXPECT_EQ(pool->PoolTransformn->Parent(), &manager->Owner());
  EXPECT_EQ(pool->Count(), 5);
  // The slots are sized together with the objects, one per PoolID, and start out empty.
  EXPECT_EQ(pool->ObjectsInUse.size(), 5u);
  EXPECT_EQ(InUse(*pool), 0);
  std::vector<std::string> names;
  for (size_t i = 0; i < pool->AvailableObjects.size(); ++i) {
    const PoolObject* po = pool->AvailableObjects[i].Get();
    ASSERT_NE(po, nullptr);
    names.push_back(po->Owner().Name());
    // At build time the position in the idle queue and the PoolID agree. After that the PoolID
    // stays with the object, whatever the queue order becomes.
    EXPECT_EQ(po->PoolID, static_cast<int>(i));
    EXPECT_EQ(po->PoolTag, "Hits");
    EXPECT_FALSE(po->Owner().ActiveSelf()) << "idle objects are inactive";
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "A", "B", "A"}));
  EXPECT_TRUE(TheObjectPool::Has("Hits"));
  EXPECT_FALSE(TheObjectPool::Has(""));
  EXPECT_FALSE(TheObjectPool::Has("Other"));
}

TEST_F(TheObjectPoolTest, BadDescriptionsAreSkippedAndTheFirstOfATagWins) {
  TheObjectPool* manager = MakeManager({
      Pool{"Dup", {Pooled("First")}, 2, ResizePolicy::LIMIT},
      Pool{"Dup", {Pooled("Second")}, 4, ResizePolicy::GROW},
      Pool{"NoPoolObject", {Plain("Bare"), Pooled("Fine")}, 3, ResizePolicy::LIMIT},
      Pool{"Empty", {Pooled("X")}, 0, ResizePolicy::GROW},
      Pool{"NoTemplates", {}, 3, ResizePolicy::GROW},
  });
  GOPool* dup = manager->FindPool("Dup");
  ASSERT_NE(dup, nullptr);
  // The first description asked for 2 objects and the second for 4. A count of 2 shows that the
  // later one neither replaced nor extended the first.
  EXPECT_EQ(dup->Count(), 2);
  EXPECT_EQ(dup->AvailableObjects.front()->Owner().Name(), "First");

  // One unusable template rejects the whole description, although "Fine" could have been pooled.
  EXPECT_FALSE(TheObjectPool::Has("NoPoolObject"));
  EXPECT_TRUE(tw.Log().Contains("[ERROR] Missing PoolObject component! NoPoolObject"));
  EXPECT_EQ(manager->Owner().ChildCount(), 1u) << "only Dup has a holder, and no template probe is left behind";

  // A size of zero or a lack of templates still registers the tag, but makes no holder and no
  // objects. Growth does not start from nothing, so Get returns null despite the GROW policy.
  for (const char* tag : {"Empty", "NoTemplates"}) {
    SCOPED_TRACE(tag);
    EXPECT_TRUE(TheObjectPool::Has(tag));
    EXPECT_EQ(manager->FindPool(tag)->Count(), 0);
    EXPECT_EQ(TheObjectPool::Get(tag, false), nullptr) << "an empty pool hands out nothing, even when it may grow";
  }
}

TEST_F(TheObjectPoolTest, ALimitPoolRunsDryAndHandsOutAReturnedObjectAgain) {
  MakeManager("Sparks", 3, ResizePolicy::LIMIT);
  // A set shows that the three objects differ: handing one out twice would leave it with fewer
  // than three entries.
  std::set<engine::GameObject*> out;
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* go = TheObjectPool::Get("Sparks", false);
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->ActiveSelf());
    out.insert(go);
  }
  EXPECT_EQ(out.size(), 3u);

  EXPECT_EQ(TheObjectPool::Get("Sparks", false), nullptr);
  EXPECT_EQ(TheObjectPool::Get("Sparks", false), nullptr);
  EXPECT_EQ(tw.Log().Count("'Sparks' (LIMIT, 3 objects) has nothing to hand out", engine::LogLevel::Warning), 1)
      << "one line per dry spell, not one per request";

  // The set is ordered by address, so which of the three comes first can vary between runs. The
  // checks below hold for whichever it is, since it becomes the single idle object.
  engine::GameObject* back = *out.begin();
  TheObjectPool::PutBack(Po(back));
  EXPECT_FALSE(back->ActiveSelf());
  EXPECT_EQ(TheObjectPool::Get("Sparks", false), back);
  EXPECT_EQ(TheObjectPool::Get("Sparks", false), nullptr);
  // The log is not cleared in between, so 2 means one line from the first dry spell and one from
  // the second.
  EXPECT_EQ(tw.Log().Count("has nothing to hand out"), 2) << "a new dry spell is reported again";

  // The pool's own helper passes the empty result on instead of using it.
  EXPECT_EQ(PoolExtensionMethods::PoolInstantiate(nullptr, "Sparks", glm::vec3(1.0f), glm::quat(1, 0, 0, 0)), nullptr);
}

TEST_F(TheObjectPoolTest, AReusePoolTakesBackTheObjectHandedOutMostRecently) {
  TheObjectPool* manager = MakeManager("Smoke", 2, ResizePolicy::REUSE);
  // Moving the clock before each Get gives the two objects distinct activation times, which the
  // choice below depends on.
  tw.AdvanceSeconds(1.0);
  engine::GameObject* first = TheObjectPool::Get("Smoke", false);
  tw.AdvanceSeconds(1.0);
  engine::GameObject* second = TheObjectPool::Get("Smoke", false);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_LT(Po(first)->ActivationTime, Po(second)->ActivationTime);
  // Drops the entries of the first two hand-outs, leaving just what the forced take-back causes.
  journal.clear();

  tw.AdvanceSeconds(0.5);
  engine::GameObject* third = TheObjectPool::Get("Smoke", false);
  EXPECT_EQ(third, second) << "the one activated at the later time is taken back";
  EXPECT_TRUE(first->ActiveSelf()) << "the older one stays out";
  // The object in slot 1 goes through a full return before it is handed out again, so its end hook
  // runs ahead of the new begin hook. Without the end, state from the first use could leak into
  // the second.
  EXPECT_EQ(journal, (std::vector<std::string>{"Spark#1 end", "Spark#1 begin"}));
  // The time is stamped anew on reuse, half a second after the earlier stamp. A stale stamp would
  // distort the next comparison of activation times.
  EXPECT_FLOAT_EQ(Po(third)->ActivationTime, static_cast<float>(engine::Time::TimeSinceLevelLoad()));
  EXPECT_EQ(InUse(*manager->FindPool("Smoke")), 2);
}

TEST_F(TheObjectPoolTest, AReusePoolWithEqualTimesTakesTheLowestSlotAndLogsWhenNothingIsOut) {
  TheObjectPool* manager = MakeManager("Smoke", 3, ResizePolicy::REUSE);
  // The clock stands still across these calls, so the three activation times are equal and the
  // slot number decides.
  engine::GameObject* a = TheObjectPool::Get("Smoke", false);
  engine::GameObject* b = TheObjectPool::Get("Smoke", false);
  engine::GameObject* c = TheObjectPool::Get("Smoke", false);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(TheObjectPool::Get("Smoke", false), a) << "same frame, same time: slot 0";

  // Objects destroyed behind the pool's back leave slots that read as empty.
  for (engine::GameObject* go : {a, b, c}) engine::DestroyImmediate(go);
  EXPECT_EQ(InUse(*manager->FindPool("Smoke")), 0);
  EXPECT_EQ(TheObjectPool::Get("Smoke", false), nullptr);
  // The -1 takes the place of a slot number in the message, as no live slot was found to take
  // back.
  EXPECT_TRUE(tw.Log().Contains("[ERROR] RemoveObjectFromUse:( Smoke -1"));
}

TEST_F(TheObjectPoolTest, AGrowPoolMakesOneMoreObjectInANewSlot) {
  TheObjectPool* manager = MakeManager("Bullets", 2, ResizePolicy::GROW);
  GOPool* pool = manager->FindPool("Bullets");
  std::vector<engine::GameObject*> out;
  // The first two requests empty the idle queue. The third and fourth each build one object, and
  // the new PoolIDs 2 and 3 continue the slot numbering.
  for (int i = 0; i < 4; ++i) out.push_back(TheObjectPool::Get("Bullets", false));
  for (engine::GameObject* go : out) ASSERT_NE(go, nullptr);
  EXPECT_EQ(Po(out[2])->PoolID, 2);
  EXPECT_EQ(Po(out[3])->PoolID, 3);
  // The slot list has to grow along with the objects, or PoolID 2 would index past its end.
  EXPECT_EQ(pool->ObjectsInUse.size(), 4u);
  EXPECT_EQ(pool->Count(), 4);
  EXPECT_EQ(out[2]->Name(), "Spark");
  EXPECT_EQ(InUse(*pool), 4);

  TheObjectPool::PutBack(Po(out[0]));
  EXPECT_EQ(TheObjectPool::Get("Bullets", false), out[0]) << "an idle object is used before growing";
  EXPECT_EQ(pool->Count(), 4);
}

TEST_F(TheObjectPoolTest, ASecondReturnOfTheSameObjectChangesNothing) {
  TheObjectPool* manager = MakeManager("Sparks", 2, ResizePolicy::LIMIT);
  GOPool* pool = manager->FindPool("Sparks");
  engine::GameObject* go = TheObjectPool::Get("Sparks", false);
  journal.clear();

  // The object comes back three times by two different routes. The first return empties its slot,
  // and the later two must neither queue it nor run its end hook again.
  TheObjectPool::PutBack(Po(go));
  PoolExtensionMethods::PoolDestroy(go);
  TheObjectPool::PutBack(Po(go));
  EXPECT_EQ(journal, std::vector<std::string>{"Spark#0 end"});
  EXPECT_EQ(Idle(*pool), 2) << "queued once";

  // Were it queued twice, the same object would be handed out to two callers.
  engine::GameObject* x = TheObjectPool::Get("Sparks", false);
  engine::GameObject* y = TheObjectPool::Get("Sparks", false);
  EXPECT_NE(x, y);
  EXPECT_EQ(TheObjectPool::Get("Sparks", false), nullptr);
}

TEST_F(TheObjectPoolTest, ReturningMovesTheObjectBackUnderItsHolderKeepingItsLocalValues) {
  TheObjectPool* manager = MakeManager("Sparks", 1, ResizePolicy::LIMIT);
  GOPool* pool = manager->FindPool("Sparks");
  // A quarter turn about z, passed along with the position to be applied at hand-out.
  const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
  engine::GameObject* go = TheObjectPool::Get("Sparks", glm::vec3(3, 4, 0), turn, true);
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->Parent(), pool->PoolTransformn.Get()) << "a handed-out object stays under the holder";
  EXPECT_NEAR(go->GetTransform().Position().x, 3.0f, 1e-5f);
  EXPECT_NEAR(go->GetTransform().Position().y, 4.0f, 1e-5f);

  auto* elsewhere = engine::GameObject::Create("Elsewhere");
  elsewhere->GetTransform().SetPosition(glm::vec3(100, 0, 0));
  // Under a parent at x = 100 the local position (1, 2, 3) lies at world x = 101. A return that
  // preserved the world pose would change the local values on the way back to the holder, and the
  // check for (1, 2, 3) would fail.
  go->SetParent(elsewhere, false);
  go->GetTransform().SetLocalPosition(glm::vec3(1, 2, 3));
  TheObjectPool::PutBack(Po(go));
  EXPECT_EQ(go->Parent(), pool->PoolTransformn.Get());
  EXPECT_EQ(go->GetTransform().LocalPosition(), glm::vec3(1, 2, 3));

  // With the last argument false the position (9, 9, 9) is ignored, and the object appears with
  // the pose it was returned with.
  engine::GameObject* unplaced = TheObjectPool::Get("Sparks", glm::vec3(9, 9, 9), turn, false);
  EXPECT_EQ(unplaced->GetTransform().LocalPosition(), glm::vec3(1, 2, 3)) << "without placing the pose is kept";
}

TEST_F(TheObjectPoolTest, AnObjectWithALifetimeReturnsItselfWhenItEnds) {
  TheObjectPool* manager = MakeManager("Armor", 1, ResizePolicy::LIMIT);
  GOPool* pool = manager->FindPool("Armor");
  engine::GameObject* go = TheObjectPool::Get("Armor", false);
  Po(go)->Lifetime = 2.0f;
  // After 1.9 s the object is still out. Another 0.15 s makes 2.05 s, just past the lifetime of 2.
  tw.AdvanceSeconds(1.9);
  EXPECT_TRUE(go->ActiveSelf());
  EXPECT_EQ(InUse(*pool), 1);
  tw.AdvanceSeconds(0.15);
  EXPECT_FALSE(go->ActiveSelf());
  EXPECT_EQ(InUse(*pool), 0);
  EXPECT_EQ(Idle(*pool), 1);
  // The timer is back at zero after the return, so time from this use does not shorten the next
  // one.
  EXPECT_FLOAT_EQ(Po(go)->Timer, 0.0f);

  // The pool holds one object, so this is the same one that had the 2 second lifetime. Staying
  // active for 3 s shows that zero switched the limit off.
  PoolObject* none = Po(TheObjectPool::Get("Armor", false));
  none->Lifetime = 0.0f;  // zero means no lifetime
  tw.AdvanceSeconds(3.0);
  EXPECT_TRUE(none->Owner().ActiveSelf());
}

TEST_F(TheObjectPoolTest, PlayVFXHandsOutOnlyForPositionsStrictlyOnScreen) {
  auto* camObject = engine::GameObject::Create("Camera");
  // The camera and its tag must be in place before the manager is made, because the manager has
  // picked up its camera by the time it is returned.
  camObject->SetTag(engine::Camera::kMainCameraTag);
  camObject->GetTransform().SetPosition(glm::vec3(0, 0, -10));
  auto* cam = camObject->AddComponent<engine::Camera>();
  cam->SetOrthographic(true);
  cam->SetOrthographicSize(5.0f);  // 10 high; 1920 x 1080 makes it 160/9 wide
  TheObjectPool* manager = MakeManager("Boom", 4, ResizePolicy::LIMIT);
  GOPool* pool = manager->FindPool("Boom");
  ASSERT_EQ(manager->Cam.Get(), cam);

  // The orthographic size is half the height, so half the width is 5 * 1920 / 1080, about 8.89. An
  // x of 20 is therefore well outside, and y = -7 lies below the lower edge at -5.
  const float halfWidth = 5.0f * 1920.0f / 1080.0f;
  struct Case {
    glm::vec3 position;
    bool handed;
  };
  // The NAN entry guards the form of the test: comparisons with NaN are false, so a check for
  // "inside" refuses it while a check for "outside" would let it through.
  const Case cases[] = {
      {{0, 0, 0}, true},           {{halfWidth - 0.01f, 4.99f, 0}, true},
      {{-halfWidth, 0, 0}, false},  // on the left edge: not strictly inside
      {{0, 5.0f, 0}, false},        // on the top edge
      {{20, 0, 0}, false},         {{0, -7, 0}, false},
      {{NAN, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position.x << ", " << c.position.y);
    const int idleBefore = Idle(*pool);
    engine::GameObject* go = TheObjectPool::PlayVFX("Boom", c.position, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(go != nullptr, c.handed);
    EXPECT_EQ(Idle(*pool), idleBefore - (c.handed ? 1 : 0)) << "a refused effect takes nothing";
    if (go != nullptr) {
      EXPECT_EQ(go->GetTransform().Position(), c.position) << "placed";
      // Handing the object back lets each case start with all four objects idle.
      TheObjectPool::PutBack(Po(go));
    }
  }

  // The immediate form removes the camera before the next line runs, with no frame in between.
  engine::DestroyImmediate(camObject);
  EXPECT_EQ(TheObjectPool::PlayVFX("Boom", glm::vec3(0), glm::quat(1, 0, 0, 0)), nullptr) << "no camera, no effect";
}

TEST_F(TheObjectPoolTest, WithoutAManagerEveryOperationIsNeutral) {
  EXPECT_EQ(TheObjectPool::Get("Sparks", true), nullptr);
  EXPECT_EQ(TheObjectPool::PlayVFX("Sparks", glm::vec3(0), glm::quat(1, 0, 0, 0)), nullptr);
  EXPECT_FALSE(TheObjectPool::Has("Sparks"));
  EXPECT_EQ(TheObjectPool::GetSceneObject("Arena"), nullptr);
  EXPECT_EQ(TheObjectPool::GetTransform(), nullptr);
  EXPECT_EQ(TheObjectPool::GetMaterial(0), nullptr);
  auto* loose = engine::GameObject::Create("Loose");
  auto* po = loose->AddComponent<PoolObject>();
  TheObjectPool::PutBack(po);
  EXPECT_TRUE(tw.Log().Contains("[ERROR] Trying to Put Back object to Pool -> But there is no TheObjectPool exists."));
  // With no manager there is no slot to go through, so the request is dropped and the object keeps
  // its state.
  TheObjectPool::SetActive("Sparks", po, false);
  EXPECT_TRUE(loose->ActiveSelf());
  EXPECT_FALSE(TheObjectPool::Registered()) << "no operation creates a manager";
}

TEST_F(TheObjectPoolTest, UnknownTagsAndStrangersAreReportedAndRefused) {
  MakeManager("Sparks", 1, ResizePolicy::LIMIT);
  EXPECT_EQ(TheObjectPool::Get("Nope", false), nullptr);
  EXPECT_TRUE(tw.Log().Contains("Pools [ERROR] Unable to Find Pool with TAG: Nope"));
  EXPECT_EQ(TheObjectPool::Get("", false), nullptr);

  auto* stranger = engine::GameObject::Create("Stranger");
  auto* po = stranger->AddComponent<PoolObject>();
  // The tag names a real pool, but id 7 lies beyond its single slot. The pool has to compare the
  // id with the slot count before it indexes.
  po->Init("Sparks", 7);
  TheObjectPool::PutBack(po);
  // The message is matched letter for letter, so its wording here and in the pool must stay the
  // same.
  EXPECT_TRUE(tw.Log().Contains("[ERROR] ObjectsInUse Capacity is nit proper! PoolID: 7 Capacity: 1"));
  TheObjectPool::PutBack(nullptr);
  EXPECT_TRUE(tw.Log().Contains("[ERROR] Trying to return NULL Object to the pool!"));
}

TEST_F(TheObjectPoolTest, DisposalHelpersPickThePoolTheRegistryOrADestroy) {
  TheObjectPool* manager = MakeManager("Sparks", 2, ResizePolicy::LIMIT);
  GOPool* pool = manager->FindPool("Sparks");
  auto& registry = engine::AssetRegistry::Of(tw.World());

  // Pooled: back to the pool, never destroyed.
  engine::Ref<engine::GameObject> pooled(TheObjectPool::Get("Sparks", false));
  PoolExtensionMethods::CustomDestroy(pooled.Get());
  // Running a frame lets a deferred destroy take effect. Without it, an object wrongly marked for
  // destruction could still look alive.
  tw.Step();
  ASSERT_TRUE(pooled);
  EXPECT_FALSE(pooled->ActiveSelf());
  EXPECT_EQ(Idle(*pool), 2);

  // An asset instance: released through the registry.
  registry.RegisterTemplate("Ui/Toast", [](engine::GameObject&) {});
  engine::Ref<engine::GameObject> instance(registry.Instantiate("Ui/Toast"));
  ASSERT_TRUE(instance);
  PoolExtensionMethods::CustomDestroy(instance.Get());
  tw.Step();
  EXPECT_FALSE(instance);
  // Pooled objects count as live registry instances too, so the two from the pool remain. Adding
  // 0u turns the int into an unsigned value for the comparison.
  EXPECT_EQ(registry.LiveInstanceCount(), pool->Count() + 0u) << "only the pool's own objects are left";

  // A plain object with a PoolObject that belongs to no pool slot yet: destroyed, not pooled.
  auto* loose = engine::GameObject::Create("Loose");
  loose->AddComponent<PoolObject>();
  engine::Ref<engine::GameObject> looseRef(loose);
  PoolExtensionMethods::CustomDestroy(loose);
  tw.Step();
  EXPECT_FALSE(looseRef);

  engine::Ref<engine::GameObject> plain(engine::GameObject::Create("Plain"));
  // There is no PoolObject to lead back to a pool, so the call falls through to a destroy.
  PoolExtensionMethods::PoolDestroy(plain.Get());
  tw.Step();
  EXPECT_FALSE(plain);

  PoolExtensionMethods::PoolDestroy(nullptr);
  EXPECT_TRUE(tw.Log().Contains("[ERROR] Custom Destroy on Destroed Game Object null"));
  // These two calls have no result to compare; getting past them without a crash is the check.
  PoolExtensionMethods::CustomDestroy(nullptr);
  PoolExtensionMethods::ADestroy(nullptr);
}

TEST_F(TheObjectPoolTest, PoolSetActiveGoesThroughTheSlotAndSceneObjectsAndMaterialsAreFound) {
  auto* arenaA = engine::GameObject::Create("Arena");
  auto* arenaB = engine::GameObject::Create("Arena");
  auto* go = engine::GameObject::Create("Pools");
  go->SetActive(false);
  auto* manager = go->AddComponent<TheObjectPool>();
  manager->Pools = {Pool{"Sparks", {Pooled("Spark")}, 1, ResizePolicy::LIMIT}};
  manager->SceneObjects = {engine::Ref<engine::GameObject>(arenaA), engine::Ref<engine::GameObject>(arenaB)};
  manager->Materials = {engine::Material::Create("Invisible")};
  go->SetActive(true);

  EXPECT_EQ(TheObjectPool::GetSceneObject("Arena"), arenaA) << "the first of a name stays";
  EXPECT_EQ(TheObjectPool::GetMaterial(0)->Shader(), "Invisible");
  // The list holds one material, so 1 is just past the end and -1 just before the start. Both give
  // null instead of an out-of-range access.
  EXPECT_EQ(TheObjectPool::GetMaterial(1), nullptr);
  EXPECT_EQ(TheObjectPool::GetMaterial(-1), nullptr);
  EXPECT_EQ(TheObjectPool::GetTransform(), &go->GetTransform());

  engine::GameObject* spark = TheObjectPool::Get("Sparks", false);
  PoolExtensionMethods::PoolSetActive(spark, false);
  EXPECT_FALSE(spark->ActiveSelf());
  PoolExtensionMethods::PoolSetActive(spark, true);
  EXPECT_TRUE(spark->ActiveSelf());
  TheObjectPool::PutBack(Po(spark));
  // Switching works through the slot, which PutBack has emptied. Otherwise an idle object could
  // become visible while still queued for the next caller.
  PoolExtensionMethods::PoolSetActive(spark, true);
  EXPECT_FALSE(spark->ActiveSelf()) << "an idle object has no slot to switch";

  auto* plain = engine::GameObject::Create("Plain");
  // Without a PoolObject the helper switches the object itself.
  PoolExtensionMethods::PoolSetActive(plain, false);
  EXPECT_FALSE(plain->ActiveSelf());
}

TEST_F(TheObjectPoolTest, AddDescribesForInitAndRuntimeAddBuildsAtOnce) {
  auto* go = engine::GameObject::Create("Pools");
  go->SetActive(false);
  auto* manager = go->AddComponent<TheObjectPool>();
  // Before the manager wakes, Add just records a description. The tag comes from the template
  // name, so the second call meets an existing "Coin" and changes neither its size nor its policy.
  manager->Add(Pooled("Coin"), 2, ResizePolicy::GROW);
  manager->Add(Pooled("Coin"), 5, ResizePolicy::LIMIT);
  ASSERT_EQ(manager->Pools.size(), 1u);
  EXPECT_FALSE(TheObjectPool::Has("Coin"));
  go->SetActive(true);
  ASSERT_TRUE(TheObjectPool::Has("Coin"));
  EXPECT_EQ(manager->FindPool("Coin")->Count(), 2);
  EXPECT_EQ(manager->FindPool("Coin")->Resize, ResizePolicy::GROW);

  // The manager is already awake and its descriptions have been built, so this call has to create
  // the pool itself.
  manager->RuntimeAdd(Pooled("Gem"), 3, ResizePolicy::REUSE);
  ASSERT_TRUE(TheObjectPool::Has("Gem"));
  EXPECT_EQ(manager->FindPool("Gem")->Count(), 3);
}

TEST(PoolObjectTest, TextFormNamesTagIdAndActivationTime) {
  qvtest::TestWorld tw;
  auto* po = engine::GameObject::Create("X")->AddComponent<PoolObject>();
  po->Init("Sparks", 3);
  // The value 1.5 is exact in binary, so the text form has no rounding digits.
  po->ActivationTime = 1.5f;
  EXPECT_EQ(po->ToString(), "Sparks 3 Time: 1.5");
}

}  // namespace

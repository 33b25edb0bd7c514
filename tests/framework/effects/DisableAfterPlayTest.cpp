/*
 * Checks that an effect ends itself once its particle system has had time to play, and how it
 * ends: hidden, destroyed, or returned to its pool. Enabling the component schedules the finish
 * from the system's duration and speed plus the extra delay, and disabling it cancels that. The
 * tests therefore fill in all settings while the object is inactive, then activate it and move the
 * clock to either side of the due time.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "framework/effects/DisableAfterPlay.h"
#include "framework/pool/GOPool.h"
#include "framework/pool/PoolObject.h"
#include "framework/pool/TheObjectPool.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using HBPlugin::DisableAfterPlay;

class DisableAfterPlayTest : public testing::Test {
 protected:
  // An effect of 2 s played at double speed with 0.5 s more: it finishes 1.5 s after enabling.
  static void Fill(GameObject& root, bool destroy) {
    auto* ps = root.AddComponent<engine::ParticleSystem>();
    ps->Main.Duration = 2.0f;
    ps->Main.SimulationSpeed = 2.0f;
    ps->Main.Loop = false;
    auto* fx = root.AddComponent<DisableAfterPlay>();
    fx->PS = engine::Ref<engine::ParticleSystem>(ps);
    fx->bDestroy = destroy;
    fx->Delay = 0.5f;
  }
  GameObject* MakeEffect(bool destroy) {
    GameObject* go = GameObject::Create("Explosion");
    go->SetActive(false);
    Fill(*go, destroy);
    go->SetActive(true);
    return go;
  }
  // The argument is an absolute world time, not a duration. The small tolerance stops rounding in
  // the summed frame times from causing one step too many.
  void AdvanceTo(double seconds) {
    while (tw.World().Clock().Time < seconds - 1e-6) tw.Step();
  }

  qvtest::TestWorld tw;
};

TEST_F(DisableAfterPlayTest, TheEffectHidesOnceItsSystemHasPlayedAtItsSpeed) {
  GameObject* go = MakeEffect(false);
  AdvanceTo(1.45);
  EXPECT_TRUE(go->ActiveSelf());
  AdvanceTo(1.55);
  EXPECT_FALSE(go->ActiveSelf()) << "2 s / speed 2 + 0.5 s";
}

TEST_F(DisableAfterPlayTest, DisabledBeforeItsTimeItNeverFinishesAndEnablingAgainStartsAfresh) {
  GameObject* go = MakeEffect(false);
  auto* fx = go->GetComponent<DisableAfterPlay>();
  AdvanceTo(1.0);
  fx->SetEnabled(false);
  // Disabling removes the pending finish, so passing the original due time of 1.5 s has no effect.
  EXPECT_FALSE(fx->IsInvoking());
  AdvanceTo(3.0);
  EXPECT_TRUE(go->ActiveSelf());
  fx->SetEnabled(true);
  // Enabled again at 3.0 s, the effect is due at 4.5 s, and the two checks sit 0.05 s to either
  // side.
  AdvanceTo(4.45);
  EXPECT_TRUE(go->ActiveSelf()) << "a fresh 1.5 s from the new enable";
  AdvanceTo(4.55);
  EXPECT_FALSE(go->ActiveSelf());
}

TEST_F(DisableAfterPlayTest, APooledEffectGoesBackToItsPoolAndAPlainOneIsDestroyed) {
  auto* poolGo = GameObject::Create("Pools");
  poolGo->SetActive(false);
  auto* pools = poolGo->AddComponent<HBPlugin::TheObjectPool>();
  pools->Pools.push_back(HBPlugin::Pool{"Boom",
                                        {engine::Template{"FX/Boom", "Boom",
                                                          [](GameObject& root) {
                                                            root.AddComponent<HBPlugin::PoolObject>();
                                                            // The pooled effect also asks to be destroyed.
                                                            // Belonging to a pool takes precedence, and it is
                                                            // returned instead.
                                                            Fill(root, true);
                                                          }}},
                                        2,
                                        HBPlugin::ResizePolicy::LIMIT});
  // The pool list is filled before activation, so the pools are complete when the component wakes
  // and Get is called.
  poolGo->SetActive(true);
  GameObject* pooled = HBPlugin::TheObjectPool::Get("Boom", false);
  ASSERT_NE(pooled, nullptr);
  // The reference turns false once its object is destroyed, so the check below never touches a
  // dead pointer. The pooled object survives, which is why a raw pointer is enough for it.
  const engine::Ref<GameObject> plain(MakeEffect(true));

  AdvanceTo(1.6);
  EXPECT_FALSE(plain) << "no pool: destroyed";
  const HBPlugin::GOPool* pool = pools->FindPool("Boom");
  int inUse = 0;
  // Entries in this list may be empty, so occupied ones are counted instead of relying on the
  // list's size.
  for (const auto& slot : pool->ObjectsInUse) inUse += slot ? 1 : 0;
  EXPECT_EQ(inUse, 0) << "back in its pool";
  EXPECT_FALSE(pooled->ActiveSelf());
  ASSERT_NE(pooled->Parent(), nullptr);
  EXPECT_EQ(pooled->Parent()->Name(), "Boom") << "under its pool's holder";

  GameObject* again = HBPlugin::TheObjectPool::Get("Boom", false);
  // Handed out again at about 1.6 s, the effect is due at about 3.1 s, so it must be inactive by
  // 3.2 s.
  AdvanceTo(3.2);
  EXPECT_FALSE(again->ActiveSelf()) << "handed out again, it finishes again";
}

TEST_F(DisableAfterPlayTest, ASystemThatNeverPlaysOutNeverFinishes) {
  struct Case {
    const char* What;
    float Speed;
    bool HasSystem;
  };
  // Dividing the duration by a speed of zero or below gives no usable finish time, and without a
  // system there is no duration. In all three cases nothing is scheduled, and the object stays
  // active.
  const Case cases[] = {{"frozen", 0.0f, true}, {"running backwards", -1.0f, true}, {"no system", 1.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    GameObject* go = GameObject::Create("Smoke");
    go->SetActive(false);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->Main.SimulationSpeed = c.Speed;
    auto* fx = go->AddComponent<DisableAfterPlay>();
    if (c.HasSystem) fx->PS = engine::Ref<engine::ParticleSystem>(ps);
    go->SetActive(true);
    EXPECT_FALSE(fx->IsInvoking());
    tw.AdvanceSeconds(10.0);
    EXPECT_TRUE(go->ActiveSelf());
  }
}

}  // namespace

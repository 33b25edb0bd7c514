/*
 * Clicks an InterstitialButton once for each answer the manager can give in the table and checks
 * the logged text and whether the button stays disabled. A shown interstitial keeps it disabled
 * until the advertisement ends; a refusal leaves it usable.
 */
#include "game/core/ads/InterstitialButton.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/core/ads/AdsTestRig.h"

namespace Advorix {
namespace {

TEST(InterstitialButtonTest, LogsTheAnswerToEveryClick) {
  const struct {
    const char* name;
    void (*arrange)(qvtest::AdsRig&);
    const char* log;
    bool disabled;  // stays disabled until the interstitial ends
  } cases[] = {
      {"shown", [](qvtest::AdsRig&) {}, "[Brim Lock] Inter was shown", true},
      {"switched off", [](qvtest::AdsRig&) { AdsManager::Instance()->bIntersOn = false; },
       "[Brim Lock] User bought adsfree and has no inters", false},
      {"on cooldown", [](qvtest::AdsRig&) { AdsManager::RestartInterCooldown(); },
       "[Brim Lock] Cooldown for ad has not finished! Can show inter in 30 seconds", false},
      {"nothing loaded",
       [](qvtest::AdsRig& rig) { rig.ads->SetReady(engine::AdFormat::Interstitial, "it-unit", false); },
       "[Brim Lock] Ad has not been loaded yet", false},
  };
  for (const auto& c : cases) {
    qvtest::AdsRig rig;
    rig.MakeReadyManager();
    engine::GameObject* object = engine::GameObject::Create("InterButton");
    auto* button = object->AddComponent<engine::Button>();
    object->AddComponent<InterstitialButton>();
    rig.world.Step();
    // Runs once the manager exists and the button has had its first frame, as the cases change
    // that manager or its stock. No time passes before the click, so a cooldown restarted here is
    // reported with its full 30 seconds.
    c.arrange(rig);
    button->OnClick.Raise();
    EXPECT_EQ(rig.world.Log().Count(c.log), 1) << c.name;
    EXPECT_EQ(button->Interactable(), !c.disabled) << c.name;
    if (c.disabled) {
      rig.ads->WatchToEnd();
      EXPECT_TRUE(button->Interactable()) << c.name;
    }
  }
}

}  // namespace
}  // namespace Advorix

/*
 * Clicks an AdButton against a scripted advertising service and checks the button's enabled state,
 * the log and the callback for each way the request can end, then the error logged when its object
 * has no Button. Each case builds its own rig, so no advertisement or log line carries over to the
 * next.
 */
#include "game/core/ads/AdButton.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/core/ads/AdsTestRig.h"

namespace Advorix {
namespace {

TEST(AdButtonTest, AClickAsksForARewardedAdvertisementAndTheButtonComesBack) {
  const struct {
    const char* name;
    bool ready;
    void (*watch)(engine::FakeAds&);
    const char* log;
    std::optional<bool> callback;
  } cases[] = {
      {"nothing loaded", false, nullptr, "[Brim Lock] Ad has not been loaded yet", std::nullopt},
      {"watched", true, [](engine::FakeAds& a) { a.WatchToEnd(); }, "[Brim Lock] Give reward to user!", true},
      {"closed early", true, [](engine::FakeAds& a) { a.CloseEarly(); },
       "[Brim Lock] User closed rewarded ad before it was finished", false},
  };
  for (const auto& c : cases) {
    qvtest::AdsRig rig;
    rig.MakeReadyManager();
    // Has to follow MakeReadyManager, which has just loaded a rewarded advertisement; passing
    // false takes it away again for the case with nothing loaded.
    rig.ads->SetReady(engine::AdFormat::Rewarded, "rw-unit", c.ready);
    engine::GameObject* object = engine::GameObject::Create("ReviveButton");
    auto* button = object->AddComponent<engine::Button>();
    auto* adButton = object->AddComponent<AdButton>();
    // Stays nullopt if the callback doesn't run, which tells a refused click apart from one that
    // was answered with false.
    std::optional<bool> heard;
    adButton->Callback = [&heard](bool rewarded) { heard = rewarded; };
    rig.world.Step();  // the click handler is added at Start
    button->OnClick.Raise();
    if (c.watch != nullptr) {
      EXPECT_FALSE(button->Interactable()) << c.name << ": disabled while the advertisement runs";
      EXPECT_EQ(rig.ads->Shows().size(), 1u);
      c.watch(*rig.ads);
    }
    EXPECT_TRUE(button->Interactable()) << c.name;
    EXPECT_EQ(rig.world.Log().Count(c.log), 1) << c.name;
    EXPECT_EQ(heard, c.callback) << c.name;
    EXPECT_EQ(AdsManager::Instance()->CurrentAdInfo, std::nullopt) << c.name;
  }
}

TEST(AdButtonTest, WithoutAButtonItOnlySaysSo) {
  qvtest::AdsRig rig;
  engine::GameObject::Create("Lonely")->AddComponent<AdButton>();
  rig.world.Step();
  EXPECT_EQ(rig.world.Log().Count("[Brim Lock] Please add a Button component!", engine::LogLevel::Error), 1);
}

}  // namespace
}  // namespace Advorix

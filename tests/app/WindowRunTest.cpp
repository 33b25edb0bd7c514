// A window run of the executable's own loop: closing the window ends the run the way the
// application ends (summary, saved preferences). Skipped where no window can open.

#if defined(QV_HAVE_DESKTOP)

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/WindowRunner.h"
#include "engine/core/World.h"
#include "support/LogCapture.h"

namespace {

class WindowRunTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("qv-window-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  qvtest::LogCapture log_;
  std::filesystem::path dir_;
};

TEST_F(WindowRunTest, ClosingTheWindowEndsTheRunAsTheApplicationEnds) {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("QV_REQUIRE_WINDOW") == nullptr) {
    GTEST_SKIP() << "no display here; run under xvfb-run to see this case";
  }
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER), 0) << SDL_GetError();

  qvapp::Options options;
  options.Headless = false;
  options.DataDir = (dir_ / "data").string();
  options.Seed = 3;
  options.SeedGiven = true;
  std::ostringstream out, err;
  // The player closes the window a second after its first frame (counted from the frame, not
  // from the start: on a busy machine opening the window alone can take longer than that).
  SDL_TimerID timer = 0;
  const qvapp::FrameLoop window = qvapp::WindowLoop(options, err);
  const qvapp::FrameLoop loop = [&timer, window](engine::World& world, uint64_t frames) {
    world.AddSystem(engine::FramePhase::Render, [&timer] {
      if (timer != 0) return;
      timer = SDL_AddTimer(
          1000,
          [](Uint32, void*) -> Uint32 {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            return 0;
          },
          nullptr);
    });
    return window(world, frames);
  };
  const int code = qvapp::RunHeadless(options, out, err, loop);
  EXPECT_NE(timer, 0) << SDL_GetError();
  SDL_RemoveTimer(timer);
  SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER);

  EXPECT_EQ(code, 0) << err.str();
  std::smatch m;
  const std::string summary = out.str();
  ASSERT_TRUE(std::regex_search(summary, m, std::regex("window run of scene 'Loading': (\\d+) frames"))) << summary;
  const int frames = std::stoi(m[1]);
  EXPECT_GT(frames, 0);
  EXPECT_LE(frames, 90);  // no more than a second's worth at 60 a second: it stopped when closed
  EXPECT_NE(summary.find("run 1"), std::string::npos) << summary;
  EXPECT_EQ(summary.find("not saved"), std::string::npos) << summary;
}

TEST_F(WindowRunTest, WithoutADisplayTheRunGoesOnHeadlessAndSaysSo) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display != nullptr ? display : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  qvapp::Options options;
  options.Headless = false;
  options.Seconds = 0.5;
  options.SecondsGiven = true;
  options.DataDir = (dir_ / "data").string();
  std::ostringstream out, err;
  const int code = qvapp::RunHeadless(options, out, err, qvapp::WindowLoop(options, err));
  EXPECT_EQ(code, 0) << err.str();
  EXPECT_NE(out.str().find("headless run of scene 'Loading': 30 frames"), std::string::npos) << out.str();
  EXPECT_TRUE(log_.Contains("Window: cannot open"));

  // A screenshot asked for cannot be had: the run says so in its exit code.
  options.Screenshot = (dir_ / "shot.png").string();
  const int shotCode = qvapp::RunHeadless(options, out, err, qvapp::WindowLoop(options, err));
  if (display != nullptr) setenv("DISPLAY", saved.c_str(), 1);
  EXPECT_EQ(shotCode, 1);
  EXPECT_NE(err.str().find("no screenshot written"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(options.Screenshot));
}

}  // namespace

#endif

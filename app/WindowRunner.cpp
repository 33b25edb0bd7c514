/*
 * Supplies the frame loop that drives the world through a desktop window. Each pass pumps window
 * events, steps the world once and presents the result, with a screenshot taken on the last frame
 * if asked for. The returned LoopResult tells the caller whether the frames were run here or still
 * have to be run headless, and carries the exit code.
 */
#include "app/WindowRunner.h"

#include <ostream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

#if defined(QV_HAVE_DESKTOP)
#include "engine/desktop/Desktop.h"
#endif

namespace qvapp {

FrameLoop WindowLoop(const Options& options, std::ostream& err) {
  // The options are copied into the closure, but err is held by reference, so the stream must
  // outlive the returned loop.
  return [options, &err](engine::World& world, uint64_t frames) -> LoopResult {
    LoopResult result;
#if defined(QV_HAVE_DESKTOP)
    engine::desktop::DesktopSettings settings;
    settings.FontPath = QV_FONT_FILE;
    std::string error;
    // The window lives until the lambda returns, so it is still open during the focus and pause
    // calls at the end.
    std::unique_ptr<engine::desktop::Desktop> desktop = engine::desktop::Desktop::Open(world, settings, error);
    if (!desktop) {
      engine::Log::Warning("Window: cannot open (" + error + "); running headless");
      if (!options.Screenshot.empty()) {
        err << "quorvel: no screenshot written: no window could open\n";
        result.ExitCode = 1;
      }
      // Ran is still false, which sends the caller to the headless loop, while an ExitCode of 1
      // for the lost screenshot is kept.
      return result;
    }
    result.Ran = true;
    bool closed = false;
    // Without SecondsGiven the frame count is ignored and only closing the window ends the loop.
    // With it, 120 frames run as i = 0 to 119, and i = 119 is the last.
    for (uint64_t i = 0; !options.SecondsGiven || i < frames; ++i) {
      if (!desktop->PumpEvents()) {
        closed = true;
        break;
      }
      world.Step(options.Step);
      const bool last = options.SecondsGiven && i + 1 == frames;
      if (last && !options.Screenshot.empty()) {
        std::string why;
        // The picture is read after the final step and before Present. A failed write sets the
        // exit code, but the frame is still shown and the loop ends normally.
        if (!desktop->ReadPixels().WritePng(options.Screenshot, why)) {
          err << "quorvel: no screenshot written: " << why << "\n";
          result.ExitCode = 1;
        }
      }
      desktop->Present();
    }
    if (closed && !options.Screenshot.empty()) {
      err << "quorvel: no screenshot written: the window was closed first\n";
      result.ExitCode = 1;
    }
    // Leaving as a phone app does: it loses focus and pauses, so what is unsaved is saved.
    world.SendApplicationFocus(false);
    world.SendApplicationPause(true);
#else
    (void)world;
    (void)frames;
    engine::Log::Warning("Window: this build has no window back end; running headless");
    if (!options.Screenshot.empty()) {
      err << "quorvel: no screenshot written: this build has no window back end\n";
      result.ExitCode = 1;
    }
#endif
    return result;
  };
}

}  // namespace qvapp

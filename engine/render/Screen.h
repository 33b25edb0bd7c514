#pragma once
// The size of the screen the game draws to, in pixels. Headless runs have no window, so the size
// is whatever was set: 1920 x 1080 until then. Each world keeps its own size, so a new world (a
// new test) starts at the default again.

namespace engine {

class Screen {
 public:
  static constexpr int kDefaultWidth = 1920;
  static constexpr int kDefaultHeight = 1080;

  /// Pixels of the current world's screen.
  static int Width();
  static int Height();
  /// Width / height.
  static float Aspect();
  /// Sets the current world's screen size (a window resize, or a test's phone shape). Sizes below
  /// one pixel are refused with a warning.
  static void SetSize(int width, int height);
};

}  // namespace engine

#pragma once
// The desktop back end of a world: a window with an OpenGL 3.3 core context (SDL2 and libepoxy),
// real input fed to engine::Input, and drawing as one more Render-phase system (after the camera
// brain). Nothing else in the engine knows it exists; a headless run never makes one.
//
// Each frame of a window run is: PumpEvents (window events become input queued for the coming
// frame's Input phase, and resizes the Screen), World::Step (its Render phase draws into the back
// buffer), then Present (shows the frame and waits out the rest of 1/60 s). A screenshot reads the
// back buffer, so take it after the Step and before Present.
//
// Input: the left mouse button is the finger (the pointer, in screen pixels from the bottom-left
// like the engine's screen points); keys by their physical place; a game controller's left stick
// is the joystick axis (controllers may come and go while running). F11 switches full screen.
// Losing focus releases every key and the pointer, so nothing stays held behind the player's back.

#include <memory>
#include <set>
#include <string>

#include <glm/vec2.hpp>

#include "engine/desktop/Pixels.h"
#include "engine/input/KeyCode.h"

namespace engine {
class World;
}

namespace engine::desktop {

class UiRenderer;
class SceneRenderer;
class SoundOutput;

struct DesktopSettings {
  std::string Title = "Quorvel Keep";
  int Width = 1280;
  int Height = 720;
  bool Fullscreen = false;
  /// Hold each frame to 1/60 s of real time (off only for tests that want speed).
  bool Paced = true;
  /// Play the world's sounds through the sound card.
  bool Sound = true;
  /// The TrueType font of labels.
  std::string FontPath;
};

/// The SDL key of a physical key place mapped to the engine's key, or None.
KeyCode KeyFromScancode(int scancode);

class Desktop {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;

  /// Opens the window for `world` (which must outlive it) and adds its drawing to the world's
  /// Render phase. Null, with `error` saying why, where no window can open (no display, no
  /// OpenGL 3.3).
  static std::unique_ptr<Desktop> Open(World& world, const DesktopSettings& settings, std::string& error);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  /// Handles every pending window event. False once the window was asked to close.
  bool PumpEvents();
  /// Shows the frame drawn by the last Step and, when paced, waits out the rest of the frame.
  void Present();
  /// The frame drawn by the last Step, as the back buffer holds it.
  Pixels ReadPixels() const;

  /// The drawing surface in pixels (the engine's Screen follows it).
  glm::ivec2 DrawableSize() const;
  /// The window's own size in window coordinates (mouse events are in these).
  glm::ivec2 WindowSize() const;
  /// SDL's id of the window, for events made up by tests.
  unsigned WindowId() const;
  bool IsFullscreen() const;
  void SetFullscreen(bool fullscreen);
  /// Frames drawn so far, and the meshes drawn in the last one.
  long FramesDrawn() const { return framesDrawn_; }
  int MeshesDrawn() const { return meshesDrawn_; }
  /// The scene's renderer (effects drawn, lens used, trails recorded in the last frame).
  const SceneRenderer& Scene() const { return *scene_; }

  /// A window point (x right, y down from the top-left) as the engine's screen point.
  glm::vec2 ToScreenPoint(glm::vec2 windowPoint) const;

 private:
  struct Sdl;
  Desktop(World& world, const DesktopSettings& settings);
  void Draw();
  void FollowSize();
  void ReleaseAll();
  void OpenController(int index);

  World& world_;
  DesktopSettings settings_;
  std::unique_ptr<Sdl> sdl_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<SoundOutput> sound_;
  std::unique_ptr<UiRenderer> ui_;
  int system_ = 0;
  long framesDrawn_ = 0;
  int meshesDrawn_ = 0;
  std::set<KeyCode> held_;
  bool pointerDown_ = false;
  bool minimised_ = false;
  glm::vec2 pointer_{0.0f};
  glm::ivec2 windowed_{0};  // the window's size before it went full screen
  double nextFrame_ = 0.0;
};

}  // namespace engine::desktop

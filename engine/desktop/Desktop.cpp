/*
 * Opens an SDL window with an OpenGL 3.3 core context and connects it to one world: events go in
 * as input, frames come out as pictures and sound. Drawing is not called from here but registered
 * as a Render system, so it runs inside the world's own frame step. Events are drained into the
 * input state, which remembers what is held so that every press gets a matching release, and
 * presenting swaps the buffers and waits for the next frame's due time. The renderers need the GL
 * context, so they are built after it and destroyed before it. The world must outlive the desktop,
 * which unregisters its system when destroyed.
 */
#include "engine/desktop/Desktop.h"

#include <SDL.h>
#include <epoxy/gl.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/desktop/SceneRenderer.h"
#include "engine/desktop/SoundOutput.h"
#include "engine/desktop/UiDrawList.h"
#include "engine/desktop/UiRenderer.h"
#include "engine/input/Input.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"

namespace engine::desktop {

namespace {

/// Stick travel below this reads as centred (worn sticks rest a little off centre).
constexpr float kStickDeadZone = 0.15f;

#if defined(__SANITIZE_ADDRESS__)
/// Keeps the OpenGL driver's libraries (loaded behind our back by the GL loader) in memory until
/// the process ends. Unloaded at window close, their allocations could no longer be named by the
/// leak checker, so its suppressions for them would not apply.
void PinGraphicsDriver() {
  // Visits every library loaded in the process; returning 0 from the callback keeps the walk
  // going.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) -> int {
        const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
        if (name.find("/dri/") != std::string::npos || name.find("libGLX_mesa") != std::string::npos ||
            name.find("libgallium") != std::string::npos || name.find("libLLVM") != std::string::npos) {
          // RTLD_NOLOAD finds the library only if it is already loaded, and RTLD_NODELETE marks it
          // as never to be unloaded. The returned handle can be dropped because the mark outlives
          // it.
          dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}
#else
// Without the address sanitizer there is no leak check to help, so the call in Open does nothing.
void PinGraphicsDriver() {}
#endif

// Seconds from an arbitrary start, so only differences mean anything. Kept in double because a
// float would lose the millisecond steps the pacing needs once the counter is large.
double Now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

// Works on physical key positions, so the result does not change with the keyboard layout. The
// three ranges rely on both enums listing their keys consecutively: SDL_SCANCODE_C lies 2 after
// SDL_SCANCODE_A and becomes the value 2 after KeyCode::A. Keys without a counterpart give None,
// which PumpEvents ignores.
KeyCode KeyFromScancode(int scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (scancode - SDL_SCANCODE_A));
  }
  // Zero is left out because SDL puts it after 9, not before 1; it has its own case in the switch.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (scancode - SDL_SCANCODE_1));
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (scancode - SDL_SCANCODE_F1));
  }
  switch (scancode) {
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    case SDL_SCANCODE_RETURN: return KeyCode::Return;
    case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_DELETE: return KeyCode::Delete;
    case SDL_SCANCODE_INSERT: return KeyCode::Insert;
    case SDL_SCANCODE_HOME: return KeyCode::Home;
    case SDL_SCANCODE_END: return KeyCode::End;
    case SDL_SCANCODE_PAGEUP: return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return KeyCode::PageDown;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    case SDL_SCANCODE_MINUS: return KeyCode::Minus;
    case SDL_SCANCODE_EQUALS: return KeyCode::Equals;
    case SDL_SCANCODE_COMMA: return KeyCode::Comma;
    case SDL_SCANCODE_PERIOD: return KeyCode::Period;
    case SDL_SCANCODE_SLASH: return KeyCode::Slash;
    case SDL_SCANCODE_SEMICOLON: return KeyCode::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return KeyCode::Quote;
    case SDL_SCANCODE_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDL_SCANCODE_BACKSLASH: return KeyCode::Backslash;
    case SDL_SCANCODE_GRAVE: return KeyCode::BackQuote;
    default: return KeyCode::None;
  }
}

// Owns the window, the context and the opened controllers, which ~Desktop frees. Defined here so
// that SDL's types stay out of the class declaration.
struct Desktop::Sdl {
  SDL_Window* Window = nullptr;
  SDL_GLContext Context = nullptr;
  // Keyed by instance id, which stays with a controller while it is connected, unlike the device
  // index used to open it.
  std::map<SDL_JoystickID, SDL_GameController*> Controllers;
  SDL_JoystickID StickOwner = -1;  // the controller whose left stick last moved
  // The value last given to Input, after the dead zone and with y pointing up.
  glm::vec2 Stick{0.0f};
};

// Returns null with `error` filled in on failure. Until the Desktop object exists, each failing
// step undoes the earlier ones by hand; after that its destructor does it.
std::unique_ptr<Desktop> Desktop::Open(World& world, const DesktopSettings& settings, std::string& error) {
  // SDL falls back to drawing off screen where there is no display; a player would see nothing,
  // so that counts as no display unless it was asked for by name. With an X display named, a
  // failed first connection (a display server still busy with the last window) is tried again.
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  // A driver asked for by name gets a single attempt, since retries would force x11 in its place.
  const bool haveX = SDL_getenv("DISPLAY") != nullptr && asked == nullptr;
  std::string driverName;
  for (int attempt = 0;; ++attempt) {
    // Retries insist on x11, otherwise SDL could settle for its off-screen driver again. The hint
    // is reset straight after the attempt so that it does not affect later initialisations.
    if (attempt > 0) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    const int status = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    if (attempt > 0) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    const char* driver = status == 0 ? SDL_GetCurrentVideoDriver() : nullptr;
    driverName = driver != nullptr ? driver : "";
    const bool onScreen = status == 0 && driverName != "offscreen" && driverName != "dummy" &&
                          driverName != "evdev";
    // An off-screen driver passes only when it is exactly the one named in SDL_VIDEODRIVER.
    if (status == 0 && (onScreen || (asked != nullptr && driverName == asked))) break;
    // The reason is copied before the subsystems are shut down, as later SDL calls may replace the
    // error text.
    const std::string why = status != 0 ? SDL_GetError()
                                        : "only SDL's '" + driverName + "' video driver is available";
    if (status == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    // With an X display this allows attempts 0 to 3, so four tries with three waits of 50 ms
    // between them.
    if (!haveX || attempt >= 3) {
      error = "no display (" + why + ")";
      return nullptr;
    }
    SDL_Delay(50);
  }
  // These attributes must be set before the window is created, because SDL picks the window's
  // pixel format from them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(settings.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        std::max(1, settings.Width), std::max(1, settings.Height), flags);
  if (window == nullptr) {
    error = std::string("no window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    return nullptr;
  }
  SDL_GL_MakeCurrent(window, context);
  // Must follow the context creation, since the driver's libraries are looked up among those
  // already loaded.
  PinGraphicsDriver();
  SDL_GL_SetSwapInterval(1);  // where the driver can; the frame pacing holds 60 a second anyway

  std::unique_ptr<Desktop> desktop(new Desktop(world, settings));
  // Handed over before the renderers are built, so that the early return below closes the window
  // and context through the destructor.
  desktop->sdl_->Window = window;
  desktop->sdl_->Context = context;
  desktop->scene_ = std::make_unique<SceneRenderer>();
  desktop->sound_ = std::make_unique<SoundOutput>(settings.Sound);
  desktop->ui_ = std::make_unique<UiRenderer>(settings.FontPath);
  if (!desktop->scene_->Ok() || !desktop->ui_->Ok()) {
    error = !desktop->scene_->Ok() ? desktop->scene_->Error() : desktop->ui_->Error();
    return nullptr;
  }
  Log::Info("Window: " + driverName + ", " + std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + ", OpenGL " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  desktop->FollowSize();
  // Picks up controllers already plugged in. SDL may also announce them as added; OpenController
  // discards the duplicate.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) desktop->OpenController(i);
  // The canvas update (layouts, screen size) is a Render system of the event system; make sure
  // it exists before the drawing so that every frame draws the layout of that frame.
  EventSystem::Of(world);
  // The system holds a plain pointer to the desktop, so the destructor has to remove it before
  // anything else goes.
  desktop->system_ = world.AddSystem(FramePhase::Render, [d = desktop.get()] { d->Draw(); });
  desktop->nextFrame_ = Now();
  return desktop;
}

Desktop::Desktop(World& world, const DesktopSettings& settings)
    : world_(world), settings_(settings), sdl_(std::make_unique<Sdl>()) {}

// Also cleans up a desktop that failed halfway through Open, hence the checks. The world hands out
// system ids from 1, so 0 means that none was registered.
Desktop::~Desktop() {
  if (system_ != 0) world_.RemoveSystem(system_);
  // Keys and the pointer still down are released, so the input state does not keep them held with
  // no window left to end them.
  ReleaseAll();
  // The renderers go while the context still exists, as GL objects cannot be freed without it.
  ui_.reset();
  scene_.reset();
  sound_.reset();
  for (auto& [id, controller] : sdl_->Controllers) SDL_GameControllerClose(controller);
  if (sdl_->Context != nullptr) SDL_GL_DeleteContext(sdl_->Context);
  if (sdl_->Window != nullptr) SDL_DestroyWindow(sdl_->Window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

// In pixels, where WindowSize is in the window system's units. On a high-density display a
// 1280x720 window can have a 2560x1440 drawable.
glm::ivec2 Desktop::DrawableSize() const {
  int w = 0;
  int h = 0;
  SDL_GL_GetDrawableSize(sdl_->Window, &w, &h);
  return {w, h};
}

glm::ivec2 Desktop::WindowSize() const {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(sdl_->Window, &w, &h);
  return {w, h};
}

unsigned Desktop::WindowId() const { return SDL_GetWindowID(sdl_->Window); }

// SDL's desktop full-screen flag includes this bit, so the test covers the mode that SetFullscreen
// uses.
bool Desktop::IsFullscreen() const { return (SDL_GetWindowFlags(sdl_->Window) & SDL_WINDOW_FULLSCREEN) != 0; }

void Desktop::SetFullscreen(bool fullscreen) {
  if (fullscreen == IsFullscreen()) return;
  // Remembered before the switch, because afterwards the window reports the full-screen size.
  if (fullscreen) SDL_GetWindowSize(sdl_->Window, &windowed_.x, &windowed_.y);
  if (SDL_SetWindowFullscreen(sdl_->Window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("Window: cannot switch full screen: ") + SDL_GetError());
  }
  // Without a window manager nobody gives the window its old size back.
  if (!fullscreen && windowed_.x > 0 && windowed_.y > 0) SDL_SetWindowSize(sdl_->Window, windowed_.x, windowed_.y);
  FollowSize();
}

// Passes the drawable size on to Screen, and only when it differs. This world is made current for
// the Screen calls and the previous one is put back, so a caller working with another world is not
// disturbed.
void Desktop::FollowSize() {
  const glm::ivec2 size = DrawableSize();
  if (size.x < 1 || size.y < 1) return;  // minimised
  World* before = World::CurrentOrNull();
  world_.MakeCurrent();
  if (Screen::Width() != size.x || Screen::Height() != size.y) Screen::SetSize(size.x, size.y);
  if (before != nullptr) before->MakeCurrent();
}

// Converts SDL's window units, counted down from the top, to drawable pixels counted up from the
// bottom. With a 1280x720 window and a 2560x1440 drawable, (0, 0) becomes (1, 1) after scaling and
// (1, 1439) after the flip. A window of zero size uses a scale of 1 to avoid dividing by zero.
glm::vec2 Desktop::ToScreenPoint(glm::vec2 windowPoint) const {
  const glm::ivec2 window = WindowSize();
  const glm::ivec2 drawable = DrawableSize();
  const glm::vec2 scale = window.x > 0 && window.y > 0 ? glm::vec2(drawable) / glm::vec2(window) : glm::vec2(1.0f);
  // The centre of the pixel under the mouse, counted up from the bottom.
  const glm::vec2 px = (windowPoint + 0.5f) * scale;
  return {px.x, static_cast<float>(drawable.y) - px.y};
}

// Takes a device index, not an instance id. Joysticks that SDL has no controller mapping for are
// skipped.
void Desktop::OpenController(int index) {
  if (SDL_IsGameController(index) == SDL_FALSE) return;
  SDL_GameController* controller = SDL_GameControllerOpen(index);
  if (controller == nullptr) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // Opening a controller twice only raises SDL's reference count, so this close gives back the
  // extra reference and leaves the first one working.
  if (sdl_->Controllers.count(id) != 0) {
    SDL_GameControllerClose(controller);
    return;
  }
  sdl_->Controllers[id] = controller;
  Log::Info(std::string("Window: game controller connected: ") + SDL_GameControllerName(controller));
}

// Ends everything the player is holding. Needed when focus goes, because releases that happen
// while another window has the keyboard are not delivered here.
void Desktop::ReleaseAll() {
  for (KeyCode key : held_) Input::ReleaseKey(key);
  held_.clear();
  if (pointerDown_) Input::SetPointer(pointer_, false);
  pointerDown_ = false;
  if (sdl_ && sdl_->Stick != glm::vec2(0.0f)) Input::SetJoystick({0.0f, 0.0f});
  if (sdl_) sdl_->Stick = glm::vec2(0.0f);
}

// Empties SDL's queue and returns false if closing was requested. The remaining events are still
// handled in that case, so the input state stays consistent.
bool Desktop::PumpEvents() {
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: open = false; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED: FollowSize(); break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // Comes before the focus message, so components reacting to it already find the keys
            // released.
            ReleaseAll();
            world_.SendApplicationFocus(false);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: world_.SendApplicationFocus(true); break;
          case SDL_WINDOWEVENT_MINIMIZED:
            // The flag keeps pause messages in pairs: repeated minimise events send one pause.
            if (!minimised_) world_.SendApplicationPause(true);
            minimised_ = true;
            break;
          default: break;
        }
        // SDL also reports a restore when a window leaves the maximised state; only a return from
        // minimised ends the pause. FollowSize has already run in the switch above.
        if (e.window.event == SDL_WINDOWEVENT_RESTORED && minimised_) {
          minimised_ = false;
          world_.SendApplicationPause(false);
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Auto-repeat is dropped, so holding a key counts as one press.
        if (e.key.repeat != 0) break;
        const KeyCode key = KeyFromScancode(e.key.keysym.scancode);
        if (key == KeyCode::None) break;
        if (e.type == SDL_KEYDOWN) {
          // F11 toggles full screen and still reaches the game as an ordinary key press.
          if (key == KeyCode::F11) SetFullscreen(!IsFullscreen());
          // Only a key not yet held is pressed, and below only a held one is released. A key let
          // go after ReleaseAll has already ended it therefore causes no second release.
          if (held_.insert(key).second) Input::PressKey(key);
        } else if (held_.erase(key) != 0) {
          Input::ReleaseKey(key);
        }
        break;
      }
      case SDL_MOUSEMOTION:
        pointer_ = ToScreenPoint({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
        // The button state goes along with each move, so a drag stays pressed.
        Input::SetPointer(pointer_, pointerDown_);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        pointer_ = ToScreenPoint({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        pointerDown_ = e.type == SDL_MOUSEBUTTONDOWN;
        Input::SetPointer(pointer_, pointerDown_);
        break;
      // For an added device `which` is the device index; for a removed one, below, it is the
      // instance id.
      case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = sdl_->Controllers.find(e.cdevice.which); it != sdl_->Controllers.end()) {
          SDL_GameControllerClose(it->second);
          sdl_->Controllers.erase(it);
          Log::Info("Window: game controller disconnected");
          // A removed controller sends no more axis events, so a stick left tilted would stay so.
          // A tilt that came from another controller is kept.
          if (sdl_->StickOwner == e.cdevice.which && sdl_->Stick != glm::vec2(0.0f)) {
            sdl_->Stick = glm::vec2(0.0f);
            Input::SetJoystick(sdl_->Stick);
          }
        }
        break;
      case SDL_CONTROLLERAXISMOTION: {
        // An event for either axis reads both, so the dead zone is judged on the whole vector.
        if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
        auto it = sdl_->Controllers.find(e.caxis.which);
        if (it == sdl_->Controllers.end()) break;
        // The axis runs from -32768 to 32767, so the far negative end comes out slightly below -1
        // and is clamped.
        const float x = static_cast<float>(SDL_GameControllerGetAxis(it->second, SDL_CONTROLLER_AXIS_LEFTX)) / 32767.0f;
        const float y = static_cast<float>(SDL_GameControllerGetAxis(it->second, SDL_CONTROLLER_AXIS_LEFTY)) / 32767.0f;
        glm::vec2 stick(std::clamp(x, -1.0f, 1.0f), -std::clamp(y, -1.0f, 1.0f));  // SDL's y runs down
        // Measured by length rather than per axis: (0.1, 0.1) has length 0.14 and becomes zero,
        // while (0.12, 0.12) has 0.17 and passes unchanged.
        if (glm::length(stick) < kStickDeadZone) stick = glm::vec2(0.0f);
        if (stick != sdl_->Stick) {
          sdl_->Stick = stick;
          sdl_->StickOwner = e.caxis.which;
          Input::SetJoystick(stick);
        }
        break;
      }
      default: break;
    }
  }
  return open;
}

// Runs once per frame as a Render system, after the world's updates, physics and tweens.
void Desktop::Draw() {
  // The shot must be where the brain puts it this frame, whichever system was added first.
  for (CameraBrain* brain : world_.FindObjectsOfType<CameraBrain>()) {
    if (brain->IsActiveAndEnabled()) brain->ManualUpdate();
  }
  // Comes before the size check, so sound keeps being updated while the window is minimised.
  sound_->Update(world_);
  const glm::ivec2 size = DrawableSize();
  if (size.x < 1 || size.y < 1) return;
  // Another context may have been made current since the last frame.
  SDL_GL_MakeCurrent(sdl_->Window, sdl_->Context);
  glViewport(0, 0, size.x, size.y);
  // glClear respects the scissor rectangle, so one left on would clear only part of the window.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.09f, 0.10f, 0.13f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  meshesDrawn_ = scene_->Draw(world_, size.x, size.y);
  // Drawn after the scene so that the interface lies over it.
  ui_->Draw(BuildUiDrawList(world_), size.x, size.y);
  ++framesDrawn_;
}

// Returns RGBA rows from top to bottom, or an empty result while there is nothing to draw on. Call
// it after Draw and before Present: it reads the back buffer, whose contents are undefined after a
// swap.
Pixels Desktop::ReadPixels() const {
  Pixels out;
  const glm::ivec2 size = DrawableSize();
  if (size.x < 1 || size.y < 1) return out;
  out.Width = size.x;
  out.Height = size.y;
  const size_t rowBytes = static_cast<size_t>(size.x) * 4;
  std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<size_t>(size.y));
  glReadBuffer(GL_BACK);
  // Rows are packed without padding, matching `rowBytes`; an alignment of 8 would pad rows of odd
  // width.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  out.Rgba.resize(bottomUp.size());
  for (int y = 0; y < size.y; ++y) {
    // GL's first row is the bottom one, so the order is reversed: with a height of 3, output row 0
    // comes from row 2.
    const auto from = bottomUp.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(size.y - 1 - y) * rowBytes);
    std::copy(from, from + static_cast<ptrdiff_t>(rowBytes),
              out.Rgba.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(y) * rowBytes));
  }
  for (size_t i = 3; i < out.Rgba.size(); i += 4) out.Rgba[i] = 255;  // the screen is opaque
  return out;
}

void Desktop::Present() {
  SDL_GL_SwapWindow(sdl_->Window);
  if (!settings_.Paced) return;
  // The due time moves on by a fixed step rather than from the current time, so a frame that ends
  // slightly late shortens the next wait and the average rate holds.
  nextFrame_ += kFrameSeconds;
  const double now = Now();
  if (nextFrame_ < now - 4 * kFrameSeconds) {
    nextFrame_ = now;  // fell far behind (a stall): start counting again instead of racing
    return;
  }
  while (true) {
    const double left = nextFrame_ - Now();
    if (left <= 0.0) break;
    // Sleeps to about 1 ms before the due time and spins through the rest, because SDL_Delay may
    // sleep longer than asked. With 10.5 ms left it sleeps 9 ms; with 2 ms or less it only spins.
    if (left > 0.002) {
      SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
    }
  }
}

}  // namespace engine::desktop

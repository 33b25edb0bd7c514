// The window as a player meets it: a real window (under Xvfb in CI) drawing the loading scene, a
// click through the window's own events, labels set in a real font. Where no window can open the
// cases skip, saying so; with QV_REQUIRE_WINDOW set (the Xvfb run) they fail instead.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <ostream>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/desktop/Desktop.h"
#include "engine/desktop/UiDrawList.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Vignette.h"
#include "engine/render/Screen.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Gradient4.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiDriver.h"
#include "framework/persistence/Persistence.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/PlayerController.h"
#include "game/combat/lab/CombatLabScene.h"
#include "game/core/app/LoadingScene.h"
#include "game/core/app/TermsPanel.h"
#include "support/TestWorld.h"

namespace {

using engine::desktop::Desktop;
using engine::desktop::Pixels;

// These are slash-separated paths from the canvas down, as UiDriver looks elements up. They have
// to follow the names in the scene's hierarchy.
constexpr const char* kAccept = "LoadingCanvas/TermsPanel/AcceptButton";
constexpr const char* kTermsText = "LoadingCanvas/TermsPanel/Text";

// A plain mean of the three channels, without alpha. A single full channel gives only 0.33, so a
// threshold of 0.5 picks out pale text and passes over strong colours.
float Brightness(glm::vec4 c) { return (c.r + c.g + c.b) / 3.0f; }

/// A pixel of the stand-in button face: between its bottom and top blues (labels aside).
bool IsButtonFace(glm::vec4 c) {
  using Look = engine::desktop::PlaceholderLook;
  // Each channel is checked on its own, and min and max are taken because either end of the
  // gradient may be the larger in a given channel. The slack of 0.04 is about 10 steps out of 255.
  for (int k = 0; k < 3; ++k) {
    const float lo = std::min(Look::ButtonBottom[k], Look::ButtonTop[k]) - 0.04f;
    const float hi = std::max(Look::ButtonBottom[k], Look::ButtonTop[k]) + 0.04f;
    if (c[k] < lo || c[k] > hi) return false;
  }
  return true;
}

// The base fixture for the window cases: it opens a window on a fresh world and offers helpers to
// step frames, queue mouse events and count pixels. Input takes the real route: events go into
// SDL's queue, the next Frame pumps them, and the step that follows lets the engine act on them.
// Nothing queued has an effect before that Frame.
class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // Frame pumps the window's events first, and BeginFrame then runs inside the step, in its
    // Input phase. The key and pointer edges the cases check, such as GetKeyDown, are counted per
    // such frame.
    world().AddSystem(engine::FramePhase::Input, [] { engine::Input::BeginFrame(); });
    // This lets the UI act on the pointer input that comes from the window; the case that clicks
    // the accept button depends on it.
    engine::EventSystem::Of(world()).SetReadsInput(true);
    engine::desktop::DesktopSettings settings;
    settings.Paced = false;
    settings.FontPath = QV_FONT_FILE;
    std::string error;
    // A null result means that no window could open, with the reason in `error`. Both branches
    // below return from SetUp, and gtest then does not run the body, so the cases use desktop_
    // unchecked.
    desktop_ = Desktop::Open(world(), settings, error);
    if (!desktop_) {
      if (std::getenv("QV_REQUIRE_WINDOW") != nullptr) FAIL() << "no window could open: " << error;
      GTEST_SKIP() << "no window can open here (" << error << "); run under xvfb-run to see these cases";
    }
  }

  engine::World& world() { return tw_.World(); }

  // Pumping comes before stepping, so an event pushed before this call is seen in the same frame.
  // The ASSERT leaves only this helper; the calling case carries on, marked as failed.
  void Frame() {
    ASSERT_TRUE(desktop_->PumpEvents());
    tw_.Step();
  }
  // Steps frames until `done` holds and returns whether it did. The condition is tested before the
  // first frame and once more after the last, so a limit of 2 means check, frame, check, frame,
  // check. As it is called repeatedly, `done` has to be cheap and repeatable.
  template <class F>
  bool FrameUntil(F&& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  /// Starts the game's loading scene with the real content, as the executable does.
  void StartLoadingScene() {
    const std::filesystem::path assets(QV_SOURCE_ASSETS_DIR);
    // The asset root and the settings are in place before the scene loads, and the scene has to be
    // registered before LoadScene can find it by name.
    engine::AssetRegistry::Of(world()).SetRoot(assets);
    HBPlugin::Persistence::LoadSettings(assets / HBPlugin::Persistence::kSettingsFile);
    QV::RegisterLoadingScene(world());
    ASSERT_TRUE(world().LoadScene(QV::kLoadingScene));
  }

  /// A mouse button through the window's event queue, at an engine screen point.
  void Mouse(glm::vec2 screen, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    // SDL events carry the window they belong to; a made-up event has to name this one to pass for
    // its own.
    e.button.windowID = desktop_->WindowId();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    const glm::ivec2 window = desktop_->WindowSize();
    const glm::ivec2 drawable = desktop_->DrawableSize();
    // Mouse events use window coordinates, while the engine's screen points count drawable pixels;
    // on high-density displays the two sizes differ. The cast cuts the half off a pixel centre, so
    // 100.5 becomes pixel 100 when both sizes agree.
    e.button.x = static_cast<int>(screen.x * static_cast<float>(window.x) / static_cast<float>(drawable.x));
    // The window's y grows downward and the engine's upward, hence the subtraction. With both
    // heights at 720, screen y 679.5 becomes 40.5 and is cut to row 40.
    e.button.y = static_cast<int>((static_cast<float>(drawable.y) - screen.y) * static_cast<float>(window.y) /
                                  static_cast<float>(drawable.y));
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error, so anything but 1 means the event will not arrive.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }

  /// Counts the bright pixels inside and outside (within `margin` pixels around) a rectangle.
  static std::pair<int, int> BrightInAndAround(const Pixels& shot, const engine::Rect& r, int margin,
                                               float threshold) {
    return CountInAndAround(shot, r, margin, [threshold](glm::vec4 c) { return Brightness(c) >= threshold; });
  }
  /// Counts the pixels that `pick` takes inside and outside (within `margin` pixels around) a rectangle.
  template <class Pick>
  static std::pair<int, int> CountInAndAround(const Pixels& shot, const engine::Rect& r, int margin, Pick&& pick) {
    int inside = 0;
    int outside = 0;
    // The scanned area is the rectangle grown by `margin` on every side, with the upper ends
    // excluded. Pixels that `pick` refuses are not counted at all, so the two numbers need not add
    // up to the area.
    const int x0 = static_cast<int>(r.Min.x) - margin;
    const int x1 = static_cast<int>(r.Max().x) + margin;
    const int y0 = static_cast<int>(r.Min.y) - margin;
    const int y1 = static_cast<int>(r.Max().y) + margin;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        if (!pick(shot.AtScreen(x, y))) continue;
        // A pixel is judged by its centre: pixel 10 covers 10 to 11 and is tested at 10.5. This
        // settles pixels cut by the rectangle's edge one way or the other.
        const glm::vec2 centre(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        (r.Contains(centre) ? inside : outside)++;
      }
    }
    return {inside, outside};
  }

  // The world is declared before the window so that it is destroyed after it; the window was
  // opened on this world.
  qvtest::TestWorld tw_;
  std::unique_ptr<Desktop> desktop_;
};

// The screen size has to be right as soon as the window is open, before any frame. The single
// Frame then has to draw exactly once.
TEST_F(WindowTest, OpensAtTheDefaultSizeAndTheScreenFollowsTheWindow) {
  EXPECT_EQ(desktop_->DrawableSize(), glm::ivec2(1280, 720));
  EXPECT_EQ(engine::Screen::Width(), 1280);
  EXPECT_EQ(engine::Screen::Height(), 720);
  Frame();
  EXPECT_EQ(desktop_->FramesDrawn(), 1);
}

TEST_F(WindowTest, TermsPanelIsDrawnWhereTheDriverSaysAndAClickInTheWindowAcceptsIt) {
  StartLoadingScene();
  engine::UiDriver ui(world());
  // Up to 900 frames are allowed for loading. If the button never becomes pressable, the driver's
  // own reason is printed with the failure.
  ASSERT_TRUE(FrameUntil([&] { return ui.CanPress(kAccept).Ok(); }, 900)) << ui.CanPress(kAccept).Reason;
  // Let the panel finish fading in, then look at the last frame.
  for (int i = 0; i < 45; ++i) Frame();
  const Pixels shot = desktop_->ReadPixels();
  // Layout rectangles are compared with the picture pixel for pixel below, so the picture must
  // have the same width as the screen.
  ASSERT_EQ(shot.Width, 1280);

  const engine::Rect button = engine::RectTransform::Of(*ui.Find(kAccept)).ScreenRect();
  const glm::vec2 centre = ui.CenterOf(kAccept);
  // The button's face (no art yet, so the raised blue button look) fills its rectangle; just
  // around it is the panel's dark backdrop.
  const auto [faceIn, faceOut] = CountInAndAround(shot, button, 8, [](glm::vec4 c) { return IsButtonFace(c); });
  // The label covers part of the face, so only 80 percent of the area has to match: a 200 x 50
  // button needs more than 8000 face pixels. The ring of 8 pixels around it must hold none.
  const float area = button.Width() * button.Height();
  EXPECT_GT(static_cast<float>(faceIn), 0.8f * area) << "button at " << centre.x << "," << centre.y;
  EXPECT_EQ(faceOut, 0);
  // Screen y grows upward, so adding 20 to the button's top edge looks at the panel just above it.
  const glm::vec4 backdrop = shot.AtScreen(static_cast<int>(centre.x), static_cast<int>(button.Max().y) + 20);
  EXPECT_LT(Brightness(backdrop), 0.1f);
  // The terms text is drawn inside its own rectangle.
  const engine::Rect text = engine::RectTransform::Of(*ui.Find(kTermsText)).ScreenRect();
  const auto [textIn, textOut] = BrightInAndAround(shot, text, 12, 0.5f);
  EXPECT_GT(textIn, 100);
  EXPECT_EQ(textOut, 0);

  // The preference must start out unset, or finding it at 1 afterwards would say nothing about the
  // click.
  ASSERT_EQ(engine::Prefs::GetInt(QV::TermsPanel::kTermsAcceptedPref, 0), 0);
  // Press and release go into separate frames at the same point, so the UI sees the button held
  // down for a frame before it is let go. One more frame passes before the result is read.
  Mouse(centre, true);
  Frame();
  Mouse(centre, false);
  Frame();
  Frame();
  EXPECT_EQ(engine::Prefs::GetInt(QV::TermsPanel::kTermsAcceptedPref, 0), 1);
  // Accepting also has to take the button out of reach, besides storing the choice.
  EXPECT_FALSE(ui.CanPress(kAccept).Ok());
}

}  // namespace

// Labels set in the real font: every text pixel falls inside the label's rectangle, where its
// alignment puts it, however long the text.
struct AlignCase {
  const char* Label;
  engine::TextAnchor Anchor;
  glm::vec2 Expected;  // where the text's pixels gather, as a fraction of the box (0,0 bottom-left)
};

// gtest finds PrintTo through argument-dependent lookup, so it has to stay in the same namespace
// as AlignCase. Without it a failing case would show the struct's raw bytes instead of its label.
void PrintTo(const AlignCase& c, std::ostream* out) { *out << c.Label; }

// Deriving from WindowTest brings its SetUp along, so a window is opened, or the case skipped,
// separately for every alignment.
class WindowTextTest : public WindowTest, public testing::WithParamInterface<AlignCase> {};

TEST_P(WindowTextTest, TextPixelsStayInsideTheLabelAtItsAlignment) {
  engine::Canvas* canvas = engine::UI::CreateCanvas("Canvas", 0);
  // At constant pixel size one canvas unit is one pixel, so the sizes below are screen pixels
  // whatever the window's size.
  canvas->SetScaleMode(engine::Canvas::ScaleMode::ConstantPixelSize);
  engine::GameObject* back = engine::UI::CreateElement("Back", &canvas->Owner());
  // The black image is stretched over the whole canvas, so that nothing but text can pass the
  // brightness limits used below.
  engine::RectTransform::Of(*back).SetAnchors({0, 0}, {1, 1});
  engine::RectTransform::Of(*back).SetSizeDelta({0, 0});
  back->AddComponent<engine::Image>()->SetColor({0, 0, 0, 1});
  engine::GameObject* go = engine::UI::CreateElement("Label", &canvas->Owner());
  engine::RectTransform& rect = engine::RectTransform::Of(*go);
  rect.SetSizeDelta({400.0f, 200.0f});
  rect.SetAnchoredPosition({0.0f, 0.0f});
  auto* text = go->AddComponent<engine::Text>();
  text->SetFontSize(30);
  text->SetAlignment(GetParam().Anchor);
  text->SetText("Short");
  engine::GameObject* longer = engine::UI::CreateElement("Overflowing", &canvas->Owner());
  engine::RectTransform& longRect = engine::RectTransform::Of(*longer);
  longRect.SetSizeDelta({300.0f, 60.0f});
  // Half heights plus the margins searched later come to 100 + 40 for the first label and 30 + 30
  // for this one. That is 200, less than the 250 between them, so neither count picks up the other
  // label's text.
  longRect.SetAnchoredPosition({0.0f, -250.0f});
  auto* overflowing = longer->AddComponent<engine::Text>();
  overflowing->SetFontSize(30);
  overflowing->SetAlignment(GetParam().Anchor);
  overflowing->SetText("Many words that wrap onto far more lines than this small label has room for");
  Frame();
  const Pixels shot = desktop_->ReadPixels();

  const engine::Rect box = rect.ScreenRect();
  glm::vec2 sum(0.0f);
  int count = 0;
  int outside = 0;
  for (int y = static_cast<int>(box.Min.y) - 40; y < static_cast<int>(box.Max().y) + 40; ++y) {
    for (int x = static_cast<int>(box.Min.x) - 40; x < static_cast<int>(box.Max().x) + 40; ++x) {
      // The limit of 0.3 is low enough to take in partly covered pixels at the edges of letters,
      // so faint spill outside the box is noticed too.
      if (Brightness(shot.AtScreen(x, y)) < 0.3f) continue;
      const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      if (!box.Contains(p)) {
        // Stray pixels are counted but kept out of the sum, so they fail their own check without
        // shifting the measured position.
        ++outside;
        continue;
      }
      // Dividing by the box's size turns the position into a fraction: 100 pixels from the left of
      // the 400-wide label adds 0.25 to x.
      sum += (p - box.Min) / box.Size;
      ++count;
    }
  }
  // Stopping here also guards the division by `count` below, which has no meaning when nothing was
  // drawn.
  ASSERT_GT(count, 50) << "no text drawn";
  EXPECT_EQ(outside, 0);
  const glm::vec2 centre = sum / static_cast<float>(count);
  EXPECT_NEAR(centre.x, GetParam().Expected.x, 0.12f);
  EXPECT_NEAR(centre.y, GetParam().Expected.y, 0.12f);
  // Glyphs, not a filled block: most of the box stays dark.
  EXPECT_LT(count, static_cast<int>(0.2f * box.Width() * box.Height()));

  // The long text has to be cut at its label's edge. The first number makes sure that part of it
  // is still drawn, since an empty label would pass the second check.
  const auto [in, out] = BrightInAndAround(shot, longRect.ScreenRect(), 30, 0.3f);
  EXPECT_GT(in, 100);
  EXPECT_EQ(out, 0) << "overflowing text drawn outside its label";
}

// A line of 30 pixels takes 0.15 of the 200-pixel height, so text at the top or bottom centres
// about 0.08 from that edge: hence 0.92 and 0.08. The labels also become test names, so they must
// be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Alignments, WindowTextTest,
    testing::Values(AlignCase{"UpperLeft", engine::TextAnchor::UpperLeft, {0.1f, 0.92f}},
                    AlignCase{"MiddleCenter", engine::TextAnchor::MiddleCenter, {0.5f, 0.5f}},
                    AlignCase{"LowerRight", engine::TextAnchor::LowerRight, {0.9f, 0.08f}}),
    [](const testing::TestParamInfo<AlignCase>& p) { return std::string(p.param.Label); });

// Everything a script can feed, the window feeds: keys, the pointer, the joystick axis.
class WindowInputTest : public WindowTest {
 protected:
  // The event carries both the key's physical place and its symbol in the current layout, as a
  // real one does. It is only queued; the next Frame delivers it.
  void Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = desktop_->WindowId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // Queues a window event such as loss of focus without needing a window manager to cause it.
  void WindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = desktop_->WindowId();
    e.window.event = static_cast<Uint8>(id);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
};

TEST_F(WindowInputTest, KeysReachTheEngineByTheirPlaceAndFocusLossReleasesThem) {
  Key(SDL_SCANCODE_W, true);
  Key(SDL_SCANCODE_D, true);
  Frame();
  EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::W));
  // Two keys held together give the plain sum (1, 1); the keyboard axis is not shortened to unit
  // length.
  EXPECT_EQ(engine::Input::KeyboardAxis(), glm::vec2(1.0f, 1.0f));
  Key(SDL_SCANCODE_D, false);
  Frame();
  // D shows its release in the frame its key-up is pumped, while W, which had no new event, still
  // counts as held.
  EXPECT_TRUE(engine::Input::GetKeyUp(engine::KeyCode::D));
  EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::W));
  EXPECT_EQ(engine::Input::MovementAxis(), glm::vec2(0.0f, 1.0f));

  // The player switches away while holding W: the key must not stay held.
  WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Frame();
  // No key-up event was sent for W. Losing focus has to produce the same release edge as letting
  // go, so code that waits for GetKeyUp still hears of it.
  EXPECT_TRUE(engine::Input::GetKeyUp(engine::KeyCode::W));
  EXPECT_FALSE(engine::Input::AnyKey());
}

TEST_F(WindowInputTest, KeyTableCoversTheScriptsKeys) {
  const struct {
    SDL_Scancode Code;
    engine::KeyCode Key;
  } table[] = {{SDL_SCANCODE_A, engine::KeyCode::A},         {SDL_SCANCODE_Z, engine::KeyCode::Z},
               {SDL_SCANCODE_0, engine::KeyCode::Alpha0},    {SDL_SCANCODE_1, engine::KeyCode::Alpha1},
               {SDL_SCANCODE_9, engine::KeyCode::Alpha9},    {SDL_SCANCODE_F1, engine::KeyCode::F1},
               {SDL_SCANCODE_F12, engine::KeyCode::F12},     {SDL_SCANCODE_SPACE, engine::KeyCode::Space},
               {SDL_SCANCODE_ESCAPE, engine::KeyCode::Escape}, {SDL_SCANCODE_UP, engine::KeyCode::UpArrow},
               {SDL_SCANCODE_LEFT, engine::KeyCode::LeftArrow}, {SDL_SCANCODE_RCTRL, engine::KeyCode::RightControl},
               {SDL_SCANCODE_GRAVE, engine::KeyCode::BackQuote}, {SDL_SCANCODE_CAPSLOCK, engine::KeyCode::None}};
  for (const auto& row : table) {
    EXPECT_EQ(engine::desktop::KeyFromScancode(row.Code), row.Key) << SDL_GetScancodeName(row.Code);
  }
}

TEST_F(WindowInputTest, TheMouseIsTheFingerInTheEnginesScreenPoints) {
  // Row 40 counted from the top has its centre 40.5 below the upper edge, which is 679.5 measured
  // from the bottom.
  const glm::vec2 at(100.5f, 720.0f - 40.5f);  // window pixel (100, 40) from the top-left
  // A late motion event from the display itself would overwrite the position pushed below, so such
  // events are drained first.
  for (int i = 0; i < 5; ++i) Frame();  // the display's own first events (the pointer entering)
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = desktop_->WindowId();
  move.motion.x = 100;
  move.motion.y = 40;
  ASSERT_EQ(SDL_PushEvent(&move), 1);
  Frame();
  EXPECT_EQ(engine::Input::PointerPosition(), at);
  EXPECT_FALSE(engine::Input::GetPointer());  // hovering is not touching
  Mouse(at, true);
  Frame();
  EXPECT_TRUE(engine::Input::GetPointerDown());
  EXPECT_EQ(engine::Input::PointerPosition(), at);
  // Other buttons are not the finger.
  SDL_Event right{};
  // The release of the right button comes while the left is still down. If it were taken for the
  // finger, the touch would end here and GetPointer would turn false.
  right.type = SDL_MOUSEBUTTONUP;
  right.button.windowID = desktop_->WindowId();
  right.button.button = SDL_BUTTON_RIGHT;
  ASSERT_EQ(SDL_PushEvent(&right), 1);
  Frame();
  EXPECT_TRUE(engine::Input::GetPointer());
  Mouse(at, false);
  Frame();
  EXPECT_TRUE(engine::Input::GetPointerUp());
}

TEST_F(WindowInputTest, AGameControllersLeftStickIsTheJoystickAndItMayComeAndGo) {
  // SDL makes up a controller in software, so no hardware is needed. A negative index means that
  // it could not, and the case is skipped rather than failed.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) GTEST_SKIP() << "no virtual controllers in this SDL: " << SDL_GetError();
  // The case opens the stick itself because the virtual axes are set through a joystick handle.
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  Frame();  // the controller is seen arriving
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767), 0);
  // SDL's vertical stick axis grows downward, so the lowest value means fully up, and the engine
  // has to turn the sign round.
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32768), 0);  // pushed up
  Frame();
  Frame();
  const glm::vec2 axis = engine::Input::JoystickAxis();
  // Both axes at full would make (1, 1), of length 1.414. The engine shortens the stick to length
  // 1, and 1 / 1.414 = 0.7071 on each axis.
  EXPECT_NEAR(axis.x, 0.7071f, 0.01f);
  EXPECT_NEAR(axis.y, 0.7071f, 0.01f);
  // With no key held, movement comes from the stick alone, unchanged.
  EXPECT_EQ(engine::Input::MovementAxis(), axis);

  // A stick resting a little off centre reads as centred.
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 2000), 0);
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 0), 0);
  Frame();
  Frame();
  // A raw value of 2000 is about 0.06 of the full 32767. It has to read as exactly zero, not
  // merely small, or a worn stick would make the mech creep.
  EXPECT_EQ(engine::Input::JoystickAxis(), glm::vec2(0.0f));

  ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32768), 0);
  Frame();
  Frame();
  EXPECT_LT(engine::Input::JoystickAxis().x, -0.9f);
  // Unplugged while pushed: the mech must not keep walking.
  SDL_JoystickClose(stick);
  // The stick is detached while still pushed fully left and is never set back to centre first, so
  // the zero checked below has to come from the engine handling the removal.
  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
  Frame();
  Frame();
  EXPECT_EQ(engine::Input::JoystickAxis(), glm::vec2(0.0f));
}

TEST_F(WindowInputTest, TheScreenFollowsAResizedWindow) {
  // The case fetches SDL's own window and resizes it behind the engine's back, the way a user
  // dragging its border would.
  SDL_Window* window = SDL_GetWindowFromID(desktop_->WindowId());
  ASSERT_NE(window, nullptr);
  SDL_SetWindowSize(window, 800, 600);
  // A resize may take the display a moment, so the loop gives it up to 30 tries of 10 milliseconds
  // and stops once the screen has followed. The checks after it decide whether it did.
  for (int i = 0; i < 30 && engine::Screen::Width() != 800; ++i) {
    SDL_Delay(10);
    Frame();
  }
  EXPECT_EQ(desktop_->DrawableSize(), glm::ivec2(800, 600));
  EXPECT_EQ(engine::Screen::Width(), 800);
  EXPECT_EQ(engine::Screen::Height(), 600);
  EXPECT_EQ(desktop_->ReadPixels().Width, 800);
}

TEST_F(WindowInputTest, F11SwitchesFullScreenAndBack) {
  // Press and release are queued together and pumped in one frame, so a single tap has to switch
  // the mode exactly once.
  Key(SDL_SCANCODE_F11, true);
  Key(SDL_SCANCODE_F11, false);
  Frame();
  EXPECT_TRUE(desktop_->IsFullscreen());
  // The mode flips at once, but the new size may arrive frames later, so the loop waits for the
  // width to leave 1280.
  for (int i = 0; i < 30 && engine::Screen::Width() == 1280; ++i) {
    SDL_Delay(10);
    Frame();
  }
  EXPECT_EQ(glm::ivec2(engine::Screen::Width(), engine::Screen::Height()), desktop_->DrawableSize());
  // This needs a display whose width is not 1280; on one of that width full screen would not
  // change the number.
  EXPECT_NE(engine::Screen::Width(), 1280);
  Key(SDL_SCANCODE_F11, true);
  Key(SDL_SCANCODE_F11, false);
  // Here the loop waits for the old width to return, with more tries than on the way in. Mode and
  // size are both checked only after it.
  for (int i = 0; i < 100 && engine::Screen::Width() != 1280; ++i) {
    SDL_Delay(10);
    Frame();
  }
  EXPECT_FALSE(desktop_->IsFullscreen());
  EXPECT_EQ(desktop_->DrawableSize(), glm::ivec2(1280, 720));
  EXPECT_EQ(engine::Screen::Width(), 1280);
}

// Images as a person sees them: sprites from their files, fills, gradients, group alpha, masks
// and the order canvases are drawn in.
TEST_F(WindowTest, ImagesShowTheirSpriteFillGradientAlphaAndMask) {
  // A sprite file: left half red, right half blue.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("qv-sprite-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".png");
  Pixels sprite;
  sprite.Width = 8;
  sprite.Height = 4;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool left = x < 4;
      // Four bytes are appended per pixel, row by row. The rows are all alike, so the picture
      // would look the same upside down and the check does not hang on row order.
      sprite.Rgba.insert(sprite.Rgba.end(), {std::uint8_t(left ? 255 : 0), 0, std::uint8_t(left ? 0 : 255), 255});
    }
  }
  std::string error;
  ASSERT_TRUE(sprite.WritePng(file.string(), error)) << error;
  auto spriteRecord = std::make_shared<engine::Sprite>();
  spriteRecord->Name = "halves";
  spriteRecord->Path = file.string();
  spriteRecord->Width = 8;
  spriteRecord->Height = 4;

  engine::Canvas* canvas = engine::UI::CreateCanvas("Canvas", 0);
  canvas->SetScaleMode(engine::Canvas::ScaleMode::ConstantPixelSize);
  // Anchors and pivot both go to the bottom-left corner, so `at` is the element's lower-left
  // corner within its parent and can be compared directly with the screen pixels read below.
  auto place = [&](const char* name, engine::GameObject* parent, glm::vec2 at, glm::vec2 size) {
    engine::GameObject* go = engine::UI::CreateElement(name, parent);
    engine::RectTransform& r = engine::RectTransform::Of(*go);
    r.SetAnchors({0, 0}, {0, 0});
    r.SetPivot({0, 0});
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(at);
    return go;
  };
  engine::GameObject* root = &canvas->Owner();
  place("Sprite", root, {0, 0}, {200, 100})->AddComponent<engine::Image>()->SetSprite(spriteRecord);
  auto* fill = place("Fill", root, {300, 0}, {200, 100})->AddComponent<engine::Image>();
  fill->SetColor({0, 1, 0, 1});
  fill->SetType(engine::Image::Type::Filled);
  fill->SetFillMethod(engine::Image::FillMethod::Horizontal);
  // A quarter of 200 pixels fills x from 300 to 350, so the sample at 320 is green and the one at
  // 400 shows the background.
  fill->SetFillAmount(0.25f);
  engine::GameObject* grad = place("Gradient", root, {600, 0}, {200, 100});
  grad->AddComponent<engine::Image>();
  // The colours go in as top-left, top-right, bottom-left, bottom-right. In the middle they
  // average out: each channel is full in two of the four, giving 0.5, which is the grey expected
  // at (700, 50).
  grad->AddComponent<engine::Gradient4>()->SetColors({1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1});
  engine::GameObject* faded = place("Faded", root, {900, 0}, {200, 100});
  faded->AddComponent<engine::Image>()->SetColor({1, 1, 0, 1});
  faded->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
  engine::GameObject* view = place("View", root, {0, 300}, {100, 100});
  view->AddComponent<engine::RectMask2D>();
  // The content is 300 wide inside a view of 100, so x = 50 is shown and x = 150 would be yellow
  // if the mask did not cut it.
  place("Content", view, {0, 0}, {300, 100})->AddComponent<engine::Image>()->SetColor({1, 1, 0, 1});
  engine::Canvas* popup = engine::UI::CreateCanvas("Popup", 10);
  popup->SetScaleMode(engine::Canvas::ScaleMode::ConstantPixelSize);
  // The cover lies exactly over the cyan image placed next, so the colour at (650, 350) tells
  // which canvas was drawn last.
  place("Cover", &popup->Owner(), {600, 300}, {100, 100})->AddComponent<engine::Image>()->SetColor({1, 0, 1, 1});
  // Drawn before the popup although later in the hierarchy: its canvas sorts lower.
  engine::Canvas* under = engine::UI::CreateCanvas("Under", 0);
  under->SetScaleMode(engine::Canvas::ScaleMode::ConstantPixelSize);
  place("Below", &under->Owner(), {600, 300}, {100, 100})->AddComponent<engine::Image>()->SetColor({0, 1, 1, 1});
  Frame();
  const Pixels shot = desktop_->ReadPixels();
  // The file may go once the frame has drawn the sprite and the picture has been read; the checks
  // below work on `shot`.
  std::filesystem::remove(file);

  auto expectColor = [&](int x, int y, glm::vec4 want, const char* what) {
    const glm::vec4 got = shot.AtScreen(x, y);
    // Colour channels only; alpha is left out. The tolerance of 0.06 is about 15 steps out of 255.
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(got[k], want[k], 0.06f) << what << " at " << x << "," << y << " channel " << k;
    }
  };
  // The background is read from a corner where nothing was placed, so the case does not depend on
  // a particular clear colour.
  const glm::vec4 clear = shot.AtScreen(1270, 710);
  expectColor(40, 50, {1, 0, 0, 1}, "sprite's left half");
  expectColor(160, 50, {0, 0, 1, 1}, "sprite's right half");
  expectColor(320, 50, {0, 1, 0, 1}, "filled quarter");
  expectColor(400, 50, clear, "unfilled part");
  expectColor(602, 98, {1, 0, 0, 1}, "top-left corner");
  expectColor(797, 98, {0, 1, 0, 1}, "top-right corner");
  expectColor(602, 2, {0, 0, 1, 1}, "bottom-left corner");
  expectColor(700, 50, {0.5f, 0.5f, 0.5f, 1}, "gradient's middle");
  expectColor(1000, 50, glm::mix(clear, glm::vec4(1, 1, 0, 1), 0.5f), "half-transparent group");
  expectColor(50, 350, {1, 1, 0, 1}, "inside the mask");
  expectColor(150, 350, clear, "clipped by the mask");
  expectColor(650, 350, {1, 0, 1, 1}, "popup canvas on top");
}

// The 3D scene as the main camera sees it: a mesh is drawn, lit, in its material's colour, where
// the camera's WorldToScreenPoint says it is; nothing is drawn without a camera.
TEST_F(WindowTest, AMeshIsDrawnWhereTheCameraSaysInItsMaterialsColour) {
  auto quad = std::make_shared<engine::Mesh>();
  quad->Vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  quad->Triangles = {0, 1, 2, 0, 2, 3};
  engine::GameObject* thing = engine::GameObject::Create("Thing");
  thing->GetTransform().SetPosition({3.0f, 1.0f, 0.0f});
  thing->AddComponent<engine::MeshFilter>()->SharedMesh = quad;
  auto material = engine::Material::Create("Test/Lit", "Red");
  material->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
  thing->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  Frame();
  // The mesh is complete at this point, so a count of zero can only come from the missing camera.
  EXPECT_EQ(desktop_->MeshesDrawn(), 0) << "no camera, nothing to see the scene with";

  engine::GameObject* eye = engine::GameObject::Create("Main Camera");
  eye->SetTag(engine::Camera::kMainCameraTag);
  eye->GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
  engine::Camera* camera = eye->AddComponent<engine::Camera>();
  Frame();
  EXPECT_EQ(desktop_->MeshesDrawn(), 1);
  const Pixels shot = desktop_->ReadPixels();
  const glm::vec3 at = camera->WorldToScreenPoint(thing->GetTransform().Position());
  const glm::vec4 centre = shot.AtScreen(static_cast<int>(at.x), static_cast<int>(at.y));
  EXPECT_GT(centre.r, 0.3f);  // lit red, however the light falls
  EXPECT_LT(centre.g, 0.05f);
  EXPECT_LT(centre.b, 0.05f);
  // Its edge is where the camera puts the quad's corner; beyond it is the background.
  const glm::vec3 corner = camera->WorldToScreenPoint({4.0f, 2.0f, 0.0f});
  // The quad reaches one unit from its centre at (3, 1), so its upper right corner is at (4, 2).
  // Stepping three pixels in and out keeps clear of edge pixels that are only partly covered.
  EXPECT_GT(shot.AtScreen(static_cast<int>(corner.x) - 3, static_cast<int>(corner.y) - 3).r, 0.3f);
  EXPECT_LT(shot.AtScreen(static_cast<int>(corner.x) + 3, static_cast<int>(corner.y) + 3).r, 0.2f);

  // A disabled renderer is not drawn.
  thing->GetComponent<engine::MeshRenderer>()->SetEnabled(false);
  Frame();
  EXPECT_EQ(desktop_->MeshesDrawn(), 0);
  // The camera has not moved since `at` was worked out, so the same pixel can be read again.
  EXPECT_LT(desktop_->ReadPixels().AtScreen(static_cast<int>(at.x), static_cast<int>(at.y)).r, 0.2f);
}

TEST_F(WindowTest, AnOutlineRingsItsObjectInItsColourAndWidthWhileItIsOn) {
  auto quad = std::make_shared<engine::Mesh>();
  quad->Vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0.5f}, {1, -1, 0.5f}, {1, 1, 0.5f},
                    {-1, 1, 0.5f}};
  // A flat slab: front, back and four sides, so its normals point out on every side.
  quad->Triangles = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
  engine::GameObject* part = engine::GameObject::Create("Part");
  // The outline sits on the parent while the mesh hangs on a child, so the case also checks that
  // the ring is drawn around renderers further down the hierarchy.
  auto* outline = part->AddComponent<engine::Outline>();
  outline->SetOutlineColor({0.0f, 1.0f, 0.0f, 1.0f});
  // The width is in screen pixels: a sample 3 pixels past the edge falls in the middle of the
  // ring, and one at 15 lies well outside it.
  outline->SetOutlineWidth(6.0f);
  engine::GameObject* model = engine::GameObject::Create("Model", part);
  model->AddComponent<engine::MeshFilter>()->SharedMesh = quad;
  auto material = engine::Material::Create("Test/Lit", "Red");
  material->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
  model->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  engine::GameObject* eye = engine::GameObject::Create("Main Camera");
  eye->SetTag(engine::Camera::kMainCameraTag);
  eye->GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
  engine::Camera* camera = eye->AddComponent<engine::Camera>();

  // The offset is added in pixels after projection, and the picture is read anew on each call, so
  // the same helper serves before and after the outline is switched off.
  auto sample = [&](glm::vec3 world, glm::vec2 offset) {
    const glm::vec3 p = camera->WorldToScreenPoint(world);
    return desktop_->ReadPixels().AtScreen(static_cast<int>(p.x + offset.x), static_cast<int>(p.y + offset.y));
  };
  Frame();
  // Three pixels beyond the right edge: the ring, green; the middle stays the object's red.
  const glm::vec4 ring = sample({1.0f, 0.0f, 0.0f}, {3.0f, 0.0f});
  EXPECT_GT(ring.g, 0.9f);
  EXPECT_LT(ring.r, 0.1f);
  EXPECT_GT(sample({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f}).r, 0.3f);
  EXPECT_LT(sample({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f}).g, 0.05f);
  // Well beyond the width: background.
  EXPECT_LT(sample({1.0f, 0.0f, 0.0f}, {15.0f, 0.0f}).g, 0.3f);

  outline->SetEnabled(false);
  Frame();
  EXPECT_LT(sample({1.0f, 0.0f, 0.0f}, {3.0f, 0.0f}).g, 0.3f);
}

TEST_F(WindowTest, AGlobalVignetteDarkensTheEdgesAndNotTheMiddle) {
  auto quad = std::make_shared<engine::Mesh>();
  // At 100 units a side the wall fills the whole view, so a darker corner cannot be mistaken for
  // background showing past its edge.
  quad->Vertices = {{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0}};
  quad->Triangles = {0, 1, 2, 0, 2, 3};
  engine::GameObject* wall = engine::GameObject::Create("Wall");
  wall->AddComponent<engine::MeshFilter>()->SharedMesh = quad;
  auto material = engine::Material::Create("Test/Lit", "White");
  wall->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  engine::GameObject* eye = engine::GameObject::Create("Main Camera");
  eye->SetTag(engine::Camera::kMainCameraTag);
  eye->GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
  eye->AddComponent<engine::Camera>();
  engine::GameObject* post = engine::GameObject::Create("Post");
  auto* volume = post->AddComponent<engine::PostProcessVolume>();
  volume->Profile = std::make_shared<engine::PostProcessProfile>();
  engine::Vignette* vignette = volume->Profile->AddSettings<engine::Vignette>();
  vignette->SetIntensity(0.0f);

  Frame();
  const glm::vec4 plainEdge = desktop_->ReadPixels().AtScreen(5, 5);
  const glm::vec4 plainMiddle = desktop_->ReadPixels().AtScreen(640, 360);
  // With corner and middle equally bright beforehand, any difference found later must come from
  // the vignette and not from the lighting.
  EXPECT_NEAR(plainEdge.r, plainMiddle.r, 0.02f) << "no vignette at intensity 0";

  vignette->SetIntensity(1.0f);
  Frame();
  const Pixels shot = desktop_->ReadPixels();
  EXPECT_LT(shot.AtScreen(5, 5).r, plainEdge.r - 0.2f);
  // The middle of the 1280 x 720 picture has to keep its brightness even at full intensity.
  EXPECT_NEAR(shot.AtScreen(640, 360).r, plainMiddle.r, 0.02f);

  // The intensity stays at 1 while the volume goes off, so the corner can recover only if a
  // disabled volume is ignored.
  volume->SetEnabled(false);
  Frame();
  EXPECT_NEAR(desktop_->ReadPixels().AtScreen(5, 5).r, plainEdge.r, 0.02f);
}

namespace {

// The largest gap in a single channel counts, not the sum: (0.2, 0.5, 0.1) against (0.3, 0.1, 0.1)
// gives 0.4. Alpha is ignored.
float Difference(glm::vec4 a, glm::vec4 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

/// Pixels within `radius` of a screen point that differ from `reference` by more than `tolerance`,
/// and how many pixels were looked at.
std::pair<int, int> DifferingAround(const Pixels& shot, glm::vec2 at, int radius, glm::vec4 reference,
                                    float tolerance) {
  int differing = 0;
  int seen = 0;
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      // This cuts the square down to a disc with its rim included; a radius of 6 leaves 113
      // pixels.
      if (dx * dx + dy * dy > radius * radius) continue;
      ++seen;
      if (Difference(shot.AtScreen(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy), reference) >
          tolerance) {
        ++differing;
      }
    }
  }
  return {differing, seen};
}

// The mean colour of the disc around a point: a mech's outline or the gap between its legs may
// sit right on its ground point, its body colour is what most of the disc shows.
glm::vec4 MeanAround(const Pixels& shot, const glm::vec2& at, int radius) {
  glm::vec4 sum(0.0f);
  int seen = 0;
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      if (dx * dx + dy * dy > radius * radius) continue;
      sum += shot.AtScreen(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
      ++seen;
    }
  }
  // Even a radius of 0 looks at one pixel, so the zero case arises only for a negative radius and
  // then returns black instead of dividing by zero.
  return seen > 0 ? sum / static_cast<float>(seen) : sum;
}

TEST_F(WindowTest, EachPawnOfABattleIsDrawnWhereTheMainCameraSeesIt) {
  engine::AssetRegistry::Of(world()).SetRoot(std::filesystem::path(QV_SOURCE_ASSETS_DIR));
  QV::RegisterCombatLabScene(world());
  ASSERT_TRUE(world().LoadScene(QV::kCombatLabScene));
  // The pawns appear some frames after the scene has loaded, so the case waits for all three, for
  // at most 600 frames.
  ASSERT_TRUE(FrameUntil([&] { return world().FindObjectsOfType<QV::CombatPawn>().size() == 3; }, 600))
      << "the lab's three pawns never came";
  // One more frame makes sure that the picture read below was drawn with the pawns already there.
  Frame();
  const engine::Camera* camera = engine::Camera::Main();
  ASSERT_NE(camera, nullptr) << "the battle has no main camera";
  EXPECT_GE(desktop_->MeshesDrawn(), 5) << "ground, wall, pickup and the pawns";

  const Pixels shot = desktop_->ReadPixels();
  // The floor where nobody stands: the colour every pawn must stand out from.
  const glm::vec3 emptyAt = camera->WorldToScreenPoint({-14.0f, -9.0f, 0.0f});
  const glm::vec4 floor = shot.AtScreen(static_cast<int>(emptyAt.x), static_cast<int>(emptyAt.y));
  constexpr int kRadius = 6;
  constexpr float kTolerance = 0.12f;
  std::vector<glm::vec2> points;
  for (QV::CombatPawn* pawn : world().FindObjectsOfType<QV::CombatPawn>()) {
    SCOPED_TRACE(pawn->FCPlayer.HeroName);
    const glm::vec3 at = camera->WorldToScreenPoint(pawn->GetTransform().Position());
    // The whole disc around the pawn has to lie inside the picture, so the margin on each side is
    // its radius.
    ASSERT_GT(at.x, kRadius);
    ASSERT_LT(at.x, 1280 - kRadius);
    ASSERT_GT(at.y, kRadius);
    ASSERT_LT(at.y, 720 - kRadius);
    // The points are kept because the second half of the case looks at the same places with the
    // pawns hidden.
    points.emplace_back(at);
    const auto [differing, seen] = DifferingAround(shot, at, kRadius, floor, kTolerance);
    // Whole-number arithmetic: 113 * 9 / 10 = 101, so at least 101 of the 113 pixels must stand
    // out from the floor.
    EXPECT_GE(differing, seen * 9 / 10) << "the pawn at (" << at.x << ", " << at.y << ") is not drawn there";
    // Sides tell apart by colour: the hero is blue, its rival red.
    const glm::vec4 centre = MeanAround(shot, at, kRadius);
    if (pawn->FCPlayer.HeroName == "Hero") {
      EXPECT_GT(centre.b, centre.r + 0.1f);
    } else if (pawn->FCPlayer.HeroName == "Rival") {
      EXPECT_GT(centre.r, centre.b + 0.1f);
    }
  }

  // With nothing but the floor drawn (pawns, and the shots their guns keep launching, hidden) the
  // same points show the floor again: the check above does not pass on any picture.
  for (engine::MeshRenderer* renderer : world().FindObjectsOfType<engine::MeshRenderer>(true)) {
    // The ground keeps its renderer because `floor` was sampled from it and is the colour compared
    // with below.
    if (renderer->Owner().Name() != "Ground") renderer->SetEnabled(false);
  }
  // Walking mechs wear skinned meshes; steps, muzzle flashes and trails are effects.
  for (engine::SkinnedMeshRenderer* renderer : world().FindObjectsOfType<engine::SkinnedMeshRenderer>(true)) {
    renderer->SetEnabled(false);
  }
  for (engine::ParticleSystemRenderer* renderer : world().FindObjectsOfType<engine::ParticleSystemRenderer>(true)) {
    renderer->SetEnabled(false);
  }
  for (engine::TrailRenderer* renderer : world().FindObjectsOfType<engine::TrailRenderer>(true)) {
    renderer->SetEnabled(false);
  }
  for (engine::SpriteRenderer* renderer : world().FindObjectsOfType<engine::SpriteRenderer>(true)) {
    renderer->SetEnabled(false);
  }
  Frame();
  const Pixels bare = desktop_->ReadPixels();
  for (const glm::vec2& at : points) {
    const auto [differing, seen] = DifferingAround(bare, at, kRadius, floor, kTolerance);
    // Fewer than half, 56 of 113, may differ here. This is looser than the check above, but no
    // picture can pass both at the same point.
    EXPECT_LT(differing, seen / 2) << "something else is drawn at (" << at.x << ", " << at.y << ")";
  }
}

TEST_F(WindowInputTest, HoldingDMovesThePlayersMechRightOnScreen) {
  engine::AssetRegistry::Of(world()).SetRoot(std::filesystem::path(QV_SOURCE_ASSETS_DIR));
  QV::RegisterCombatLabScene(world());
  ASSERT_TRUE(world().LoadScene(QV::kCombatLabScene));
  QV::PlayerController* player = nullptr;
  ASSERT_TRUE(FrameUntil(
      [&] {
        // The lookup is repeated on every check, since the controller may exist before it has a
        // pawn. On success `player` stays set for the rest of the case.
        player = world().FindObjectOfType<QV::PlayerController>();
        return player != nullptr && player->Pawn() != nullptr;
      },
      600))
      << "the lab's human pawn never came";
  Frame();
  const engine::Camera* camera = engine::Camera::Main();
  ASSERT_NE(camera, nullptr);
  const QV::CombatPawn& hero = *player->Pawn();
  const glm::vec3 before = camera->WorldToScreenPoint(hero.GetTransform().Position());
  // The disc's mean is used because the exact ground point may show an outline or a gap between
  // the legs.
  const glm::vec4 heroColour = MeanAround(desktop_->ReadPixels(), before, 6);
  ASSERT_GT(heroColour.b, heroColour.r + 0.1f) << "the blue hero is drawn where the camera sees it";

  Key(SDL_SCANCODE_D, true);
  // A single key-down is enough for all 30 frames: the key counts as held until its key-up
  // arrives, with no repeat events in between.
  for (int i = 0; i < 30; ++i) Frame();
  Key(SDL_SCANCODE_D, false);
  Frame();
  Frame();
  const glm::vec3 after = camera->WorldToScreenPoint(hero.GetTransform().Position());
  // Half a second at 4 units a second makes about 2 units of travel; 30 pixels is a cautious lower
  // limit for that.
  EXPECT_GT(after.x - before.x, 30.0f) << "half a second of D at 4 units a second";
  EXPECT_NEAR(after.y, before.y, 6.0f) << "straight to the right";
  const Pixels shot = desktop_->ReadPixels();
  const glm::vec4 there = MeanAround(shot, after, 6);
  EXPECT_GT(there.b, there.r + 0.1f) << "the hero is drawn at its new place";
  const glm::vec4 left = MeanAround(shot, before, 6);
  EXPECT_FALSE(left.b > left.r + 0.1f) << "and no longer where it stood";

  // Let go, the mech stops.
  const glm::vec3 stopped = hero.GetTransform().Position();
  for (int i = 0; i < 10; ++i) Frame();
  // At 4 units a second ten more frames would add about 0.67 units, so a limit of 0.05 clearly
  // tells standing from walking.
  EXPECT_NEAR(hero.GetTransform().Position().x, stopped.x, 0.05f);
}

TEST_F(WindowInputTest, DraggingTheOnScreenStickMovesThePlayersMech) {
  engine::AssetRegistry::Of(world()).SetRoot(std::filesystem::path(QV_SOURCE_ASSETS_DIR));
  QV::RegisterCombatLabScene(world());
  ASSERT_TRUE(world().LoadScene(QV::kCombatLabScene));
  QV::PlayerController* player = nullptr;
  ASSERT_TRUE(FrameUntil(
      [&] {
        player = world().FindObjectOfType<QV::PlayerController>();
        return player != nullptr && player->Pawn() != nullptr;
      },
      600));
  for (int i = 0; i < 5; ++i) Frame();
  engine::UiDriver ui(world());
  const glm::vec2 pad = ui.CenterOf("LabCanvas/Joystick");
  // A missing element shows up as NaN in the returned centre. It must be caught here, as the casts
  // to int below are undefined for NaN.
  ASSERT_FALSE(std::isnan(pad.x)) << "the lab has no on-screen stick";
  const QV::CombatPawn& hero = *player->Pawn();
  const glm::vec3 start = hero.GetTransform().Position();

  // A finger down on the pad, then up and to the left of its centre (window y grows downward).
  Mouse(pad, true);
  // The press gets a frame of its own, so the touch begins on the pad before the drag leads away
  // from it.
  Frame();
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = desktop_->WindowId();
  // A real drag reports the held button in its motion events; this mask does the same for the left
  // one.
  move.motion.state = SDL_BUTTON_LMASK;
  move.motion.x = static_cast<int>(pad.x) - 80;
  // Subtracting from the height turns screen y into window y, and 80 less means 80 higher up. For
  // a pad at y = 200 in a height of 720 this gives 440, which is screen y 280.
  move.motion.y = desktop_->DrawableSize().y - static_cast<int>(pad.y) - 80;
  ASSERT_EQ(SDL_PushEvent(&move), 1) << SDL_GetError();
  // One motion event serves for all the frames: with the finger neither moved nor lifted, the
  // stick stays pushed.
  for (int i = 0; i < 30; ++i) Frame();
  const glm::vec3 moved = hero.GetTransform().Position();
  EXPECT_LT(moved.x, start.x - 0.5f) << "to the left";
  EXPECT_GT(moved.y, start.y + 0.5f) << "and up";

  // The finger is lifted where the drag left it. In screen points up is positive, so the 80
  // subtracted in window coordinates is added here.
  Mouse(pad + glm::vec2(-80.0f, 80.0f), false);
  Frame();
  Frame();
  const glm::vec3 released = hero.GetTransform().Position();
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_NEAR(hero.GetTransform().Position().x, released.x, 0.05f) << "let go, the stick centres and the mech stops";
}

}  // namespace

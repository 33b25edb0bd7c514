#pragma once
// Drives a world's UI the way a person would, for tests and scripted runs: finds elements by path,
// presses them only when a person could, reads what they show.
//
// Paths name objects from a scene root down: "Canvas/Popup/OkButton". A part "Row[2]" takes the
// third child (counting from 0) of that name, for lists of copies with equal names. Without an
// index the first of the name is taken.
//
// Every call first runs the canvas update (screen size, layouts, scroll placement), as a frame
// would before a person sees the screen.
//
// Press(path) presses the centre of the element's rectangle on screen, through the event system
// (down, then up at the same point), and only when a person could. Refused, in this order, when:
// there is no object at the path; it or an ancestor is inactive; nothing on it takes clicks; its
// click handlers are all disabled; its selectable is not interactable; a canvas group in effect
// is not interactable, or does not block raycasts (a group's alpha does not matter); no enabled
// canvas draws it; its rectangle has no area on screen; its centre is off the screen; nothing
// under its centre is a raycast target; something drawn later takes the press at its centre (a
// popup's dimmer over what is behind it); the pointer is busy.

#include <glm/vec2.hpp>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

class World;
class GameObject;
class EventSystem;

enum class PressStatus {
  Pressed,
  NotFound,
  Inactive,
  NotClickable,
  Disabled,
  NotInteractable,
  GroupNotInteractable,
  GroupBlocksNoRaycasts,
  NoCanvas,
  NoArea,
  OffScreen,
  NotHit,
  Covered,
  Busy,
};

const char* PressStatusName(PressStatus status);

struct PressResult {
  PressStatus Status = PressStatus::NotFound;
  std::string Path;
  /// Why it was refused, naming the objects involved; empty when pressed.
  std::string Reason;
  /// What stood in the way: the inactive ancestor, the refusing group's object, the covering
  /// element. Absent when nothing in particular did.
  Ref<GameObject> Blocker;

  bool Ok() const { return Status == PressStatus::Pressed; }
  explicit operator bool() const { return Ok(); }
};

std::ostream& operator<<(std::ostream& out, const PressResult& result);

class UiDriver {
 public:
  /// Drives the current world.
  UiDriver();
  explicit UiDriver(World& world);

  World& GetWorld() const { return world_; }
  EventSystem& Events() const;

  /// The object at `path` (active or not), or null.
  GameObject* Find(std::string_view path) const;

  /// Whether Press would press, without pressing.
  PressResult CanPress(std::string_view path);
  PressResult Press(std::string_view path);
  /// Presses the input field at `path` (refused as Press would be), types `text` over its content
  /// and submits, so that OnEndEdit is raised.
  PressResult EnterText(std::string_view path, std::string_view text);

  /// The text shown: an input field's text, the object's own label, else the first label below
  /// it (active ones first). Empty, with a warning, when there is none.
  std::string Label(std::string_view path);
  /// The name of the sprite of the object's image; empty without a sprite or an image.
  std::string SpriteOf(std::string_view path);
  /// The fill amount of the object's image; NaN (with a warning) without an image.
  float FillOf(std::string_view path);
  /// The value of the object's slider; NaN (with a warning) without a slider.
  float SliderValueOf(std::string_view path);
  /// Whether a person would see something of it: it is active and drawn by an enabled canvas, and
  /// it or something below it is a graphic that draws (enabled, colour and group alpha above 0,
  /// an image with something to fill, a label with text), with an area on screen that the screen
  /// and every clipping mask above it overlap. Being covered by other elements is not considered.
  bool IsVisible(std::string_view path);
  /// The centre of its rectangle on screen; NaN without an object.
  glm::vec2 CenterOf(std::string_view path);
  /// The path of the topmost raycast target at the screen point; empty over nothing.
  std::string TopmostAt(glm::vec2 screen);

  // --- the pointer, in screen pixels
  void PointerDown(glm::vec2 position);
  void PointerMove(glm::vec2 position);
  void PointerUp(glm::vec2 position);
  /// Down and up at the point.
  void Click(glm::vec2 position);
  /// Down at `from`, `steps` equal moves to `to` (at least one), up at `to`.
  void Drag(glm::vec2 from, glm::vec2 to, int steps = 5);

 private:
  PressResult Check(std::string_view path, bool needsInputField);
  GameObject* FindOrWarn(std::string_view path, const char* what);

  World& world_;
};

}  // namespace engine

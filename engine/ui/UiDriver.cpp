/*
 * Finds UI elements by path, judges whether a press would reach them, sends pointer events and
 * reads what is shown. Paths are resolved by name from the scene roots at each call, so no element
 * is remembered between calls. Press and EnterText go through Check, which updates the canvases,
 * tests the conditions in a fixed order and routes the element's centre through the event system.
 * Only after it agrees are pointer events sent. The readers answer a failed lookup with an empty
 * string, false or NaN instead of stopping the run.
 */
#include "engine/ui/UiDriver.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"

namespace engine {

namespace {

// NaN compares unequal to everything, itself included, so callers must test for it with
// std::isnan, not with ==.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct PathPart {
  std::string_view Name;
  size_t Index = 0;
  bool Valid = true;
};

// Splits off a trailing index: "Row[2]" has its bracket at 3 and one digit after it, giving name
// "Row" and index 2. Anything malformed, such as "Row[]" or "Row[x]", stays whole as a literal
// name with index 0.
PathPart ParsePart(std::string_view part) {
  PathPart out;
  out.Name = part;
  const size_t open = part.rfind('[');
  if (part.size() < 3 || part.back() != ']' || open == std::string_view::npos || open + 2 > part.size() - 1) {
    return out;
  }
  const std::string_view digits = part.substr(open + 1, part.size() - open - 2);
  // Nine digits keep the index at 999999999 or below, so the sum cannot overflow even a 32-bit
  // size_t.
  if (digits.empty() || digits.size() > 9) return out;
  size_t index = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return out;
    index = index * 10 + static_cast<size_t>(c - '0');
  }
  out.Name = part.substr(0, open);
  out.Index = index;
  return out;
}

// The index counts only children of the same name: among Row, Gap, Row, the part "Row[1]" takes
// the third child.
template <class Children>
GameObject* Pick(const Children& children, const PathPart& part) {
  size_t seen = 0;
  for (const auto& child : children) {
    if (child->Name() != part.Name) continue;
    if (seen == part.Index) return child;
    ++seen;
  }
  return nullptr;
}

/// Resolves a path; on failure `error` says which part is missing.
GameObject* Resolve(const World& world, std::string_view path, std::string& error) {
  std::vector<GameObject*> level;
  for (const auto& root : world.Roots()) level.push_back(root.get());
  GameObject* current = nullptr;
  std::string walked;
  // Each turn consumes one part and descends one level. The choice made at a level is final: if
  // the first "A" has no child "B", "A/B" fails even when a second "A" has one. A trailing slash
  // leaves an empty last part, which is looked up as a child with an empty name.
  while (true) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    GameObject* next = Pick(level, ParsePart(part));
    if (next == nullptr) {
      error = walked.empty() ? "there is no scene root '" + std::string(part) + "'"
                             : "'" + walked + "' has no child '" + std::string(part) + "'";
      return nullptr;
    }
    current = next;
    walked += (walked.empty() ? "" : "/") + std::string(part);
    if (slash == std::string_view::npos) return current;
    path = path.substr(slash + 1);
    level.clear();
    for (size_t i = 0; i < current->ChildCount(); ++i) level.push_back(current->Child(i));
  }
}

PressResult Refused(PressStatus status, std::string_view path, std::string reason, GameObject* blocker = nullptr) {
  PressResult result;
  result.Status = status;
  result.Path = std::string(path);
  result.Reason = "'" + std::string(path) + "' " + std::move(reason);
  result.Blocker = blocker;
  return result;
}

Rect ScreenBounds() {
  return Rect{glm::vec2(0.0f), glm::vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()))};
}

bool DrawsVisibly(const Graphic& graphic) {
  // Written as !(alpha > 0) so that a NaN alpha also counts as invisible.
  if (!graphic.IsActive() || !(graphic.Alpha() > 0.0f)) return false;
  if (const auto* image = dynamic_cast<const Image*>(&graphic)) return image->DrawsAnything();
  if (const auto* text = dynamic_cast<const Text*>(&graphic)) return !text->PlainText().empty();
  return true;
}

// Tests run from the graphic itself out to its surroundings: its own drawing, its canvas, the
// group alpha, the screen, then the masks.
bool GraphicSeen(const Graphic& graphic) {
  const GameObject& go = graphic.Owner();
  if (!DrawsVisibly(graphic) || Canvas::DrawingCanvasOf(go) == nullptr) return false;
  if (!(CanvasGroup::EffectiveAlpha(go) > 0.0f)) return false;
  const auto* rect = go.GetComponent<RectTransform>();
  if (rect == nullptr) return false;
  const Rect onScreen = rect->GetWorldRect();
  if (!onScreen.HasArea() || !onScreen.Overlaps(ScreenBounds())) return false;
  // The walk starts at the parent, so a mask on the graphic's own object is not consulted. Each
  // enabled mask is compared with the graphic's whole rectangle on its own.
  for (const GameObject* up = go.Parent(); up != nullptr; up = up->Parent()) {
    const auto* mask = up->GetComponent<RectMask2D>();
    const auto* maskRect = up->GetComponent<RectTransform>();
    if (mask != nullptr && mask->Enabled() && maskRect != nullptr && !onScreen.Overlaps(maskRect->GetWorldRect())) {
      return false;
    }
  }
  return true;
}

bool Inside(const GameObject* object, const GameObject* ancestor) {
  return object != nullptr && (object == ancestor || object->IsChildOf(ancestor));
}

}  // namespace

// There is no default case, so compilers that check enum switches can point out a status added
// without a name. The "?" is reached only by a value outside the enum.
const char* PressStatusName(PressStatus status) {
  switch (status) {
    case PressStatus::Pressed: return "Pressed";
    case PressStatus::NotFound: return "NotFound";
    case PressStatus::Inactive: return "Inactive";
    case PressStatus::NotClickable: return "NotClickable";
    case PressStatus::Disabled: return "Disabled";
    case PressStatus::NotInteractable: return "NotInteractable";
    case PressStatus::GroupNotInteractable: return "GroupNotInteractable";
    case PressStatus::GroupBlocksNoRaycasts: return "GroupBlocksNoRaycasts";
    case PressStatus::NoCanvas: return "NoCanvas";
    case PressStatus::NoArea: return "NoArea";
    case PressStatus::OffScreen: return "OffScreen";
    case PressStatus::NotHit: return "NotHit";
    case PressStatus::Covered: return "Covered";
    case PressStatus::Busy: return "Busy";
  }
  return "?";
}

std::ostream& operator<<(std::ostream& out, const PressResult& result) {
  out << PressStatusName(result.Status);
  if (!result.Reason.empty()) out << ": " << result.Reason;
  return out;
}

UiDriver::UiDriver() : UiDriver(World::Current()) {}
UiDriver::UiDriver(World& world) : world_(world) {}

EventSystem& UiDriver::Events() const { return EventSystem::Of(world_); }

GameObject* UiDriver::Find(std::string_view path) const {
  std::string error;
  return Resolve(world_, path, error);
}

// Shared by the readers; `what` is the calling method's name, put into the warning so a script's
// log shows which query failed.
GameObject* UiDriver::FindOrWarn(std::string_view path, const char* what) {
  std::string error;
  GameObject* go = Resolve(world_, path, error);
  if (go == nullptr) Log::Warning(std::string("UiDriver ") + what + ": " + error);
  return go;
}

// Returns the first refusal it meets, so the order of the tests decides which reason a caller sees
// when several apply. The canvases are updated first because the rectangles and the route further
// down depend on current layout.
PressResult UiDriver::Check(std::string_view path, bool needsInputField) {
  Canvas::UpdateCanvases(world_);
  std::string error;
  GameObject* go = Resolve(world_, path, error);
  if (go == nullptr) return Refused(PressStatus::NotFound, path, "was not found: " + error);

  if (!go->ActiveInHierarchy()) {
    GameObject* inactive = nullptr;
    // Keeps overwriting as it climbs, so it ends on the highest inactive object. With both Popup
    // and OkButton switched off in "Canvas/Popup/OkButton", Popup is blamed. An object inactive in
    // the hierarchy has at least one such object, which is why the pointer can be dereferenced
    // below.
    for (GameObject* up = go; up != nullptr; up = up->Parent()) {
      if (!up->ActiveSelf()) inactive = up;
    }
    return Refused(PressStatus::Inactive, path,
                   inactive == go ? "is inactive" : "is under the inactive '" + UI::PathOf(*inactive) + "'", inactive);
  }

  // Two flags tell an object with no handler at all from one whose handlers are all off; a single
  // enabled handler is enough.
  bool anyHandler = false;
  bool anyEnabled = false;
  for (const Component* c : go->GetComponents<Component>()) {
    const bool handles = needsInputField ? dynamic_cast<const InputField*>(c) != nullptr
                                         : dynamic_cast<const IPointerClickHandler*>(c) != nullptr;
    if (!handles) continue;
    anyHandler = true;
    anyEnabled = anyEnabled || c->IsActiveAndEnabled();
  }
  if (!anyHandler) {
    return Refused(PressStatus::NotClickable, path,
                   needsInputField ? "has no input field" : "has no component that takes clicks");
  }
  if (!anyEnabled) return Refused(PressStatus::Disabled, path, "has its click handlers disabled");
  for (const Selectable* s : go->GetComponents<Selectable>()) {
    // A disabled selectable is passed over, so its interactable flag refuses nothing.
    if (s->Enabled() && !s->Interactable()) return Refused(PressStatus::NotInteractable, path, "is not interactable");
  }
  if (const CanvasGroup* group = CanvasGroup::FirstNotInteractable(*go)) {
    return Refused(PressStatus::GroupNotInteractable, path,
                   "is in the non-interactable canvas group of '" + UI::PathOf(group->Owner()) + "'", &group->Owner());
  }
  if (const CanvasGroup* group = CanvasGroup::FirstNotBlockingRaycasts(*go)) {
    return Refused(PressStatus::GroupBlocksNoRaycasts, path,
                   "is in the canvas group of '" + UI::PathOf(group->Owner()) + "', which does not block raycasts",
                   &group->Owner());
  }
  if (Canvas::DrawingCanvasOf(*go) == nullptr) {
    return Refused(PressStatus::NoCanvas, path, "is not drawn by an enabled canvas");
  }
  const auto* rect = go->GetComponent<RectTransform>();
  const Rect onScreen = rect != nullptr ? rect->GetWorldRect() : Rect{};
  if (!onScreen.HasArea()) return Refused(PressStatus::NoArea, path, "has no area on screen");
  const glm::vec2 centre = onScreen.Center();
  // Only the centre counts: an element hanging partly off the screen can still be pressed while
  // its middle is on it.
  if (!ScreenBounds().Contains(centre)) return Refused(PressStatus::OffScreen, path, "has its centre off the screen");

  const EventSystem::Route route = Events().RouteAt(centre);
  if (route.Hit == nullptr) {
    return Refused(PressStatus::NotHit, path, "has no raycast target under its centre");
  }
  // Hitting a child, such as a button's label, is fine as long as both press and click are routed
  // to this object. If the hit lies inside it but a nested element takes the events, that element
  // is the blocker, or none if nobody takes them. A hit outside it is itself the blocker.
  if (route.Press != go || route.Click != go) {
    GameObject* blocker = Inside(route.Hit, go) ? (route.Press != go ? route.Press : route.Click) : route.Hit;
    const std::string by = blocker != nullptr ? "'" + UI::PathOf(*blocker) + "'" : "nothing that takes clicks";
    return Refused(PressStatus::Covered, path, "is covered at its centre by " + by, blocker);
  }
  // Tested last, so Busy means that everything else would have allowed the press.
  if (Events().IsDispatching() || Events().IsPointerDown()) {
    return Refused(PressStatus::Busy, path, "cannot be pressed while the pointer is busy");
  }
  PressResult ok;
  ok.Status = PressStatus::Pressed;
  ok.Path = std::string(path);
  return ok;
}

PressResult UiDriver::CanPress(std::string_view path) { return Check(path, false); }

// The result is settled before any event is sent, so it reports that the press was delivered, not
// what the handlers did with it.
PressResult UiDriver::Press(std::string_view path) {
  PressResult result = Check(path, false);
  if (!result) return result;
  // Check found the object and its rectangle.
  const glm::vec2 centre = RectTransform::Of(*Find(path)).GetWorldRect().Center();
  // The centre was copied out beforehand, so the release needs nothing from the object, which a
  // handler may have destroyed during the press.
  Events().PointerDown(centre);
  Events().PointerUp(centre);
  return result;
}

PressResult UiDriver::EnterText(std::string_view path, std::string_view text) {
  PressResult result = Check(path, true);
  if (!result) return result;
  GameObject& go = *Find(path);
  // Held through a Ref because the press runs handlers that may destroy the field; it is tested
  // again after the press and after typing.
  Ref<InputField> field(go.GetComponent<InputField>());
  const glm::vec2 centre = RectTransform::Of(go).GetWorldRect().Center();
  Events().PointerDown(centre);
  Events().PointerUp(centre);
  // By now the press has been delivered, so unlike the refusals from Check this one can leave side
  // effects behind.
  if (!field || !field->IsFocused()) {
    return Refused(PressStatus::NotInteractable, path, "did not start an edit when pressed", nullptr);
  }
  field->Type(text);
  if (field) field->Submit();
  return result;
}

std::string UiDriver::Label(std::string_view path) {
  Canvas::UpdateCanvases(world_);
  GameObject* go = FindOrWarn(path, "Label");
  if (go == nullptr) return {};
  // An input field ends the search even when its text is empty, so a label below it is not
  // reported in its place.
  if (const auto* field = go->GetComponent<InputField>()) return field->GetText();
  const Text* text = go->GetComponent<Text>();
  if (text == nullptr) text = go->GetComponentInChildren<Text>(false);
  if (text == nullptr) text = go->GetComponentInChildren<Text>(true);
  if (text == nullptr) {
    Log::Warning("UiDriver Label: '" + std::string(path) + "' has no label");
    return {};
  }
  return text->GetText();
}

std::string UiDriver::SpriteOf(std::string_view path) {
  GameObject* go = FindOrWarn(path, "SpriteOf");
  if (go == nullptr) return {};
  const auto* image = go->GetComponent<Image>();
  if (image == nullptr) {
    Log::Warning("UiDriver SpriteOf: '" + std::string(path) + "' has no image");
    return {};
  }
  return image->SpriteName();
}

// NaN keeps a missing image apart from a real fill amount of 0.
float UiDriver::FillOf(std::string_view path) {
  Canvas::UpdateCanvases(world_);
  GameObject* go = FindOrWarn(path, "FillOf");
  if (go == nullptr) return kNaN;
  const auto* image = go->GetComponent<Image>();
  if (image == nullptr) {
    Log::Warning("UiDriver FillOf: '" + std::string(path) + "' has no image");
    return kNaN;
  }
  return image->FillAmount();
}

float UiDriver::SliderValueOf(std::string_view path) {
  GameObject* go = FindOrWarn(path, "SliderValueOf");
  if (go == nullptr) return kNaN;
  const auto* slider = go->GetComponent<Slider>();
  if (slider == nullptr) {
    Log::Warning("UiDriver SliderValueOf: '" + std::string(path) + "' has no slider");
    return kNaN;
  }
  return slider->Value();
}

// One seen graphic anywhere in the active subtree is enough, so a plain container is visible
// through its children.
bool UiDriver::IsVisible(std::string_view path) {
  Canvas::UpdateCanvases(world_);
  GameObject* go = FindOrWarn(path, "IsVisible");
  if (go == nullptr || !go->ActiveInHierarchy()) return false;
  for (const Graphic* graphic : go->GetComponentsInChildren<Graphic>(false)) {
    if (GraphicSeen(*graphic)) return true;
  }
  return false;
}

glm::vec2 UiDriver::CenterOf(std::string_view path) {
  Canvas::UpdateCanvases(world_);
  GameObject* go = FindOrWarn(path, "CenterOf");
  const RectTransform* rect = go != nullptr ? go->GetComponent<RectTransform>() : nullptr;
  // Both components become NaN. An object that exists but has no rectangle gets this answer
  // without a warning.
  if (rect == nullptr) return glm::vec2(kNaN);
  return rect->GetWorldRect().Center();
}

std::string UiDriver::TopmostAt(glm::vec2 screen) {
  Canvas::UpdateCanvases(world_);
  const GameObject* top = Events().RaycastTop(screen);
  return top != nullptr ? UI::PathOf(*top) : std::string();
}

// The canvases are updated before each pointer event, so the event meets the layout as changed by
// handlers of the previous one.
void UiDriver::PointerDown(glm::vec2 position) {
  Canvas::UpdateCanvases(world_);
  Events().PointerDown(position);
}

void UiDriver::PointerMove(glm::vec2 position) {
  Canvas::UpdateCanvases(world_);
  Events().PointerMove(position);
}

void UiDriver::PointerUp(glm::vec2 position) {
  Canvas::UpdateCanvases(world_);
  Events().PointerUp(position);
}

// Sends the events with none of Press's checks, to whatever lies at the point, and updates the
// canvases again between down and up.
void UiDriver::Click(glm::vec2 position) {
  PointerDown(position);
  PointerUp(position);
}

void UiDriver::Drag(glm::vec2 from, glm::vec2 to, int steps) {
  if (steps < 1) steps = 1;
  PointerDown(from);
  // Positions are computed from `from` each time, so rounding does not build up. From x 0 to 100
  // in 5 steps the moves land on 20, 40, 60, 80 and 100, the last one at the release point.
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    PointerMove(from + (to - from) * t);
  }
  PointerUp(to);
}

}  // namespace engine

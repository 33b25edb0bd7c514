#pragma once
// The pointer and selection of one world: hit tests in draw order and the routing of pointer events
// to the handler interfaces (engine/ui/PointerHandlers.h). One per world, made on first use (every
// canvas makes it); it ends with the world. See engine/ui/README.md for the routing rules.
//
// The pointer behaves as a finger on a touch screen: it is over something only while it is down.
// A press goes to the first object, from the topmost raycast target up through its parents, with a
// down handler (or, failing that, a click handler); releasing over the same object clicks it.
//
// Every frame's Render phase runs the canvas update (layouts, screen size). With ReadsInput on, the
// Input phase also turns engine::Input's pointer into events; it is off until set, so tests and
// scripted runs choose between the input script and direct calls.

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class World;
class GameObject;
class Graphic;
class ScrollRect;

class EventSystem : public std::enable_shared_from_this<EventSystem> {
 public:
  /// Screen pixels the pointer travels, while down, before a drag begins.
  static constexpr float kDragThreshold = 10.0f;
  /// Presses of one object closer together than this (unscaled seconds) count as a multi-click.
  static constexpr double kMultiClickSeconds = 0.3;

  /// The event system of `world`, made (and hooked into its Input and Render phases) on first use.
  static EventSystem& Of(World& world);
  /// The event system of `world` if it has one; never makes one.
  static EventSystem* Find(const World& world);
  static EventSystem& Current();

  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  World& GetWorld() const { return world_; }

  // --- hit tests
  struct Hit {
    Ref<GameObject> Object;
    Ref<Graphic> Target;
    int SortingOrder = 0;
    /// Position in the draw order of the whole screen: larger is drawn later (on top).
    uint64_t DrawIndex = 0;
  };
  /// Every raycast target under the screen point, topmost first. A target counts when it is
  /// active and enabled, drawn by an enabled canvas, its rectangle contains the point, every
  /// RectMask2D above it contains the point, and every canvas group in effect blocks raycasts.
  std::vector<Hit> RaycastAll(glm::vec2 screen) const;
  /// The topmost target under the point, or null.
  GameObject* RaycastTop(glm::vec2 screen) const;

  /// Who a press at the point would reach: the topmost target, the object that would take the
  /// press, and the object a release there would click (null where nothing would).
  struct Route {
    GameObject* Hit = nullptr;
    GameObject* Press = nullptr;
    GameObject* Click = nullptr;
  };
  Route RouteAt(glm::vec2 screen) const;

  // --- the pointer
  /// Refused (with a warning) while another pointer event is being handled.
  void PointerDown(glm::vec2 position);
  /// While down: enter/exit as the topmost target changes, and drags. While up: only moves.
  void PointerMove(glm::vec2 position);
  void PointerUp(glm::vec2 position);
  bool IsPointerDown() const { return down_; }
  /// The pointer is down over some raycast target.
  bool IsPointerOverGameObject() const;
  const PointerEventData& Pointer() const { return pointer_; }
  /// True while handlers of a pointer event run.
  bool IsDispatching() const { return dispatching_; }

  // --- selection (the input field being edited)
  GameObject* CurrentSelected() const { return selected_.Get(); }
  /// Deselects the current element (its selectables' OnDeselect), then selects `object` (null
  /// for none). Refused while a selection change is running.
  void SetSelected(GameObject* object);
  /// Forgets the selection without calling anyone (for an element going away).
  void ForgetSelected(const GameObject* object);

  // --- input
  bool ReadsInput() const { return readsInput_; }
  void SetReadsInput(bool value) { readsInput_ = value; }

  // --- layout bookkeeping (the canvas update's)
  /// Notes that the tree holding `object` needs its layouts rebuilt at the next canvas update of
  /// the frame. Called for every hierarchy change of the world and by UI setters that change a
  /// layout input; ignored while layouts are being rebuilt (they change rectangles themselves).
  void MarkLayoutDirty(const GameObject& object);
  /// Scroll views currently enabled, in the order they were enabled.
  const std::vector<Ref<ScrollRect>>& ActiveScrollRects() const { return scrollRects_; }
  void AddScrollRect(ScrollRect& scroll);
  void RemoveScrollRect(ScrollRect& scroll);

 private:
  struct Token {};

 public:
  /// Made only through Of.
  EventSystem(Token, World& world);

 private:
  void ReadInput();
  void MoveTo(glm::vec2 position);
  void UpdateEnterExit(GameObject* target);
  void UpdateDrag();

  friend class Canvas;

  World& world_;
  std::unordered_set<const GameObject*> dirtyRoots_;  // tree roots whose layouts need a rebuild
  bool rebuildingLayouts_ = false;
  std::vector<Ref<ScrollRect>> scrollRects_;
  PointerEventData pointer_;
  bool down_ = false;
  bool dispatching_ = false;
  bool selecting_ = false;
  Ref<GameObject> lastPress_;
  Ref<GameObject> selected_;
  bool readsInput_ = false;
};

}  // namespace engine

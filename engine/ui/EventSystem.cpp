#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <climits>
#include <glm/geometric.hpp>
#include <map>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

// Routing, as a touch screen does it:
//   down  the finger enters the topmost target's hierarchy (enter handlers, target first, upward);
//         the selection is dropped unless the press lands on the selected element; the press goes
//         to the first object up from the target with a down handler, else with a click handler;
//   move  enter/exit follow the topmost target; the drag handler found at the press begins a drag
//         once the finger has travelled kDragThreshold, which cancels the click (a press taken
//         over by another object's drag also gets its up);
//   up    up to the pressed object; a click when the release is over the same object's click
//         handler and the press never turned into a drag; end of drag; the finger leaves.
// Handlers run only on active, enabled components, every handler of the receiving object in
// component order. Everything is held through Refs: a handler may destroy or hide anything.

namespace engine {

namespace {

std::map<const World*, EventSystem*>& Systems() {
  // Never freed: a world may end during static destruction, after a local static map is gone.
  static auto* systems = new std::map<const World*, EventSystem*>();
  return *systems;
}

template <class H>
std::vector<Ref<Component>> HandlersOn(GameObject& go) {
  std::vector<Ref<Component>> out;
  if (!go.ActiveInHierarchy()) return out;
  for (Component* c : go.GetComponents<Component>()) {
    if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c) != nullptr) out.emplace_back(c);
  }
  return out;
}

template <class H>
GameObject* HandlerInParents(GameObject* go) {
  for (; go != nullptr; go = go->Parent()) {
    if (!HandlersOn<H>(*go).empty()) return go;
  }
  return nullptr;
}

template <class H, class F>
void Execute(GameObject* go, F&& call) {
  if (go == nullptr) return;
  const auto handlers = HandlersOn<H>(*go);
  if (handlers.empty()) return;
  auto run = [&] {
    for (const Ref<Component>& ref : handlers) {
      Component* c = ref.Get();
      if (c == nullptr || !c->IsActiveAndEnabled()) continue;
      call(*dynamic_cast<H*>(c));
    }
  };
  if (go->GetWorld().InFrame()) {
    // Inside a frame an immediate destroy of the object waits while its handlers run; scene
    // loads wait for the end of the frame anyway.
    World::HookScope scope(*go);
    run();
  } else {
    // Outside a frame (a test pressing between frames) a scene load is synchronous and would
    // free the object under a scope; handlers must simply not touch themselves after that.
    run();
  }
}

std::vector<Ref<GameObject>> ChainUpTo(GameObject* from, const GameObject* stop) {
  std::vector<Ref<GameObject>> chain;
  for (GameObject* go = from; go != nullptr && go != stop; go = go->Parent()) chain.emplace_back(go);
  return chain;
}

GameObject* CommonAncestor(GameObject* a, GameObject* b) {
  for (GameObject* x = a; x != nullptr; x = x->Parent()) {
    for (GameObject* y = b; y != nullptr; y = y->Parent()) {
      if (x == y) return x;
    }
  }
  return nullptr;
}

struct RaycastWalk {
  glm::vec2 Point;
  uint64_t NextDraw = 0;
  std::vector<const RectTransform*> Masks;
  std::vector<EventSystem::Hit>* Out = nullptr;

  void Visit(GameObject& go, bool underCanvas, int sortingOrder) {
    if (!go.ActiveSelf()) return;
    const auto canvases = go.GetComponents<Canvas>();
    if (!canvases.empty()) {
      const Canvas* canvas = canvases.front();
      if (!canvas->Enabled()) return;
      // World-space labels are drawn where the camera sees them, not where a tap would find them.
      if (!underCanvas && canvas->GetRenderMode() == Canvas::RenderMode::WorldSpace) return;
      if (!underCanvas || canvas->OverrideSorting()) sortingOrder = canvas->SortingOrder();
      underCanvas = true;
    }
    bool maskPushed = false;
    if (underCanvas) {
      const RectTransform* rect = go.GetComponent<RectTransform>();
      for (Graphic* graphic : go.GetComponents<Graphic>()) {
        if (!graphic->IsActive()) continue;
        const uint64_t drawIndex = NextDraw++;
        if (!graphic->RaycastTarget() || rect == nullptr || !rect->ContainsScreenPoint(Point)) continue;
        const bool clipped = std::any_of(Masks.begin(), Masks.end(),
                                         [&](const RectTransform* mask) { return !mask->ContainsScreenPoint(Point); });
        if (clipped || !CanvasGroup::EffectiveBlocksRaycasts(go)) continue;
        Out->push_back(EventSystem::Hit{Ref<GameObject>(&go), Ref<Graphic>(graphic), sortingOrder, drawIndex});
      }
      const auto* mask = go.GetComponent<RectMask2D>();
      if (mask != nullptr && mask->Enabled() && rect != nullptr) {
        Masks.push_back(rect);
        maskPushed = true;
      }
    }
    for (size_t i = 0; i < go.ChildCount(); ++i) Visit(*go.Child(i), underCanvas, sortingOrder);
    if (maskPushed) Masks.pop_back();
  }
};

}  // namespace

// ---------------------------------------------------------------- life

EventSystem& EventSystem::Of(World& world) {
  auto& systems = Systems();
  if (auto it = systems.find(&world); it != systems.end()) return *it->second;
  auto system = std::make_shared<EventSystem>(Token{}, world);
  systems[&world] = system.get();
  world.AddSystem(FramePhase::Input, [system] { system->ReadInput(); });
  // Each frame rebuilds only the layouts of trees that changed.
  world.AddSystem(FramePhase::Render, [system] { Canvas::UpdateCanvases(system->world_, true); });
  world.AddHierarchyListener([system](GameObject& object) { system->MarkLayoutDirty(object); });
  return *system;
}

EventSystem* EventSystem::Find(const World& world) {
  auto& systems = Systems();
  const auto it = systems.find(&world);
  return it != systems.end() ? it->second : nullptr;
}

EventSystem& EventSystem::Current() { return Of(World::Current()); }

EventSystem::EventSystem(Token, World& world) : world_(world) {}

void EventSystem::MarkLayoutDirty(const GameObject& object) {
  if (rebuildingLayouts_) return;
  const GameObject* root = &object;
  while (root->Parent() != nullptr) root = root->Parent();
  dirtyRoots_.insert(root);
}

void EventSystem::AddScrollRect(ScrollRect& scroll) {
  for (const auto& s : scrollRects_) {
    if (s.Get() == &scroll) return;
  }
  scrollRects_.emplace_back(&scroll);
}

void EventSystem::RemoveScrollRect(ScrollRect& scroll) {
  std::erase_if(scrollRects_, [&scroll](const Ref<ScrollRect>& s) { return !s || s.Get() == &scroll; });
}

EventSystem::~EventSystem() {
  auto& systems = Systems();
  if (auto it = systems.find(&world_); it != systems.end() && it->second == this) systems.erase(it);
}

// ---------------------------------------------------------------- hit tests

std::vector<EventSystem::Hit> EventSystem::RaycastAll(glm::vec2 screen) const {
  std::vector<Hit> hits;
  RaycastWalk walk;
  walk.Point = screen;
  walk.Out = &hits;
  // Copy the roots first: nothing here changes the scene, but the list is the world's.
  std::vector<GameObject*> roots;
  for (const auto& root : world_.Roots()) roots.push_back(root.get());
  for (GameObject* root : roots) walk.Visit(*root, false, 0);
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    if (a.SortingOrder != b.SortingOrder) return a.SortingOrder > b.SortingOrder;
    return a.DrawIndex > b.DrawIndex;
  });
  return hits;
}

GameObject* EventSystem::RaycastTop(glm::vec2 screen) const {
  const auto hits = RaycastAll(screen);
  return hits.empty() ? nullptr : hits.front().Object.Get();
}

EventSystem::Route EventSystem::RouteAt(glm::vec2 screen) const {
  Route route;
  route.Hit = RaycastTop(screen);
  route.Press = HandlerInParents<IPointerDownHandler>(route.Hit);
  route.Click = HandlerInParents<IPointerClickHandler>(route.Hit);
  if (route.Press == nullptr) route.Press = route.Click;
  return route;
}

bool EventSystem::IsPointerOverGameObject() const { return down_ && pointer_.CurrentRaycast; }

// ---------------------------------------------------------------- the pointer

namespace {
class DispatchGuard {
 public:
  explicit DispatchGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~DispatchGuard() { flag_ = false; }
  DispatchGuard(const DispatchGuard&) = delete;
  DispatchGuard& operator=(const DispatchGuard&) = delete;

 private:
  bool& flag_;
};

bool RefuseNested(bool dispatching, const char* what) {
  if (!dispatching) return false;
  Log::Warning(std::string("A pointer ") + what + " was refused: another pointer event is being handled");
  return true;
}
}  // namespace

void EventSystem::MoveTo(glm::vec2 position) {
  pointer_.Delta = position - pointer_.Position;
  pointer_.Position = position;
  pointer_.CurrentRaycast = RaycastTop(position);
}

void EventSystem::UpdateEnterExit(GameObject* target) {
  GameObject* old = pointer_.PointerEnter.Get();
  if (old == target) return;
  GameObject* common = CommonAncestor(old, target);
  const auto leaving = ChainUpTo(old, common);
  const auto entering = ChainUpTo(target, common);
  for (const auto& go : leaving)
    Execute<IPointerExitHandler>(go.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(pointer_); });
  pointer_.PointerEnter = target;
  for (const auto& go : entering) {
    Execute<IPointerEnterHandler>(go.Get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(pointer_); });
  }
}

void EventSystem::UpdateDrag() {
  GameObject* drag = pointer_.PointerDrag.Get();
  if (drag == nullptr) return;
  if (!pointer_.Dragging && glm::distance(pointer_.Position, pointer_.PressPosition) >= kDragThreshold) {
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(pointer_); });
    pointer_.Dragging = true;
    pointer_.EligibleForClick = false;
  }
  if (!pointer_.Dragging) return;
  GameObject* press = pointer_.PointerPress.Get();
  if (press != nullptr && press != pointer_.PointerDrag.Get()) {
    // The drag takes the gesture over: the pressed object lets go as if released.
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
    pointer_.PointerPress.Reset();
    pointer_.RawPointerPress.Reset();
  }
  Execute<IDragHandler>(pointer_.PointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(pointer_); });
}

void EventSystem::PointerDown(glm::vec2 position) {
  if (RefuseNested(dispatching_, "press")) return;
  DispatchGuard guard(dispatching_);
  if (down_) {
    Log::Warning("A pointer press arrived while the pointer was already down; it is taken as a move");
    MoveTo(position);
    UpdateEnterExit(pointer_.CurrentRaycast.Get());
    UpdateDrag();
    return;
  }
  MoveTo(position);
  pointer_.Delta = glm::vec2(0.0f);
  pointer_.PressPosition = position;
  pointer_.EligibleForClick = true;
  pointer_.Dragging = false;
  pointer_.Used = false;
  down_ = true;
  GameObject* hit = pointer_.CurrentRaycast.Get();
  UpdateEnterExit(hit);

  // A press anywhere but on the selected element ends its selection (an edit ends on a tap
  // elsewhere).
  GameObject* selectable = HandlerInParents<Selectable>(pointer_.CurrentRaycast.Get());
  if (selected_ && selected_.Get() != selectable) SetSelected(nullptr);

  hit = pointer_.CurrentRaycast.Get();
  GameObject* press = HandlerInParents<IPointerDownHandler>(hit);
  const bool hasDownHandler = press != nullptr;
  if (press == nullptr) press = HandlerInParents<IPointerClickHandler>(hit);
  const double now = world_.Clock().UnscaledTime;
  if (press != nullptr && lastPress_.Get() == press && now - pointer_.ClickTime < kMultiClickSeconds) {
    if (pointer_.ClickCount < INT_MAX) ++pointer_.ClickCount;
  } else {
    pointer_.ClickCount = 1;
  }
  pointer_.ClickTime = now;
  lastPress_ = press;
  pointer_.PointerPress = press;
  pointer_.RawPointerPress = hit;
  pointer_.PointerDrag = HandlerInParents<IDragHandler>(hit);
  if (hasDownHandler) Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(pointer_); });
}

void EventSystem::PointerMove(glm::vec2 position) {
  if (RefuseNested(dispatching_, "move")) return;
  DispatchGuard guard(dispatching_);
  MoveTo(position);
  if (!down_) return;
  UpdateEnterExit(pointer_.CurrentRaycast.Get());
  UpdateDrag();
}

void EventSystem::PointerUp(glm::vec2 position) {
  if (RefuseNested(dispatching_, "release")) return;
  DispatchGuard guard(dispatching_);
  if (!down_) {
    MoveTo(position);
    return;
  }
  if (position != pointer_.Position) {
    MoveTo(position);
    UpdateEnterExit(pointer_.CurrentRaycast.Get());
    UpdateDrag();
  } else {
    pointer_.Delta = glm::vec2(0.0f);
    pointer_.CurrentRaycast = RaycastTop(position);
  }
  Ref<GameObject> press = pointer_.PointerPress;
  Execute<IPointerUpHandler>(press.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
  GameObject* clickTarget = HandlerInParents<IPointerClickHandler>(pointer_.CurrentRaycast.Get());
  if (press && press.Get() == clickTarget && pointer_.EligibleForClick) {
    Execute<IPointerClickHandler>(press.Get(), [&](IPointerClickHandler& h) { h.OnPointerClick(pointer_); });
  }
  if (pointer_.Dragging) {
    Execute<IEndDragHandler>(pointer_.PointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(pointer_); });
  }
  pointer_.PointerPress.Reset();
  pointer_.RawPointerPress.Reset();
  pointer_.PointerDrag.Reset();
  pointer_.EligibleForClick = false;
  pointer_.Dragging = false;
  down_ = false;
  // The finger leaves the screen.
  UpdateEnterExit(nullptr);
}

// ---------------------------------------------------------------- selection

void EventSystem::SetSelected(GameObject* object) {
  if (selected_.Get() == object) return;
  if (selecting_) {
    Log::Warning("A selection change was refused: another one is running");
    return;
  }
  selecting_ = true;
  Ref<GameObject> old = selected_;
  selected_ = object;
  if (GameObject* go = old.Get()) {
    for (Selectable* s : go->GetComponents<Selectable>()) s->OnDeselect();
  }
  if (object != nullptr && selected_.Get() == object) {
    for (Selectable* s : object->GetComponents<Selectable>()) s->OnSelect();
  }
  selecting_ = false;
}

void EventSystem::ForgetSelected(const GameObject* object) {
  if (selected_.Get() == object) selected_.Reset();
}

// ---------------------------------------------------------------- input

void EventSystem::ReadInput() {
  if (!readsInput_) return;
  const glm::vec2 position = Input::PointerPosition();
  if (Input::GetPointerDown()) {
    PointerDown(position);
  } else if (Input::GetPointerUp()) {
    PointerUp(position);
  } else if (position != pointer_.Position) {
    PointerMove(position);
  }
}

}  // namespace engine

/*
 * Finds the root canvases of a world, fits the screen-space ones to the screen, then lays out
 * their trees and places the scroll rects inside them. UpdateCanvases drives this: it takes the
 * dirty marks held by the world's EventSystem and handles each root in turn, fit first, since a
 * changed fit forces a layout, and scroll placement last. World-space roots skip the fit but are
 * still laid out. Nested canvases are reached through their root, take its scale, and look upward
 * for their sorting order.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {

// Zero, negative and non-finite lengths become 1, which keeps the divisions and logarithms that
// use the screen size finite.
float ScreenLength(float value) { return std::isfinite(value) && value >= 1.0f ? value : 1.0f; }

glm::vec2 ScreenSize() {
  return glm::vec2(ScreenLength(static_cast<float>(Screen::Width())),
                   ScreenLength(static_cast<float>(Screen::Height())));
}

void CollectRoots(GameObject& go, std::vector<Canvas*>& out) {
  // An inactive object hides its whole subtree, so the search stops here.
  if (!go.ActiveSelf()) return;
  if (auto* canvas = go.GetComponent<Canvas>()) {
    // Everything below belongs to this canvas's tree, whether or not it draws.
    if (canvas->Enabled()) out.push_back(canvas);
    return;
  }
  for (size_t i = 0; i < go.ChildCount(); ++i) CollectRoots(*go.Child(i), out);
}

}  // namespace

void Canvas::SetMatchWidthOrHeight(float match) {
  if (std::isnan(match)) return;
  match_ = MathUtil::Clamp01(match);
}

void Canvas::SetConstantScaleFactor(float factor) {
  if (std::isfinite(factor) && factor > 0.0f) constantScale_ = factor;
}

float Canvas::ScaleFactor() const {
  const Canvas* root = RootCanvas();
  // A nested canvas's own scale settings are not used. The call goes one level deep at most,
  // because the root finds itself as root.
  if (root != this) return root->ScaleFactor();
  if (scaleMode_ == ScaleMode::ConstantPixelSize) return constantScale_;
  const glm::vec2 reference = referenceResolution_;
  // The negated comparisons also catch NaN, for which a plain "<= 0" test would be false.
  if (!(reference.x > 0.0f) || !(reference.y > 0.0f) || !std::isfinite(reference.x) || !std::isfinite(reference.y)) {
    return 1.0f;
  }
  const glm::vec2 screen = ScreenSize();
  // Blending the logarithms keeps the factor between the two ratios geometrically, so a screen
  // twice as wide and half as high as the reference scales by 1 at a match of 0.5.
  const float logWidth = std::log2(screen.x / reference.x);
  const float logHeight = std::log2(screen.y / reference.y);
  // For a 1920 x 1080 reference and a 3840 x 1080 screen the logarithms are 1 and 0; a match of
  // 0.5 blends them to 0.5, a factor of about 1.41.
  const float factor = std::exp2(logWidth + (logHeight - logWidth) * match_);
  return std::isfinite(factor) && factor > 0.0f ? factor : 1.0f;
}

bool Canvas::IsRootCanvas() const { return RootCanvas() == this; }

const Canvas* Canvas::RootCanvas() const {
  const Canvas* root = this;
  // The walk goes on past the first canvas found, so the last one stored is the outermost. Whether
  // a canvas is enabled plays no part.
  for (const GameObject* go = Owner().Parent(); go != nullptr; go = go->Parent()) {
    if (const Canvas* above = go->GetComponent<Canvas>()) root = above;
  }
  return root;
}

int Canvas::EffectiveSortingOrder() const {
  if (overrideSorting_) return sortingOrder_;
  for (const GameObject* go = Owner().Parent(); go != nullptr; go = go->Parent()) {
    // The nearest canvas above answers, asking its own parent in turn until one overrides sorting
    // or has none above it. A plain canvas inside an overriding one of order 10 gets 10, even
    // under a root of order 5.
    if (const Canvas* above = go->GetComponent<Canvas>()) return above->EffectiveSortingOrder();
  }
  return sortingOrder_;
}

const Canvas* Canvas::DrawingCanvasOf(const GameObject& object) {
  const Canvas* nearest = nullptr;
  for (const GameObject* go = &object; go != nullptr; go = go->Parent()) {
    if (const Canvas* canvas = go->GetComponent<Canvas>()) {
      // The walk continues to the top after the nearest canvas is known, because a disabled canvas
      // at any level stops the drawing.
      if (!canvas->Enabled()) return nullptr;
      if (nearest == nullptr) nearest = canvas;
    }
  }
  return nearest;
}

void Canvas::Awake() {
  UIBehaviour::Awake();
  // Makes sure the world runs canvas updates every frame.
  (void)EventSystem::Of(GetWorld());
}

void Canvas::OnEnable() { ApplyScreen(); }

bool Canvas::IsWorldSpace() const {
  // The root's mode decides for the whole tree; a nested canvas's own render mode is not read.
  const Canvas* root = RootCanvas();
  return root != nullptr && root->renderMode_ == RenderMode::WorldSpace;
}

bool Canvas::ApplyScreen() {
  if (!IsRootCanvas() || renderMode_ == RenderMode::WorldSpace) return false;
  RectTransform& rect = GetRectTransform();
  const float scale = ScaleFactor();
  const glm::vec2 screen = ScreenSize();
  const GameObject* parent = Owner().Parent();
  const glm::vec3 parentScale = parent != nullptr ? parent->GetTransform().LossyScale() : glm::vec3(1.0f);
  glm::vec3 local(scale);
  for (int i = 0; i < 3; ++i) {
    // Dividing by the parent's scale cancels it, so the canvas ends up at the scale factor in
    // world terms: a factor of 2 under a parent scaled by 4 gives a local scale of 0.5. An axis
    // where the parent's scale is zero cannot be divided and keeps the plain factor.
    if (parentScale[i] != 0.0f) local[i] = scale / parentScale[i];
  }
  Transform& transform = GetTransform();
  const glm::vec3 centre(screen * 0.5f, 0.0f);
  // Already fitted (the usual case): nothing below needs to hear of it.
  if (rect.anchorMin_ == glm::vec2(0.0f) && rect.anchorMax_ == glm::vec2(0.0f) && rect.pivot_ == glm::vec2(0.5f) &&
      rect.sizeDelta_ == screen / scale && transform.LocalScale() == local && transform.Position() == centre &&
      transform.Rotation() == glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
    return false;
  }
  rect.SyncSubtree();
  rect.anchorMin_ = glm::vec2(0.0f);
  rect.anchorMax_ = glm::vec2(0.0f);
  rect.pivot_ = glm::vec2(0.5f);
  // The size is in canvas units: a 3840 x 2160 screen at a factor of 2 gives 1920 x 1080.
  rect.sizeDelta_ = screen / scale;
  transform.SetPosition(centre);
  transform.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  transform.SetLocalScale(local);
  rect.SyncSubtree();
  return true;
}

namespace {

const GameObject& TopOf(const GameObject& go) {
  const GameObject* top = &go;
  while (top->Parent() != nullptr) top = top->Parent();
  return *top;
}

// Sibling indices from the top down: comparing them gives hierarchy (depth-first) order.
std::vector<int> HierarchyPath(const GameObject& go) {
  std::vector<int> path;
  for (const GameObject* at = &go; at != nullptr; at = at->Parent()) path.push_back(at->SiblingIndex());
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace

void Canvas::UpdateCanvases(World& world, bool onlyChanged) {
  EventSystem& events = EventSystem::Of(world);
  // Marks made from here on (scroll events, say) wait for the next update.
  const std::unordered_set<const GameObject*> dirty = std::exchange(events.dirtyRoots_, {});
  for (Canvas* canvas : RootCanvases(world)) {
    Ref<Canvas> alive(canvas);
    const bool screenChanged = canvas->ApplyScreen();
    // Marks are looked up by the topmost scene object, not by the canvas's own, so one mark lays
    // out each root canvas found below that object.
    if (!onlyChanged || screenChanged || dirty.contains(&TopOf(canvas->Owner()))) {
      events.rebuildingLayouts_ = true;
      LayoutRebuilder::ForceRebuildLayoutImmediate(canvas->GetRectTransform());
      events.rebuildingLayouts_ = false;
    }
    // The layout may have destroyed the canvas, and the code below uses the pointer again.
    if (!alive) continue;
    std::vector<Ref<ScrollRect>> scrolls;
    for (const Ref<ScrollRect>& s : events.ActiveScrollRects()) {
      if (s && (&s->Owner() == &canvas->Owner() || s->Owner().IsChildOf(&canvas->Owner()))) scrolls.push_back(s);
    }
    if (scrolls.size() > 1) {
      std::vector<std::pair<std::vector<int>, Ref<ScrollRect>>> ordered;
      for (const auto& s : scrolls) ordered.emplace_back(HierarchyPath(s->Owner()), s);
      // Vectors compare element by element and a prefix comes first, so {0, 2} sorts before {0, 2,
      // 1}, and both before {1}. An outer scroll rect is therefore placed before one nested in it.
      std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (size_t i = 0; i < ordered.size(); ++i) scrolls[i] = ordered[i].second;
    }
    for (const auto& s : scrolls) {
      // Placing an earlier scroll rect may destroy or deactivate a later one, so each is checked
      // again just before its turn.
      if (s && s->IsActive()) s->UpdatePlacement();
    }
  }
}

void Canvas::ForceUpdateCanvases() { UpdateCanvases(World::Current()); }

std::vector<Canvas*> Canvas::RootCanvases(const World& world) {
  std::vector<Canvas*> out;
  std::vector<GameObject*> roots;
  for (const auto& root : world.Roots()) roots.push_back(root.get());
  for (GameObject* root : roots) CollectRoots(*root, out);
  return out;
}

Component* Canvas::CloneOnto(GameObject& target) const {
  auto* copy = target.AddComponent<Canvas>();
  if (copy == nullptr) return nullptr;
  // The fields are copied without the setters' checks, since this canvas's match and constant
  // scale already passed them or are the defaults.
  copy->sortingOrder_ = sortingOrder_;
  copy->overrideSorting_ = overrideSorting_;
  copy->scaleMode_ = scaleMode_;
  copy->renderMode_ = renderMode_;
  copy->referenceResolution_ = referenceResolution_;
  copy->match_ = match_;
  copy->constantScale_ = constantScale_;
  return copy;
}

}  // namespace engine

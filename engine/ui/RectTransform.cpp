#include "engine/ui/RectTransform.h"

#include <cmath>
#include <glm/mat4x4.hpp>

#include "engine/core/Transform.h"

// The Transform stays the one place the element's pose lives, so world positions, tweens of the
// Transform and re-parenting all keep working as for any object. The anchored position is kept
// beside it and reconciled lazily (Sync): when the Transform's local x/y still hold what this
// component last put there, the anchored position is the truth and the local position is rebuilt
// from it (the parent may have changed size); when they differ, someone moved the object and the
// anchored position is read back from the Transform. Changes of size or anchors resync the subtree
// at once so that children follow their anchors without waiting for the next canvas update.

namespace engine {

RectTransform& RectTransform::Of(GameObject& object) {
  if (auto* existing = object.GetComponent<RectTransform>()) return *existing;
  return *object.AddComponent<RectTransform>();
}

RectTransform* RectTransform::ParentRect() const {
  GameObject* parent = Owner().Parent();
  return parent != nullptr ? parent->GetComponent<RectTransform>() : nullptr;
}

glm::vec2 RectTransform::ParentSize() const {
  const RectTransform* parent = ParentRect();
  return parent != nullptr ? parent->LocalSize() : glm::vec2(0.0f);
}

glm::vec2 RectTransform::LocalSize() const { return ParentSize() * (anchorMax_ - anchorMin_) + sizeDelta_; }

glm::vec2 RectTransform::AnchorReference() const {
  const RectTransform* parent = ParentRect();
  if (parent == nullptr) return glm::vec2(0.0f);
  const glm::vec2 parentSize = parent->LocalSize();
  const glm::vec2 parentMin = -parent->pivot_ * parentSize;
  const glm::vec2 anchorPoint = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return parentMin + parentSize * anchorPoint;
}

void RectTransform::Sync() const {
  Transform& transform = GetTransform();
  const glm::vec3 local = transform.LocalPosition();
  const glm::vec2 reference = AnchorReference();
  if (!synced_ || local.x != placed_.x || local.y != placed_.y) {
    // Moved from outside (or first seen): the Transform is right, keep it exactly as it is.
    anchored_ = glm::vec2(local) - reference;
    placed_ = glm::vec2(local);
    synced_ = true;
    return;
  }
  const glm::vec2 wanted = reference + anchored_;
  if (wanted.x != local.x || wanted.y != local.y) transform.SetLocalPosition(glm::vec3(wanted, local.z));
  placed_ = wanted;
}

namespace {
// Children of a plain object between two rectangles still need their own reconciliation.
void SyncRectsBelow(const GameObject& object) {
  for (size_t i = 0; i < object.ChildCount(); ++i) {
    const GameObject* child = object.Child(i);
    if (const auto* rect = child->GetComponent<RectTransform>()) {
      rect->Refresh();
    } else {
      SyncRectsBelow(*child);
    }
  }
}
}  // namespace

void RectTransform::SyncSubtree() const {
  Sync();
  SyncRectsBelow(Owner());
}

void RectTransform::Refresh() const { SyncSubtree(); }

template <class F>
void RectTransform::Change(F&& change) {
  // Read back any outside move first, with the geometry it was made under.
  SyncSubtree();
  const glm::vec2 anchorMin = anchorMin_;
  const glm::vec2 anchorMax = anchorMax_;
  const glm::vec2 pivot = pivot_;
  const glm::vec2 sizeDelta = sizeDelta_;
  change();
  SyncSubtree();
  // A new size or new anchors can change the layouts of this element, its parent's and its children.
  if (anchorMin != anchorMin_ || anchorMax != anchorMax_ || pivot != pivot_ || sizeDelta != sizeDelta_) {
    SetLayoutDirty();
  }
}

glm::vec2 RectTransform::AnchoredPosition() const {
  Sync();
  return anchored_;
}

void RectTransform::SetAnchorMin(glm::vec2 value) {
  Change([&] { anchorMin_ = value; });
}
void RectTransform::SetAnchorMax(glm::vec2 value) {
  Change([&] { anchorMax_ = value; });
}
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  Change([&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}
void RectTransform::SetPivot(glm::vec2 value) {
  Change([&] { pivot_ = value; });
}
void RectTransform::SetSizeDelta(glm::vec2 value) {
  Change([&] { sizeDelta_ = value; });
}

void RectTransform::SetAnchoredPosition(glm::vec2 value) {
  Sync();
  anchored_ = value;
  // Only this element moves; the children are relative to it and need nothing.
  const glm::vec3 local = GetTransform().LocalPosition();
  const glm::vec2 wanted = AnchorReference() + anchored_;
  GetTransform().SetLocalPosition(glm::vec3(wanted, local.z));
  placed_ = wanted;
}

void RectTransform::SetLayout(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 sizeDelta,
                              glm::vec2 anchoredPosition) {
  Change([&] {
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    sizeDelta_ = sizeDelta;
    anchored_ = anchoredPosition;
  });
}

glm::vec2 RectTransform::OffsetMin() const { return AnchoredPosition() - sizeDelta_ * pivot_; }
glm::vec2 RectTransform::OffsetMax() const { return AnchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_); }

void RectTransform::SetOffsetMin(glm::vec2 value) {
  const glm::vec2 shift = value - OffsetMin();
  Change([&] {
    sizeDelta_ -= shift;
    anchored_ += shift * (glm::vec2(1.0f) - pivot_);
  });
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
  const glm::vec2 shift = value - OffsetMax();
  Change([&] {
    sizeDelta_ += shift;
    anchored_ += shift * pivot_;
  });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  const glm::vec2 parentSize = ParentSize();
  Change([&] { sizeDelta_[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]); });
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
  Change([&] {
    const float anchor = fromEnd ? 1.0f : 0.0f;
    anchorMin_[i] = anchor;
    anchorMax_[i] = anchor;
    sizeDelta_[i] = size;
    anchored_[i] = fromEnd ? -inset - size * (1.0f - pivot_[i]) : inset + size * pivot_[i];
  });
}

void RectTransform::DriveAlongAxis(int axis, float pos, float size, float scale) {
  Change([&] {
    const float anchor = axis == 0 ? 0.0f : 1.0f;
    anchorMin_[axis] = anchor;
    anchorMax_[axis] = anchor;
    sizeDelta_[axis] = size;
    anchored_[axis] = axis == 0 ? pos + size * pivot_[axis] * scale : -pos - size * (1.0f - pivot_[axis]) * scale;
  });
}

Rect RectTransform::GetRect() const {
  const glm::vec2 size = LocalSize();
  return Rect{-pivot_ * size, size};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
  Sync();
  const Rect r = GetRect();
  const glm::mat4 m = GetTransform().LocalToWorldMatrix();
  const glm::vec2 lo = r.Min;
  const glm::vec2 hi = r.Max();
  const glm::vec2 local[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
  std::array<glm::vec3, 4> out{};
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = glm::vec3(m * glm::vec4(local[i], 0.0f, 1.0f));
  return out;
}

Rect RectTransform::GetWorldRect() const {
  const auto corners = GetWorldCorners();
  glm::vec2 lo(corners[0]);
  glm::vec2 hi(corners[0]);
  for (const glm::vec3& c : corners) {
    lo = glm::min(lo, glm::vec2(c));
    hi = glm::max(hi, glm::vec2(c));
  }
  return Rect::FromMinMax(lo, hi);
}

bool RectTransform::ScreenPointToLocal(glm::vec2 screen, glm::vec2& local) const {
  // Screen-space canvases look straight down the z axis, so the rectangle's plane maps to screen x
  // and y through the first two columns of its world matrix; solve that 2x2 system.
  Sync();
  const glm::mat4 m = GetTransform().LocalToWorldMatrix();
  const float a = m[0][0];
  const float b = m[1][0];
  const float c = m[0][1];
  const float d = m[1][1];
  const float det = a * d - b * c;
  if (!std::isfinite(det) || !(std::fabs(det) > 1e-20f)) return false;
  const float x = screen.x - m[3][0];
  const float y = screen.y - m[3][1];
  const glm::vec2 solved((d * x - b * y) / det, (a * y - c * x) / det);
  if (!std::isfinite(solved.x) || !std::isfinite(solved.y)) return false;
  local = solved;
  return true;
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
  glm::vec2 local(0.0f);
  return ScreenPointToLocal(screen, local) && GetRect().Contains(local);
}

Component* RectTransform::CloneOnto(GameObject& target) const {
  Sync();
  RectTransform& copy = Of(target);
  copy.anchorMin_ = anchorMin_;
  copy.anchorMax_ = anchorMax_;
  copy.pivot_ = pivot_;
  copy.sizeDelta_ = sizeDelta_;
  // The copy's Transform already holds the original's local pose; keep the anchored position as
  // the truth so the copy lands at the same anchored place under its own parent.
  copy.anchored_ = anchored_;
  copy.placed_ = glm::vec2(target.GetTransform().LocalPosition());
  copy.synced_ = true;
  copy.Sync();
  return &copy;
}

}  // namespace engine

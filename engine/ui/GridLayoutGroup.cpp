/*
 * Measures and places children in a grid of equal cells. The two Calculate passes turn the child
 * count and the constraint into a wanted width, then a wanted height. SetCellsAlongAxis then sizes
 * the cells on axis 0, and on axis 1 it sizes them again and places them on both axes. The
 * vertical passes read the group's current width, so the horizontal layout has to be applied
 * before them.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

namespace {

/// ceil(a / b) for a >= 0, b >= 1, without overflow.
int DivideRoundingUp(int a, int b) { return a / b + (a % b != 0 ? 1 : 0); }

// Counts beyond the int range become INT_MAX, so the index arithmetic can stay in int.
int CountOf(size_t n) { return n > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n); }

/// Whole cells as an int, saturating (a float beyond the int range must not be converted).
int SaturatingFloor(float value) {
  // Written as a negated comparison so that NaN also gives 1.
  if (!(value >= 1.0f)) return 1;
  // 2147483520 is the largest float below 2^31; the next one up no longer fits an int.
  if (value >= 2147483520.0f) return INT_MAX;
  return static_cast<int>(std::floor(value));
}

}  // namespace

int GridLayoutGroup::CellsThatFit(float length, float padding, float cell, float spacing) {
  const float step = cell + spacing;
  // Cells that take up no room fit without limit; callers must bound the result by the child
  // count.
  if (!(step > 0.0f)) return INT_MAX;
  return SaturatingFloor((length - padding + spacing + 0.001f) / step);
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const int count = CountOf(RectChildren().size());
  int minColumns = 0;
  int preferredColumns = 0;
  if (constraint_ == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = constraintCount_;
  } else if (constraint_ == Constraint::FixedRowCount) {
    // 7 children in 3 fixed rows need 3 columns.
    minColumns = preferredColumns = DivideRoundingUp(count, constraintCount_);
  } else {
    minColumns = 1;
    // Prefers a roughly square grid: 10 children give ceil(3.16) = 4 columns.
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  }
  const float padding = PaddingOnAxis(0);
  const float step = cellSize_.x + spacing_.x;
  // Each column counts a spacing, so the one after the last is taken off: 3 columns of 100 with
  // spacing 10 want 330 - 10 = 320 plus padding. The -1 means no opinion on flexible size.
  SetLayoutInputForAxis(padding + step * static_cast<float>(minColumns) - spacing_.x,
                        padding + step * static_cast<float>(preferredColumns) - spacing_.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int count = CountOf(RectChildren().size());
  int minRows = 0;
  if (constraint_ == Constraint::FixedColumnCount) {
    minRows = DivideRoundingUp(count, constraintCount_);
  } else if (constraint_ == Constraint::FixedRowCount) {
    minRows = constraintCount_;
  } else {
    // The row count follows from the width the group has now, not from its preferred width.
    const float width = GetRectTransform().GetRect().Size.x;
    const int columns = CellsThatFit(width, PaddingOnAxis(0), cellSize_.x, spacing_.x);
    minRows = DivideRoundingUp(count, std::max(columns, 1));
  }
  const float space = PaddingOnAxis(1) + (cellSize_.y + spacing_.y) * static_cast<float>(minRows) - spacing_.y;
  SetLayoutInputForAxis(space, space, -1.0f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const auto children = RectChildren();
  const int count = CountOf(children.size());
  if (axis == 0) {
    // The horizontal pass only sizes the cells; positions need both axes and come in the second.
    for (RectTransform* child : children) {
      child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, cellSize_.x);
    }
    return;
  }
  for (RectTransform* child : children) child->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, cellSize_.y);
  // Without children the upper bounds of the clamps below would be 0, under their lower bound of
  // 1, which std::clamp does not allow.
  if (count == 0) return;

  const glm::vec2 size = GetRectTransform().GetRect().Size;
  int cellsX = 1;
  int cellsY = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    cellsX = constraintCount_;
    if (count > cellsX) cellsY = DivideRoundingUp(count, cellsX);
  } else if (constraint_ == Constraint::FixedRowCount) {
    cellsY = constraintCount_;
    if (count > cellsY) cellsX = DivideRoundingUp(count, cellsY);
  } else {
    cellsX = CellsThatFit(size.x, PaddingOnAxis(0), cellSize_.x, spacing_.x);
    cellsY = CellsThatFit(size.y, PaddingOnAxis(1), cellSize_.y, spacing_.y);
  }

  // Relies on the order of Corner: odd values are the right corners, values from 2 up the lower
  // ones.
  const int cornerX = static_cast<int>(startCorner_) % 2;
  const int cornerY = static_cast<int>(startCorner_) / 2;
  int perLine = 0;
  int usedX = 0;
  int usedY = 0;
  if (startAxis_ == Axis::Horizontal) {
    perLine = cellsX;
    // Only cells in use count for the alignment: 2 children in 5 columns use a block 2 wide and 1
    // high. This also brings an INT_MAX from CellsThatFit down to the child count.
    usedX = std::clamp(cellsX, 1, count);
    usedY = std::clamp(cellsY, 1, DivideRoundingUp(count, perLine));
  } else {
    perLine = cellsY;
    usedY = std::clamp(cellsY, 1, count);
    usedX = std::clamp(cellsX, 1, DivideRoundingUp(count, perLine));
  }
  const glm::vec2 required(static_cast<float>(usedX) * cellSize_.x + static_cast<float>(usedX - 1) * spacing_.x,
                           static_cast<float>(usedY) * cellSize_.y + static_cast<float>(usedY - 1) * spacing_.y);
  const glm::vec2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));

  // Positions are counted from the upper left and then mirrored within the used block. With 3 per
  // row, child 3 gets x = 0, y = 1; from a right corner with 3 columns used, x becomes 2.
  for (int i = 0; i < count; ++i) {
    int x = startAxis_ == Axis::Horizontal ? i % perLine : i / perLine;
    int y = startAxis_ == Axis::Horizontal ? i / perLine : i % perLine;
    if (cornerX == 1) x = usedX - 1 - x;
    if (cornerY == 1) y = usedY - 1 - y;
    RectTransform& child = *children[static_cast<size_t>(i)];
    SetChildAlongAxis(child, 0, start.x + (cellSize_.x + spacing_.x) * static_cast<float>(x), cellSize_.x, 1.0f);
    SetChildAlongAxis(child, 1, start.y + (cellSize_.y + spacing_.y) * static_cast<float>(y), cellSize_.y, 1.0f);
  }
}

Component* GridLayoutGroup::CloneOnto(GameObject& target) const {
  auto* copy = target.AddComponent<GridLayoutGroup>();
  if (copy == nullptr) return nullptr;
  CopyLayoutGroup(*copy);
  // Fields are written directly, without the setters and their SetLayoutDirty calls;
  // constraintCount_ is already at least 1 here.
  copy->cellSize_ = cellSize_;
  copy->spacing_ = spacing_;
  copy->startCorner_ = startCorner_;
  copy->startAxis_ = startAxis_;
  copy->constraint_ = constraint_;
  copy->constraintCount_ = constraintCount_;
  return copy;
}

}  // namespace engine

#pragma once
// Children in a grid of equal cells. Every child is sized to CellSize. Cells fill a row (or a
// column, with StartAxis Vertical) from the start corner; the number of columns (rows) is fixed by
// the constraint or, when Flexible, as many as fit the group's width (height). The block of used
// cells is placed by the child alignment.

#include <glm/vec2.hpp>

#include "engine/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup final : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  /// 100 x 100 until set.
  glm::vec2 CellSize() const { return cellSize_; }
  void SetCellSize(glm::vec2 size) {
    cellSize_ = size;
    SetLayoutDirty();
  }
  glm::vec2 Spacing() const { return spacing_; }
  void SetSpacing(glm::vec2 spacing) {
    spacing_ = spacing;
    SetLayoutDirty();
  }
  Corner StartCorner() const { return startCorner_; }
  void SetStartCorner(Corner corner) {
    startCorner_ = corner;
    SetLayoutDirty();
  }
  Axis StartAxis() const { return startAxis_; }
  void SetStartAxis(Axis axis) {
    startAxis_ = axis;
    SetLayoutDirty();
  }
  Constraint GetConstraint() const { return constraint_; }
  void SetConstraint(Constraint constraint) {
    constraint_ = constraint;
    SetLayoutDirty();
  }
  /// Columns or rows of a fixed constraint; at least 1 (2 until set).
  int ConstraintCount() const { return constraintCount_; }
  void SetConstraintCount(int count) {
    constraintCount_ = count < 1 ? 1 : count;
    SetLayoutDirty();
  }

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
  void SetLayoutVertical() override { SetCellsAlongAxis(1); }

  Component* CloneOnto(GameObject& target) const override;

 private:
  void SetCellsAlongAxis(int axis);
  /// How many cells of `cell` + `spacing` fit `length` after padding; at least 1.
  static int CellsThatFit(float length, float padding, float cell, float spacing);

  glm::vec2 cellSize_{100.0f, 100.0f};
  glm::vec2 spacing_{0.0f};
  Corner startCorner_ = Corner::UpperLeft;
  Axis startAxis_ = Axis::Horizontal;
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 2;
};

}  // namespace engine

// The pawn's offset step slides along obstacles by classifying the face its ray hit in the
// obstacle's local space (a unit box: faces at x = +-0.5, y = +-0.5 within 0.00005). That only
// works when the ray's hit point, normal and collider agree exactly with the transform, so the
// step is written out here as the movement does it and run against Raycast.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "PhysicsTestObjects.h"
#include "engine/math/MathUtil.h"
#include "engine/physics2d/Physics2D.h"
#include "support/CaseName.h"
#include "support/TestWorld.h"

using engine::LayerMask;
using engine::MathUtil;
using engine::Physics2D;
using physics2d_test::Placement;

namespace {

// Compares the squared length, so a vector shorter than 0.00001 counts as zero.
bool IsZero(glm::vec2 v) { return v.x * v.x + v.y * v.y < 1e-10f; }

// Turns a vector by the usual rotation formula with y pointing up: (1, 0) turned by 90 degrees
// becomes (0, 1), and a negative angle turns it clockwise.
glm::vec2 RotatedCounterClockwise(glm::vec2 v, float degrees) {
  const float r = degrees * MathUtil::Deg2Rad;
  return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r)};
}

// The offset step of the pawn's movement: pawn at `position` moving along `moveDir` is offset
// along `direction` by `step`.
glm::vec2 OffsetStep(glm::vec2 position, glm::vec2 moveDir, glm::vec2 direction, float step) {
  const LayerMask moveMask = LayerMask::GetMask("Obstacle");
  // Looks two steps ahead, so the slide starts before contact. From (-1, 0) with step 0.3 the ray
  // reaches 0.6 and meets the face at x = -0.5, which is 0.5 away.
  const engine::RaycastHit2D hit = Physics2D::Raycast(position, direction, 2.0f * step, moveMask);
  if (!hit) return position + direction * step;

  const engine::Transform& obstacle = hit.Collider->GetTransform();
  const glm::vec3 local = obstacle.InverseTransformPoint(glm::vec3(hit.Point, 0.0f));
  constexpr float kOnFace = 0.00005f;
  // Numbers the faces 0 left, 1 right, 2 bottom, 3 top, in the obstacle's own axes. The x faces
  // are tried first, so a hit on a corner counts as left or right. Under a mirrored scale of -2,
  // world x = -1 comes out as local x = 0.5 and so as face 1.
  std::optional<int> face;
  if (local.x >= 0.0f && std::fabs(local.x - 0.5f) <= kOnFace) {
    face = 1;
  } else if (local.x < 0.0f && std::fabs(local.x + 0.5f) <= kOnFace) {
    face = 0;
  } else if (std::fabs(local.y + 0.5f) <= kOnFace) {
    face = 2;
  } else if (std::fabs(local.y - 0.5f) <= kOnFace) {
    face = 3;
  }
  // A hit on neither pair of faces stops the pawn. A circle of radius 1 met from the left gives
  // local (-1, 0), which is 0.5 away from the nearest x face.
  if (!face) return position;

  // Left and right faces run along the obstacle's up axis, the other two along its right axis, so
  // the tangent turns with the obstacle.
  const glm::vec2 tangent = *face <= 1 ? glm::vec2(obstacle.Up()) : glm::vec2(obstacle.Right());
  // The angle is measured from the ray but applied to the walking direction below. The slide
  // therefore follows the face when the two directions agree, and not when the pawn is pushed.
  float angle = MathUtil::SignedAngle(hit.Point - position, tangent);
  // Half a turn more picks the opposite tangent, the one that continues the motion. Moving
  // diagonally down into a left face, the angle to up is 135; 315 turns the move to straight down.
  if (std::fabs(angle) > 90.0f) angle += 180.0f;
  // Pushed right at a left face while walking up, the angle is 90 and (0, 1) turns to (-1, 0),
  // away from the obstacle. A pawn standing still gets a zero slide; the ray below then finds
  // nothing and the result is the unchanged position.
  const glm::vec2 slide = IsZero(moveDir) ? glm::vec2(0.0f) : RotatedCounterClockwise(moveDir, angle);
  // The path is checked for a full step although only three quarters of it are walked. A blocker
  // at y = 0.7 has its lower face at 0.2, within the 0.3 looked ahead.
  if (Physics2D::Raycast(position, slide, step, moveMask)) return position;
  return position + slide * step * 0.75f;
}

struct Obstacle {
  enum class Shape { UnitBox, BigBox, Circle } Kind = Shape::UnitBox;
  Placement Where;
};

// One row of the table: the obstacle, the pawn and its two directions, and where OffsetStep must
// leave it. Blocker has a default, so rows without a second obstacle can leave it out.
struct SlideCase {
  const char* Case;
  Obstacle Target;
  glm::vec2 Pawn;
  glm::vec2 MoveDir;
  glm::vec2 StepDir;  // the move itself, or a push
  float Step;
  glm::vec2 Expected;
  std::optional<Obstacle> Blocker = std::nullopt;
};
// gtest finds this overload by argument type and prints the row's title in failure messages in
// place of its raw bytes.
void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.Case; }

constexpr int kObstacle = 6;
// The diagonals have unit length, so a slide covers exactly 0.75 of the step. These constants must
// stay above the table: variables in one file are initialised in the order they are defined.
const float kDiag = std::sqrt(0.5f);
const glm::vec2 kUpRight(kDiag, kDiag);
const glm::vec2 kDownRight(kDiag, -kDiag);
const glm::vec2 kDownLeft(-kDiag, -kDiag);
glm::vec2 Turned30(glm::vec2 v) { return RotatedCounterClockwise(v, 30.0f); }

// Most expected positions are the pawn's start plus 0.3 * 0.75 = 0.225 along the slide; for
// example, -0.2 + 0.225 = 0.025 in the diagonal row.
const SlideCase kCases[] = {
    {"nothing within twice the step: straight on",
     {.Where = {.Layer = kObstacle}},
     {-3, 0},
     {1, 0},
     {1, 0},
     0.5f,
     {-2.5f, 0}},
    {"straight into the left face: +90, a quarter turn counter-clockwise",
     {.Where = {.Layer = kObstacle}},
     {-1, 0},
     {1, 0},
     {1, 0},
     0.3f,
     {-1, 0.225f}},
    {"straight into the right face: -90, a quarter turn clockwise",
     {.Where = {.Layer = kObstacle}},
     {1, 0},
     {-1, 0},
     {-1, 0},
     0.3f,
     {1, 0.225f}},
    {"straight up into the bottom face", {.Where = {.Layer = kObstacle}}, {0, -1}, {0, 1}, {0, 1}, 0.3f, {0.225f, -1}},
    {"straight down onto the top face", {.Where = {.Layer = kObstacle}}, {0, 1}, {0, -1}, {0, -1}, 0.3f, {0.225f, 1}},
    {"diagonally up into the left face slides up it",
     {.Where = {.Layer = kObstacle}},
     {-0.8f, -0.2f},
     kUpRight,
     kUpRight,
     0.3f,
     {-0.8f, 0.025f}},
    {"diagonally down into the left face slides down it",
     {.Where = {.Layer = kObstacle}},
     {-0.8f, 0.2f},
     kDownRight,
     kDownRight,
     0.3f,
     {-0.8f, -0.025f}},
    // The diagonal row above, seen through a 30 degree turn. (Straight into a turned face the
    // angle comes out a hair over 90 and the rule flips the slide, so that knife edge is avoided.)
    {"rotated obstacle: slides along its own up axis",
     {.Where = {.Position = {2, 1}, .Degrees = 30, .Layer = kObstacle}},
     glm::vec2(2, 1) + Turned30({-0.8f, -0.2f}),
     Turned30(kUpRight),
     Turned30(kUpRight),
     0.3f,
     glm::vec2(2, 1) + Turned30({-0.8f, 0.025f})},
    {"stretched obstacle: its face is still local x = -0.5",
     {.Where = {.Scale = {4, 1}, .Layer = kObstacle}},
     {-2.3f, -0.2f},
     kUpRight,
     kUpRight,
     0.3f,
     {-2.3f, 0.025f}},
    {"tall obstacle hit on top slides along its right axis",
     {.Where = {.Scale = {1, 3}, .Layer = kObstacle}},
     {0.2f, 1.8f},
     kDownLeft,
     kDownLeft,
     0.3f,
     {-0.025f, 1.8f}},
    {"mirrored obstacle keeps its faces",
     {.Where = {.Scale = {-2, 1}, .Layer = kObstacle}},
     {-1.5f, 0},
     {1, 0},
     {1, 0},
     0.3f,
     {-1.5f, 0.225f}},
    {"circular obstacle: no face, no move",
     {.Kind = Obstacle::Shape::Circle, .Where = {.Layer = kObstacle}},
     {-1.5f, 0},
     {1, 0},
     {1, 0},
     0.3f,
     {-1.5f, 0}},
    {"a box that is not of unit size: no face, no move",
     {.Kind = Obstacle::Shape::BigBox, .Where = {.Layer = kObstacle}},
     {-1.5f, 0},
     {1, 0},
     {1, 0},
     0.3f,
     {-1.5f, 0}},
    {"slide blocked by a second obstacle",
     {.Where = {.Layer = kObstacle}},
     {-1, 0},
     {1, 0},
     {1, 0},
     0.3f,
     {-1, 0},
     Obstacle{.Where = {.Position = {-1, 0.7f}, .Layer = kObstacle}}},
    {"pushed while standing still: no slide", {.Where = {.Layer = kObstacle}}, {-1, 0}, {0, 0}, {1, 0}, 0.3f, {-1, 0}},
    {"pushed sideways while walking up: slides from the walking direction",
     {.Where = {.Layer = kObstacle}},
     {-1, 0},
     {0, 1},
     {1, 0},
     0.3f,
     {-1.225f, 0}},
    {"an obstacle on another layer is walked through",
     {.Where = {.Layer = 0}},
     {-1, 0},
     {1, 0},
     {1, 0},
     0.3f,
     {-0.7f, 0}},
    {"a trigger on the obstacle layer still blocks",
     {.Where = {.Layer = kObstacle, .Trigger = true}},
     {-1, 0},
     {1, 0},
     {1, 0},
     0.3f,
     {-1, 0.225f}},
};

// The big box and the circle both put their surface at local distance 1 from the centre, where
// OffsetStep looks for faces at 0.5. That is what makes the "no face" rows work.
void Build(const Obstacle& o, const char* name) {
  switch (o.Kind) {
    case Obstacle::Shape::UnitBox: physics2d_test::MakeBox(name, o.Where); break;
    case Obstacle::Shape::BigBox: physics2d_test::MakeBox(name, o.Where)->SetSize({2, 2}); break;
    case Obstacle::Shape::Circle: physics2d_test::MakeCircle(name, o.Where, 1.0f); break;
  }
}

class ObstacleSlideTest : public testing::TestWithParam<SlideCase> {
 protected:
  qvtest::TestWorld tw;
};

TEST_P(ObstacleSlideTest, OffsetStepAgainstRaycast) {
  const SlideCase& c = GetParam();
  Build(c.Target, "Obstacle");
  // The blocker goes through the same builder, so it lands on the layer named in its own placement
  // and is seen only by rays whose mask includes it.
  if (c.Blocker) Build(*c.Blocker, "Blocker");
  // The pawn's own body sits on the pawn layer, around the ray's origin, and must not count.
  physics2d_test::MakeCircle("Pawn", {.Position = c.Pawn, .Layer = 7, .Trigger = true}, 0.4f);

  const glm::vec2 end = OffsetStep(c.Pawn, c.MoveDir, c.StepDir, c.Step);
  EXPECT_NEAR(end.x, c.Expected.x, 1e-4f);
  EXPECT_NEAR(end.y, c.Expected.y, 1e-4f);
}

// gtest allows only letters, digits and underscores in these names and needs them to be unique, so
// the titles, which hold spaces and punctuation, go through CaseName.
INSTANTIATE_TEST_SUITE_P(Cases, ObstacleSlideTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SlideCase>& param) { return qvtest::CaseName(param.param.Case); });

}  // namespace

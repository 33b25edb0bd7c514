// World poses are kept between reads; every way of changing a transform or its place in the
// hierarchy must show in the world pose of everything below it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

using engine::GameObject;
using engine::Transform;

namespace {

// The world matrix worked out from the local values alone, walking the parents.
glm::mat4 Reference(const GameObject& go) {
  const Transform& t = go.GetTransform();
  // The product applies right to left: scale first, then rotation, then translation. Only local
  // values are read, so a stale world pose cannot leak into the expected result.
  glm::mat4 local = glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation());
  local = glm::scale(local, t.LocalScale());
  return go.Parent() != nullptr ? Reference(*go.Parent()) * local : local;
}

// Multiplies the local rotations and leaves scale out. A rotation could not simply be read off the
// matrix, because a turned child below an unevenly scaled parent is sheared.
glm::quat ReferenceRotation(const GameObject& go) {
  const glm::quat local = go.GetTransform().LocalRotation();
  return go.Parent() != nullptr ? ReferenceRotation(*go.Parent()) * local : local;
}

void ExpectPoseMatches(const GameObject& go) {
  // Adds the object's name to any failure below, since this helper runs for several objects in a
  // row.
  SCOPED_TRACE(go.Name());
  const glm::mat4 want = Reference(go);
  const glm::mat4 got = go.GetTransform().LocalToWorldMatrix();
  for (int c = 0; c < 4; ++c) {
    // glm stores matrices by column, so the first index is the column and want[3] further down is
    // the translation.
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(got[c][r], want[c][r], 1e-4f) << "column " << c << " row " << r;
  }
  const glm::vec3 p = go.GetTransform().Position();
  EXPECT_NEAR(p.x, want[3][0], 1e-4f);
  EXPECT_NEAR(p.y, want[3][1], 1e-4f);
  EXPECT_NEAR(p.z, want[3][2], 1e-4f);
  const glm::quat q = go.GetTransform().Rotation();
  const glm::quat wq = ReferenceRotation(go);
  // q and -q describe the same rotation, so the dot product may be 1 or -1. Comparing components
  // would fail on a mere change of sign.
  EXPECT_NEAR(std::fabs(glm::dot(q, wq)), 1.0f, 1e-4f) << "world rotation";
  // Goes from world to local and back with a point away from the origin, so rotation and scale
  // count too. If the inverse were left over from an earlier pose while the matrix was new, the
  // point would not return to where it began.
  const glm::vec3 back = go.GetTransform().InverseTransformPoint(p + glm::vec3(1, 2, 3));
  const glm::vec3 forth = go.GetTransform().TransformPoint(back);
  EXPECT_NEAR(forth.x, p.x + 1.0f, 1e-3f) << "inverse kept in step with the pose";
  EXPECT_NEAR(forth.y, p.y + 2.0f, 1e-3f);
}

// The first four form one line of descent, root to leaf, and other stands apart. The pointers are
// borrowed from the world and are valid only while it lives.
struct Chain {
  GameObject* root;
  GameObject* middle;
  GameObject* lower;
  GameObject* leaf;
  GameObject* other;  // a second root to move things under
};

struct EditCase {
  // Becomes part of the test's name, so it must be unique and hold only characters GoogleTest
  // accepts there, such as letters and digits.
  const char* label;
  std::function<void(Chain&)> edit;
};

class TransformCacheTest : public testing::TestWithParam<EditCase> {};

// Builds the chain, reads all poses so they are kept, applies one edit, then compares each object
// with the reference again. Every case builds its own world, so edits cannot affect one another.
TEST_P(TransformCacheTest, EveryLevelBelowAChangeFollowsIt) {
  qvtest::TestWorld tw;
  Chain chain{};
  chain.root = GameObject::Create("Root");
  chain.middle = GameObject::Create("Middle", chain.root);
  chain.lower = GameObject::Create("Lower", chain.middle);
  chain.leaf = GameObject::Create("Leaf", chain.lower);
  chain.other = GameObject::Create("Other");
  chain.root->GetTransform().SetLocalPosition({1, 2, 0});
  chain.middle->GetTransform().SetLocalEulerAngles({0, 0, 30});
  chain.middle->GetTransform().SetLocalScale({2, 1, 1});
  chain.lower->GetTransform().SetLocalPosition({0, 3, 0});
  chain.leaf->GetTransform().SetLocalPosition({1, 0, 0});
  chain.other->GetTransform().SetLocalPosition({-5, 0, 0});
  chain.other->GetTransform().SetLocalEulerAngles({0, 0, -90});
  // Read every pose once so that the kept values are the ones the edit has to replace.
  for (GameObject* go : {chain.root, chain.middle, chain.lower, chain.leaf, chain.other}) ExpectPoseMatches(*go);
  // The leaf starts at about (1.232, 5.598, 0): (1, 3) in middle's space is scaled to (2, 3),
  // turned by 30 degrees and moved by root's (1, 2).
  const glm::vec3 leafBefore = chain.leaf->GetTransform().Position();

  GetParam().edit(chain);

  for (GameObject* go : {chain.root, chain.middle, chain.lower, chain.leaf, chain.other}) ExpectPoseMatches(*go);
  const glm::vec3 leafAfter = chain.leaf->GetTransform().Position();
  // Guards the cases themselves: if an edit left the leaf in place, an outdated position could not
  // be told from a fresh one.
  EXPECT_GT(glm::length(leafAfter - leafBefore), 1e-3f) << "every edit here moves the leaf";
}

INSTANTIATE_TEST_SUITE_P(
    Edits, TransformCacheTest,
    testing::Values(
        EditCase{"RootMoved",
                 [](Chain& c) {
                   c.root->GetTransform().SetLocalPosition({4, -1, 0});
                 }},
        EditCase{"RootMovedInWorld",
                 [](Chain& c) {
                   c.root->GetTransform().SetPosition({0, 7, 0});
                 }},
        EditCase{"MiddleTurned",
                 [](Chain& c) {
                   c.middle->GetTransform().SetLocalEulerAngles({0, 0, 75});
                 }},
        EditCase{"MiddleTurnedInWorld", [](Chain& c) { c.middle->GetTransform().SetRotation(glm::quat(1, 0, 0, 0)); }},
        EditCase{"MiddleScaled",
                 [](Chain& c) {
                   // The scale is uneven and applies before middle's turn. The leaf's (1, 3)
                   // becomes (0.5, 9) and ends at about (-3.067, 10.044, 0).
                   c.middle->GetTransform().SetLocalScale({0.5f, 3, 1});
                 }},
        EditCase{"LowerRotatedAboutAnAxis",
                 [](Chain& c) {
                   // Turning below middle's uneven scale gives a sheared world matrix, so the
                   // matrix and the world rotation must each be right on their own.
                   c.lower->GetTransform().Rotate({0, 0, 1}, 40.0f);
                 }},
        EditCase{"LowerTranslated",
                 [](Chain& c) {
                   c.lower->GetTransform().Translate({1, 1, 0});
                 }},
        EditCase{"LowerTurnedToLook",
                 [](Chain& c) {
                   // The target lies off the z = 0 plane, so this turn is not about z alone as in
                   // the other cases.
                   c.lower->GetTransform().LookAt({10, 10, 5});
                 }},
        EditCase{"LeafMovedInWorldUnderParents",
                 [](Chain& c) {
                   // The target is in world space but the transform is described by local values,
                   // so the parents' poses matter. The local position matching (3, 3, 0) is about
                   // (1.116, -3.134, 0).
                   c.leaf->GetTransform().SetPosition({3, 3, 0});
                 }},
        EditCase{"LowerMovedUnderAnotherRootKeepingLocal", [](Chain& c) { c.lower->SetParent(c.other, false); }},
        EditCase{"MiddleMadeARootKeepingLocal", [](Chain& c) { c.middle->SetParent(nullptr, false); }},
        EditCase{"LowerMovedThenTheNewParentMoved",
                 [](Chain& c) {
                   // Keeping the world pose leaves the leaf where it was. The read that follows
                   // stores its pose under the new parent, and moving that parent by (14, 9, 0)
                   // must then replace it.
                   c.lower->SetParent(c.other, true);
                   (void)c.leaf->GetTransform().Position();
                   c.other->GetTransform().SetLocalPosition({9, 9, 0});
                 }},
        EditCase{"OldParentMovedAfterTheChildLeft",
                 [](Chain& c) {
                   c.lower->SetParent(c.other, true);
                   // Root is no longer above lower, so this must not reach the leaf. The scaling
                   // of other below is what moves it.
                   c.root->GetTransform().SetLocalPosition({-3, -3, 0});
                   c.other->GetTransform().SetLocalScale({2, 2, 2});
                 }},
        EditCase{"TwoLevelsChangedBeforeAnyRead",
                 [](Chain& c) {
                   c.root->GetTransform().SetLocalEulerAngles({0, 0, 45});
                   // No pose is read between the two edits, so this one lands on a transform whose
                   // kept pose is already out of date. The leaf must still show both changes.
                   c.lower->GetTransform().SetLocalScale({1, 2, 1});
                 }}),
    [](const testing::TestParamInfo<EditCase>& p) { return std::string(p.param.label); });

TEST(TransformCacheTest, ReparentingKeepingTheWorldPoseKeepsItAtEveryLevel) {
  qvtest::TestWorld tw;
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  a->GetTransform().SetLocalEulerAngles({0, 0, 90});
  a->GetTransform().SetLocalScale({2, 2, 2});
  b->GetTransform().SetLocalPosition({10, 0, 0});
  GameObject* child = GameObject::Create("Child", a);
  GameObject* grandchild = GameObject::Create("Grandchild", child);
  child->GetTransform().SetLocalPosition({1, 0, 0});
  grandchild->GetTransform().SetLocalPosition({0, 1, 0});
  // The child is at (0, 2, 0) and the grandchild at (-2, 2, 0), since a's quarter turn and scale
  // send its local (0, 1, 0) to an offset of (-2, 0, 0).
  const glm::vec3 before = grandchild->GetTransform().Position();

  // The grandchild's local values need no change here. It stays put because the child's local pose
  // is reworked, with its position becoming (-10, 2, 0) under b.
  child->SetParent(b, true);
  const glm::vec3 after = grandchild->GetTransform().Position();
  EXPECT_NEAR(after.x, before.x, 1e-4f);
  EXPECT_NEAR(after.y, before.y, 1e-4f);
  ExpectPoseMatches(*grandchild);

  // Moves b by 10 in x, which takes the grandchild from x = -2 to 8. Moving a afterwards must
  // leave it at 8.
  b->GetTransform().SetLocalPosition({20, 0, 0});
  EXPECT_NEAR(grandchild->GetTransform().Position().x, before.x + 10.0f, 1e-4f) << "follows its new parent";
  a->GetTransform().SetLocalPosition({-50, 0, 0});
  EXPECT_NEAR(grandchild->GetTransform().Position().x, before.x + 10.0f, 1e-4f) << "no longer follows the old one";
}

}  // namespace

/*
 * Checks how canvas groups on nested objects combine into the values that hold for one element,
 * and how a group stores its alpha. The table case builds three nested rects with a group on each,
 * then asks the static functions about the innermost and compares a button there with the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "UiTestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using qvtest::MakeCanvas;
using qvtest::MakeRect;

// Filled by position in the table, so the order of the fields matters. The defaults are a group
// that changes nothing.
struct GroupSpec {
  float Alpha = 1.0f;
  bool Interactable = true;
  bool Blocks = true;
  bool IgnoreParents = false;
  bool Enabled = true;
};

TEST(CanvasGroupTest, EffectiveValuesComeFromTheGroupsInEffectUpTheHierarchy) {
  struct Case {
    const char* What;
    GroupSpec Outer, Middle, Inner;
    float Alpha;
    bool Interactable;
    bool Blocks;
  };
  // Alphas multiply: 0.5 * 0.5 * 0.8 = 0.2. A group that ignores its parents still counts itself,
  // so that row gives 0.5 * 0.5 = 0.25 and leaves out the outer group. Both flags need the consent
  // of each group that counts.
  const Case cases[] = {
      {"no opinions", {}, {}, {}, 1.0f, true, true},
      {"alphas multiply", {0.5f}, {0.5f}, {0.8f}, 0.2f, true, true},
      {"one non-interactable ancestor is enough", {1.0f, false}, {}, {}, 1.0f, false, true},
      {"one non-blocking ancestor is enough", {}, {1.0f, true, false}, {}, 1.0f, true, false},
      {"ignoring parents cuts the walk", {0.5f, false, false}, {0.5f, true, true, true}, {0.5f}, 0.25f, true, true},
      {"a disabled group does not count", {0.1f, false, false, false, false}, {}, {}, 1.0f, true, true},
      {"the element's own group counts", {}, {}, {0.0f, false, true}, 0.0f, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // A world per row, so that no objects or groups carry over.
    qvtest::TestWorld tw;
    GameObject* canvas = MakeCanvas();
    GameObject* outer = MakeRect("Outer", canvas, {100.0f, 100.0f});
    GameObject* middle = MakeRect("Middle", outer, {100.0f, 100.0f});
    GameObject* inner = MakeRect("Inner", middle, {100.0f, 100.0f});
    const std::pair<GameObject*, GroupSpec> specs[] = {{outer, c.Outer}, {middle, c.Middle}, {inner, c.Inner}};
    for (const auto& [go, spec] : specs) {
      auto* group = go->AddComponent<CanvasGroup>();
      group->SetAlpha(spec.Alpha);
      group->SetInteractable(spec.Interactable);
      group->SetBlocksRaycasts(spec.Blocks);
      group->SetIgnoreParentGroups(spec.IgnoreParents);
      group->SetEnabled(spec.Enabled);
    }
    auto* button = inner->AddComponent<Button>();
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*inner), c.Alpha);
    EXPECT_EQ(CanvasGroup::EffectiveInteractable(*inner), c.Interactable);
    EXPECT_EQ(CanvasGroup::EffectiveBlocksRaycasts(*inner), c.Blocks);
    EXPECT_EQ(button->IsInteractable(), c.Interactable) << "a selectable takes input only where its groups allow";
    EXPECT_TRUE(button->Interactable()) << "its own switch is untouched";
  }
}

TEST(CanvasGroupTest, AlphaIsClampedAndNaNIgnored) {
  qvtest::TestWorld tw;
  auto* group = MakeRect("Panel", MakeCanvas(), {10.0f, 10.0f})->AddComponent<CanvasGroup>();
  group->SetAlpha(1.5f);
  EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
  group->SetAlpha(-0.5f);
  EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
  // NaN would pass through a comparison-based clamp unpredictably and spoil each product below it,
  // so the call leaves the 0 set just before.
  group->SetAlpha(std::nanf(""));
  EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
}

}  // namespace
}  // namespace engine

/*
 * Checks that a post-processing profile keeps one effect per type and that effect parameters are
 * held within their limits. The first test adds, finds and removes effects through the profile,
 * and the second drives setters and getters of standalone effects from a table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/render/LensDistortion.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/Vignette.h"

using engine::LensDistortion;
using engine::PostProcessProfile;
using engine::Vignette;

namespace {

TEST(PostProcessProfileTest, HoldsOneEffectOfEachKindFoundByTypeOrName) {
  PostProcessProfile profile;
  Vignette* vignette = profile.AddSettings<Vignette>();
  LensDistortion* lens = profile.AddSettings<LensDistortion>();
  EXPECT_EQ(profile.AddSettings<Vignette>(), vignette) << "a second vignette is the first";
  ASSERT_EQ(profile.Settings().size(), 2u);
  EXPECT_STREQ(profile.Settings()[0]->Name(), "Vignette");
  EXPECT_STREQ(profile.Settings()[1]->Name(), "LensDistortion");

  LensDistortion* found = nullptr;
  EXPECT_TRUE(profile.TryGetSettings(found));
  EXPECT_EQ(found, lens);
  profile.RemoveSettings<Vignette>();
  EXPECT_FALSE(profile.HasSettings<Vignette>());
  EXPECT_EQ(profile.GetSetting<Vignette>(), nullptr);
  // Reads through the pointer obtained before the removal, so taking out one effect must leave the
  // others where they are.
  EXPECT_TRUE(lens->Enabled);
}

TEST(PostProcessProfileTest, ParametersStayWithinTheirBounds) {
  Vignette v;
  LensDistortion l;
  // Set and Get hold references to v and l above, so the rows act on the same two effects and
  // those must outlive the table.
  struct Bound {
    const char* Name;
    std::function<void(float)> Set;
    std::function<float()> Get;
    float Low, High;
  };
  const Bound bounds[] = {
      {"vignette intensity", [&](float x) { v.SetIntensity(x); }, [&] { return v.Intensity(); }, 0.0f, 1.0f},
      {"vignette smoothness", [&](float x) { v.SetSmoothness(x); }, [&] { return v.Smoothness(); }, 0.01f, 1.0f},
      {"vignette roundness", [&](float x) { v.SetRoundness(x); }, [&] { return v.Roundness(); }, 0.0f, 1.0f},
      {"lens intensity", [&](float x) { l.SetIntensity(x); }, [&] { return l.Intensity(); }, -100.0f, 100.0f},
      {"lens x", [&](float x) { l.SetIntensityX(x); }, [&] { return l.IntensityX(); }, 0.0f, 1.0f},
      {"lens centre y", [&](float x) { l.SetCenterY(x); }, [&] { return l.CenterY(); }, -1.0f, 1.0f},
      {"lens scale", [&](float x) { l.SetScale(x); }, [&] { return l.Scale(); }, 0.01f, 5.0f},
  };
  for (const Bound& b : bounds) {
    SCOPED_TRACE(b.Name);
    b.Set(b.High + 1000.0f);
    EXPECT_FLOAT_EQ(b.Get(), b.High);
    b.Set(b.Low - 1000.0f);
    EXPECT_FLOAT_EQ(b.Get(), b.Low);
    // Just off the middle of the range, so it equals neither bound. For lens intensity it is
    // 0.001, for lens scale 2.506.
    const float inside = (b.Low + b.High) * 0.5f + 0.001f;
    b.Set(inside);
    EXPECT_FLOAT_EQ(b.Get(), inside);
    // NaN compares false with both bounds, so a plain range check would let it through. The setter
    // has to keep the value set just before.
    b.Set(std::nanf(""));
    EXPECT_FLOAT_EQ(b.Get(), inside) << "NaN is ignored";
  }
}

}  // namespace

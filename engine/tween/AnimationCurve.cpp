/*
 * Keeps a list of keys and interpolates between them with cubic Hermite segments. Each way of
 * adding keys leaves their times finite and strictly increasing, and Evaluate depends on that for
 * its binary search and for dividing by the gap between two keys. The factories only choose
 * tangents and hand over to the constructor, as does JSON reading, so loaded keys are put in order
 * the same way.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.Time < b.Time; }

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  // Non-finite times go first because a NaN would break the ordering the sort needs. The sort must
  // be stable so that, among equal times, unique keeps the key given first: times 2, 0, 2 become 0
  // and the earlier 2.
  std::erase_if(keys, [](const Keyframe& k) { return !std::isfinite(k.Time); });
  std::stable_sort(keys.begin(), keys.end(), EarlierKey);
  keys.erase(
      std::unique(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.Time == b.Time; }),
      keys.end());
  keys_ = std::move(keys);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // With equal times there is no slope to compute; the constructor then keeps just the first key,
  // so the curve is v0 throughout.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

int AnimationCurve::AddKey(const Keyframe& key) {
  if (!std::isfinite(key.Time)) return -1;
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierKey);
  if (at != keys_.end() && at->Time == key.Time) return -1;
  // Taken before the insertion, which may reallocate and invalidate the iterator.
  const auto index = std::distance(keys_.begin(), at);
  keys_.insert(at, key);
  return static_cast<int>(index);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  // A single-key curve returns here or on the next line, so the search below has at least two
  // keys.
  if (std::isnan(time) || time <= keys_.front().Time) return keys_.front().Value;
  if (time >= keys_.back().Time) return keys_.back().Value;

  // The first key later than `time`; the clamps above guarantee one before it.
  const auto next =
      std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.Time; });
  const Keyframe& k0 = *std::prev(next);
  const Keyframe& k1 = *next;
  // One infinite tangent on either side is enough to hold k0's value; the jump comes exactly at
  // k1's time, which belongs to the next segment or the end clamp.
  if (!std::isfinite(k0.OutTangent) || !std::isfinite(k1.InTangent)) return k0.Value;

  const double dt = static_cast<double>(k1.Time) - static_cast<double>(k0.Time);
  const double s = (static_cast<double>(time) - static_cast<double>(k0.Time)) / dt;
  const double s2 = s * s;
  const double s3 = s2 * s;
  const double h00 = 2.0 * s3 - 3.0 * s2 + 1.0;
  const double h10 = s3 - 2.0 * s2 + s;
  const double h01 = -2.0 * s3 + 3.0 * s2;
  const double h11 = s3 - s2;
  // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt. For
  // Linear(0, 0, 2, 10) at time 0.5, s is 0.25 and the terms 1.40625 + 1.5625 - 0.46875 add up to
  // 2.5.
  return static_cast<float>(h00 * static_cast<double>(k0.Value) + h10 * dt * static_cast<double>(k0.OutTangent) +
                            h01 * static_cast<double>(k1.Value) + h11 * dt * static_cast<double>(k1.InTangent));
}

bool operator==(const Keyframe& a, const Keyframe& b) {
  // Exact comparison without tolerance; a key holding a NaN is unequal even to itself.
  return a.Time == b.Time && a.Value == b.Value && a.InTangent == b.InTangent && a.OutTangent == b.OutTangent;
}

bool operator==(const AnimationCurve& a, const AnimationCurve& b) { return a.keys_ == b.keys_; }

Json JsonCodec<AnimationCurve>::Write(const AnimationCurve& curve) {
  Json object = Json::object();
  object["Keys"] = JsonCodec<std::vector<Keyframe>>::Write(curve.Keys());
  return object;
}

bool JsonCodec<AnimationCurve>::Read(const Json& json, AnimationCurve& out, JsonReadContext& context) {
  if (!json.is_object()) {
    context.Invalid(JsonReadContext::Expected("an object", json));
    return false;
  }
  // A missing or unusable key list leaves the curve as it was, like any other lenient field.
  std::vector<Keyframe> keys = out.Keys();
  JsonFieldReader reader(json, context);
  reader("Keys", keys);
  reader.ReportUnknown();
  out = AnimationCurve(std::move(keys));
  return true;
}

}  // namespace engine

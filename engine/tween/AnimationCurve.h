#pragma once
// A keyframed curve: values at key times joined by cubic Hermite segments shaped by each key's
// tangents. Tweens use one as an ease (see Tween::SetEase), content files store them as JSON.

#include <vector>

#include "engine/json/JsonRecord.h"

namespace engine {

/// One key: at `Time` the curve is `Value`; `InTangent` is the slope arriving from the previous
/// key, `OutTangent` the slope leaving toward the next. An infinite tangent holds the value
/// constant over that segment (a step).
struct Keyframe {
  float Time = 0.0f;
  float Value = 0.0f;
  float InTangent = 0.0f;
  float OutTangent = 0.0f;

  template <class V>
  void Fields(V& v) {
    v("Time", Time);
    v("Value", Value);
    v("InTangent", InTangent);
    v("OutTangent", OutTangent);
  }
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  /// Keys are sorted by time; of keys with equal times only the first is kept, and keys with a
  /// time that is not finite are dropped.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  /// A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  /// Flat at both ends: slow in, slow out.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);

  /// Inserts a key in time order; returns its index, or -1 when a key already has that time or
  /// the time is not finite.
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
  void Clear() { keys_.clear(); }

  const std::vector<Keyframe>& Keys() const { return keys_; }
  size_t Length() const { return keys_.size(); }
  bool Empty() const { return keys_.empty(); }
  /// Times of the first and last keys (0 for an empty curve).
  float StartTime() const { return keys_.empty() ? 0.0f : keys_.front().Time; }
  float EndTime() const { return keys_.empty() ? 0.0f : keys_.back().Time; }

  /// The value at `time`: the Hermite segment between the keys around it, the first or last key's
  /// value outside the keys (clamped), 0 for an empty curve. NaN reads as the start.
  float Evaluate(float time) const;

  friend bool operator==(const AnimationCurve& a, const AnimationCurve& b);

 private:
  std::vector<Keyframe> keys_;
};

bool operator==(const Keyframe& a, const Keyframe& b);

/// Written as {"Keys": [{"Time", "Value", "InTangent", "OutTangent"}, ...]}; read leniently, the
/// keys then put in order as the constructor does.
template <>
struct JsonCodec<AnimationCurve> {
  static Json Write(const AnimationCurve& curve);
  static bool Read(const Json& json, AnimationCurve& out, JsonReadContext& context);
};

}  // namespace engine

#pragma once
// Position, rotation and scale of a scene object relative to its parent.
// World x points right, y up, z forward; rotations are unit quaternions.
//
// The world pose (matrix, rotation, lossy scale) is kept and recomputed only after a change:
// every write to a transform, and every re-parenting, marks it and its descendants stale, so
// reading a world position of something that did not move costs nothing. A stale transform's
// descendants are all stale too, which keeps marking cheap (it stops at a subtree already marked).
// Observers (the physics scene, say) hear once when a clean transform becomes stale.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace engine {

class GameObject;
class Transform;

/// Told when a transform's world pose goes stale after it was last read (at most once until the
/// pose is read again).
class TransformObserver {
 public:
  virtual void TransformChanged(Transform& transform) = 0;

 protected:
  ~TransformObserver() = default;
};

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& Owner() const { return owner_; }

  const glm::vec3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkChanged();
  }
  const glm::quat& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q);
  const glm::vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkChanged();
  }
  /// Euler angles in degrees, applied z, then x, then y.
  glm::vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 Position() const;
  void SetPosition(const glm::vec3& world);
  glm::quat Rotation() const;
  void SetRotation(const glm::quat& world);
  glm::vec3 EulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  /// The product of the scales up the hierarchy (exact only without skew).
  glm::vec3 LossyScale() const;

  glm::vec3 Right() const;
  glm::vec3 Up() const;
  glm::vec3 Forward() const;

  glm::mat4 LocalMatrix() const;
  glm::mat4 LocalToWorldMatrix() const;
  glm::mat4 WorldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

  void Translate(const glm::vec3& worldDelta) { SetPosition(Position() + worldDelta); }
  /// Turns about the world axis by the given degrees.
  void Rotate(const glm::vec3& axis, float degrees);
  /// Turns so that forward points at `target`.
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  /// Marks the world pose of this transform and its descendants stale. Every setter calls it;
  /// so does re-parenting.
  void MarkChanged();
  /// True until the world pose is next read after a change.
  bool WorldPoseStale() const { return stale_; }
  void AddObserver(TransformObserver* observer);
  void RemoveObserver(TransformObserver* observer);

 private:
  void Refresh() const {
    if (stale_) Recompute();
  }
  void Recompute() const;

  GameObject& owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  // The world pose as last computed; valid while not stale.
  mutable glm::mat4 world_{1.0f};
  mutable glm::mat4 worldInverse_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 lossyScale_{1.0f};
  mutable bool stale_ = true;
  mutable bool inverseStale_ = true;
  std::vector<TransformObserver*> observers_;
};

}  // namespace engine

#pragma once
// Base of everything that lives in the scene graph, and the weak handle that refers to it.
//
// Every object owns a small shared life token. A `Ref<T>` keeps the token, never the object, so
// a handle outliving its target reads as absent instead of dangling. The token is cleared when the
// object is really destroyed (at the end of the frame for `Destroy`, at once for `DestroyImmediate`).

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
struct LifeToken {
  Object* Target = nullptr;
};
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// Unique per process, never reused.
  uint64_t InstanceId() const { return id_; }
  /// True once a destroy was requested, even before the end-of-frame sweep.
  bool IsDestroyRequested() const { return destroyRequested_; }
  /// The name used in log lines.
  virtual std::string DebugName() const = 0;

  const std::shared_ptr<detail::LifeToken>& LifeToken() const { return life_; }

 protected:
  /// Clears the life token: every Ref to this object reads absent from now on.
  void Expire() { life_->Target = nullptr; }
  void MarkDestroyRequested() { destroyRequested_ = true; }

 private:
  friend class World;
  std::shared_ptr<detail::LifeToken> life_;
  uint64_t id_;
  bool destroyRequested_ = false;
};

/// A weak, typed handle to a scene object or component. Tests false once the target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target != nullptr) token_ = static_cast<const Object*>(target)->LifeToken();
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : token_(other.Token()), ptr_(other.Get()) {}

  /// The target, or null when it is absent or destroyed.
  T* Get() const { return (token_ && token_->Target != nullptr) ? ptr_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }

  /// A handle of another type to the same target when it is one; absent otherwise.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }

  void Reset() {
    token_.reset();
    ptr_ = nullptr;
  }
  const std::shared_ptr<detail::LifeToken>& Token() const { return token_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  std::shared_ptr<detail::LifeToken> token_;
  T* ptr_ = nullptr;
};

}  // namespace engine

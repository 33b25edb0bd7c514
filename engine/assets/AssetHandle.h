#pragma once
// The handle of one asynchronous load or instantiation. Copies share one state, so any copy sees
// the completion and a release through one copy releases them all. The state is owned by the
// handles (and by the registry while the request is pending), never by a scene object or by the
// world: a handle kept in a component stays safe to read after the world or the instance is gone.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class AssetRegistry;
class GameObject;

enum class AssetStatus { None, Loading, Succeeded, Failed };

const char* AssetStatusName(AssetStatus status);

namespace detail {

/// What every copy of one handle shares. Written only by the registry.
struct AssetRequest {
  using Callback = std::function<void(const std::shared_ptr<AssetRequest>&)>;
  struct Subscriber {
    Callback Fn;
    std::weak_ptr<LifeToken> Owner;
    bool HasOwner = false;
  };

  uint64_t Id = 0;
  std::string Address;
  std::type_index Type = typeid(void);
  bool IsInstance = false;
  AssetStatus Status = AssetStatus::Loading;
  std::string Error;
  std::shared_ptr<const void> Value;
  Ref<GameObject> Instance;
  /// True while this request counts as one reference on its cache entry.
  bool HoldsReference = false;
  std::weak_ptr<AssetRegistry> Registry;
  std::vector<Subscriber> Subscribers;
};

/// Adds a completion callback: kept until completion while loading, queued for the registry's
/// next pump when already finished, dropped when released. `owner` (may be null) ends it early.
void Subscribe(const std::shared_ptr<AssetRequest>& request, AssetRequest::Callback fn, const Object* owner);

const std::string& EmptyText();

}  // namespace detail

/// `T` is the asset type (std::string for text, Sprite, Template, a configuration record), or
/// GameObject for an instantiation, whose result is the instance root.
template <class T>
class AssetHandle {
 public:
  using ResultType = std::conditional_t<std::is_same_v<T, GameObject>, GameObject*, const T*>;
  using Callback = std::function<void(const AssetHandle&)>;

  /// An empty handle: status None, done, no result.
  AssetHandle() = default;

  /// False only for a default-constructed handle; a released handle stays valid with status None.
  bool IsValid() const { return request_ != nullptr; }
  /// None for an empty or released handle. A request still pending when its world ends reads
  /// Failed.
  AssetStatus Status() const { return request_ ? request_->Status : AssetStatus::None; }
  /// Anything but Loading: an empty or released handle has nothing left to wait for, so a routine
  /// awaiting it goes on.
  bool IsDone() const { return Status() != AssetStatus::Loading; }
  bool Succeeded() const { return Status() == AssetStatus::Succeeded; }
  bool Failed() const { return Status() == AssetStatus::Failed; }
  /// Why it failed; empty otherwise.
  const std::string& Error() const { return request_ ? request_->Error : detail::EmptyText(); }
  const std::string& Address() const { return request_ ? request_->Address : detail::EmptyText(); }

  /// The asset once succeeded, valid until the handle is released; null before, on failure and
  /// after release. For an instance: null too once the object is destroyed by anyone.
  ResultType Result() const {
    const detail::AssetRequest* request = request_.get();
    if (request == nullptr || request->Status != AssetStatus::Succeeded) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      return request->Instance.Get();
    } else {
      return static_cast<const T*>(request->Value.get());
    }
  }
  /// Shared ownership of a loaded asset, for a holder that must outlive the handle's release.
  std::shared_ptr<const T> Shared() const requires(!std::is_same_v<T, GameObject>) {
    if (Result() == nullptr) return nullptr;
    return std::static_pointer_cast<const T>(request_->Value);
  }

  /// Called once at completion, in the registry's Assets phase, never inside this call: a handle
  /// that has already finished calls back in the next frame's Assets phase. Releasing the handle
  /// first cancels the call.
  void OnCompleted(Callback fn) { Subscribe(std::move(fn), nullptr); }
  /// As above, skipped if `owner` has been destroyed by then.
  void OnCompleted(const Object* owner, Callback fn) { Subscribe(std::move(fn), owner); }

  friend bool operator==(const AssetHandle& a, const AssetHandle& b) { return a.request_ == b.request_; }

 private:
  friend class AssetRegistry;
  explicit AssetHandle(std::shared_ptr<detail::AssetRequest> request) : request_(std::move(request)) {}

  void Subscribe(Callback fn, const Object* owner) {
    if (!request_ || !fn) return;
    detail::Subscribe(
        request_,
        [fn = std::move(fn)](const std::shared_ptr<detail::AssetRequest>& request) { fn(AssetHandle(request)); },
        owner);
  }

  std::shared_ptr<detail::AssetRequest> request_;
};

}  // namespace engine

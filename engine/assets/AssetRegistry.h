#pragma once
// Everything the game loads by address: templates (C++ builders), configuration records read from
// JSON, text files and sprites. One registry per world, made on first use; a new world starts
// with an empty one. See engine/assets/README.md for addresses, the record contract, latency and
// failure controls and the release rules.
//
// Every load and instantiation is asynchronous: the call returns a Loading handle, and the request
// completes in the Assets phase of a later frame (at the earliest the next one), where callbacks
// run in request order. Routines can `co_await` a handle; they resume in the frame it completes.

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/assets/AssetHandle.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Template.h"
#include "engine/core/Object.h"

namespace engine {

class World;
class GameObject;

/// A configuration record: default-constructible, with a static reader that fills `out` (which
/// starts at the defaults) from the file's JSON. The reader returns false with `error` naming the
/// field ("field 'Speed': expected a number") to fail the load. It may throw a JSON exception; the
/// registry reports it as a failed load.
template <class T>
concept ConfigRecord = std::default_initializable<T> &&
    requires(const nlohmann::ordered_json& json, T& out, std::string& error) {
  { T::FromJson(json, out, error) } -> std::convertible_to<bool>;
};

/// How long a load of an address takes. Both parts must pass: at least `Frames` frames (fewer than
/// one counts as one) and `Seconds` of unscaled time, so a paused game still loads.
struct AssetLatency {
  int Frames = 0;
  float Seconds = 0.0f;
};

class AssetRegistry : public std::enable_shared_from_this<AssetRegistry> {
 public:
  /// The registry of `world`, made (and hooked into its Assets phase) on first use; it ends with
  /// the world.
  static AssetRegistry& Of(World& world);
  /// The registry of the current world.
  static AssetRegistry& Current();

  ~AssetRegistry();
  AssetRegistry(const AssetRegistry&) = delete;
  AssetRegistry& operator=(const AssetRegistry&) = delete;

  World& GetWorld() const { return world_; }

  // --- where files are
  /// The folder file addresses are resolved under ("assets" relative to the working directory
  /// until set).
  void SetRoot(std::filesystem::path root);
  const std::filesystem::path& Root() const { return root_; }
  /// Makes `address` name the file at `relativePath` under the root (an absolute path is taken as
  /// it is), before any other rule.
  void MapAddress(std::string address, std::filesystem::path relativePath);

  // --- templates
  /// Registers (or replaces) the builder for `address`.
  void RegisterTemplate(std::string address, Template::Builder builder);
  bool HasTemplate(std::string_view address) const;

  // --- loads
  /// Starts loading the asset of type T at `address`: std::string (a text file's bytes), Sprite,
  /// Template, or a ConfigRecord (a JSON file read by T::FromJson). One copy per (address, T) is
  /// cached and shared by every handle until the last of them is released. A load that fails
  /// (unknown address, unreadable or invalid file, forced failure) logs an error naming the
  /// address and the path, and its handle reads Failed with a null Result.
  template <class T>
  AssetHandle<T> LoadAsync(std::string_view address);
  /// LoadAsync for configuration records, named so at the call site.
  template <ConfigRecord T>
  AssetHandle<T> LoadConfig(std::string_view address) {
    return LoadAsync<T>(address);
  }

  /// Instantiates the template at `address` on a later frame: a root named after it, under
  /// `parent` (a scene root when null), then the builder. With `worldPositionStays` the pose the
  /// builder gives the root is its world pose, otherwise its pose relative to `parent`.
  /// Fails if `parent` is destroyed before then.
  AssetHandle<GameObject> InstantiateAsync(std::string_view address, GameObject* parent = nullptr,
                                           bool worldPositionStays = false);
  /// As above, with the root placed at this world position and rotation before anything wakes.
  AssetHandle<GameObject> InstantiateAsync(std::string_view address, const glm::vec3& position,
                                           const glm::quat& rotation, GameObject* parent = nullptr);
  /// Instantiates at once, for builders composing other templates and for templates already
  /// loaded; latency and forced failures do not apply. Null (and an error logged) for an unknown
  /// address. The object counts as the registry's instance.
  GameObject* Instantiate(std::string_view address, GameObject* parent = nullptr, bool worldPositionStays = false);
  GameObject* Instantiate(const Template& tpl, GameObject* parent = nullptr, bool worldPositionStays = false);

  // --- release
  /// Releases through any copy of a handle: a load drops its reference (the cached asset goes
  /// with the last one), an instantiation destroys its instance at the end of the frame, a pending
  /// request is cancelled with its callbacks. The handle then reads None. Returns false (and
  /// warns) for an empty handle, one already released, or one from another world's registry;
  /// false, quietly, once the handle's world has ended (nothing is held for it any more).
  template <class T>
  bool Release(const AssetHandle<T>& handle) {
    return ReleaseRequest(handle.request_);
  }
  /// Destroys an instance the registry made (at the end of the frame). An object it did not make
  /// is left alone, reported with a warning, and false is returned.
  bool ReleaseInstance(GameObject* instance);
  /// True for a live, unreleased instance root made by this registry.
  bool IsInstance(const GameObject* object) const;

  // --- controls for tests and scripted runs (per address, whatever the asset type)
  /// Latency stands for reading: a load of an asset already in the cache completes on the next
  /// frame whatever is set. Instantiations always wait for it.
  void SetLatency(std::string_view address, AssetLatency latency);
  void ClearLatency(std::string_view address);
  /// The latency of addresses without their own; none (the next frame) until set.
  void SetDefaultLatency(AssetLatency latency);
  /// Every request of `address` that completes from now on fails, after its latency, with
  /// `reason` in its error. Cached copies are kept for when the failure is cleared.
  void ForceFailure(std::string_view address, std::string reason = {});
  void ClearFailure(std::string_view address);

  // --- counters
  /// Load references not yet released (pending or succeeded).
  size_t LiveHandleCount() const { return liveHandles_; }
  /// Assets held in the cache (including ones still loading).
  size_t CachedAssetCount() const { return cache_.size(); }
  /// Instances the registry made that are alive and not released.
  size_t LiveInstanceCount() const;
  /// Requests not yet completed.
  size_t PendingCount() const { return pending_.size(); }

 private:
  friend void detail::Subscribe(const std::shared_ptr<detail::AssetRequest>&, detail::AssetRequest::Callback,
                                const Object*);

  enum class AssetKind { Text, Sprite, Config, Template };
  using ConfigReader = std::shared_ptr<const void> (*)(const nlohmann::ordered_json&, std::string&);

  struct Pending {
    std::shared_ptr<detail::AssetRequest> Request;
    AssetKind Kind = AssetKind::Text;
    ConfigReader Reader = nullptr;
    uint64_t DueFrame = 0;
    double DueTime = 0.0;
    bool Done = false;
    bool HasParent = false;
    Ref<GameObject> Parent;
    bool WorldPositionStays = false;
    bool HasPose = false;
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  struct CacheEntry {
    std::shared_ptr<const void> Value;
    size_t References = 0;
  };
  struct LateCallback {
    std::shared_ptr<detail::AssetRequest> Request;
    detail::AssetRequest::Subscriber Subscriber;
  };
  struct InstanceRecord {
    Ref<GameObject> Object;
    std::weak_ptr<detail::AssetRequest> Request;
  };
  using CacheKey = std::pair<std::string, std::type_index>;

  struct Token {};

 public:
  /// Made only through Of.
  AssetRegistry(Token, World& world);

 private:
  template <ConfigRecord T>
  static std::shared_ptr<const void> ReadConfigRecord(const nlohmann::ordered_json& json, std::string& error) {
    auto record = std::make_shared<T>();
    if (!static_cast<bool>(T::FromJson(json, *record, error))) return nullptr;
    return record;
  }

  std::shared_ptr<detail::AssetRequest> RequestLoad(std::string_view address, std::type_index type, AssetKind kind,
                                                    ConfigReader reader);
  std::shared_ptr<Pending> MakePending(std::string_view address, std::type_index type, bool instance);
  bool ReleaseRequest(const std::shared_ptr<detail::AssetRequest>& request);
  void QueueLateCallback(const std::shared_ptr<detail::AssetRequest>& request, detail::AssetRequest::Subscriber sub);

  void Pump();
  void Complete(Pending& op);
  void CompleteLoad(Pending& op);
  void CompleteInstance(Pending& op);
  void Fail(detail::AssetRequest& request, std::string error);
  void DropReference(detail::AssetRequest& request);
  void RunSubscribers(const std::shared_ptr<detail::AssetRequest>& request);
  void RunSubscriber(const std::shared_ptr<detail::AssetRequest>& request, const detail::AssetRequest::Subscriber& s);

  std::shared_ptr<const void> ReadAsset(const Pending& op, std::string& error) const;
  bool Resolve(const std::string& address, AssetKind kind, std::filesystem::path& path, std::string& error) const;
  GameObject* Build(const Template& tpl, GameObject* parent, bool worldPositionStays, const Pending* pose,
                    std::string& error);
  AssetLatency LatencyOf(const std::string& address) const;
  void PruneInstances();

  World& world_;
  std::filesystem::path root_ = "assets";
  std::map<std::string, std::filesystem::path, std::less<>> mapped_;
  std::map<std::string, Template, std::less<>> templates_;
  std::map<CacheKey, CacheEntry> cache_;
  std::vector<std::shared_ptr<Pending>> pending_;
  std::vector<LateCallback> late_;
  std::vector<InstanceRecord> instances_;
  std::map<std::string, AssetLatency, std::less<>> latency_;
  AssetLatency defaultLatency_;
  std::map<std::string, std::string, std::less<>> failures_;
  size_t liveHandles_ = 0;
  uint64_t nextRequestId_ = 1;
};

template <class T>
AssetHandle<T> AssetRegistry::LoadAsync(std::string_view address) {
  static_assert(!std::is_same_v<T, GameObject>, "objects are made with InstantiateAsync, not loaded");
  if constexpr (std::is_same_v<T, std::string>) {
    return AssetHandle<T>(RequestLoad(address, typeid(T), AssetKind::Text, nullptr));
  } else if constexpr (std::is_same_v<T, Sprite>) {
    return AssetHandle<T>(RequestLoad(address, typeid(T), AssetKind::Sprite, nullptr));
  } else if constexpr (std::is_same_v<T, Template>) {
    return AssetHandle<T>(RequestLoad(address, typeid(T), AssetKind::Template, nullptr));
  } else {
    static_assert(ConfigRecord<T>, "LoadAsync<T>: T must be std::string, Sprite, Template or a ConfigRecord");
    return AssetHandle<T>(RequestLoad(address, typeid(T), AssetKind::Config, &ReadConfigRecord<T>));
  }
}

}  // namespace engine

/*
 * Turns asset and instantiation requests into handles that complete later, and tracks what those
 * handles still hold. A request becomes a Pending record with a due frame and time; Pump completes
 * due records through CompleteLoad or CompleteInstance, then runs their subscribers. Loads share
 * one cache entry for each address and type, counted by references, while instances are kept as
 * records that prune themselves once the object is gone. Failure and release both go through
 * DropReference, which a flag on the request keeps from counting twice.
 */
#include "engine/assets/AssetRegistry.h"

// Notes on the design.
//
// Ownership. The world owns its registry through the Assets-phase system that pumps it, so the
// registry ends with the world and a new world finds none. Handles never own the registry (they
// hold a weak reference), and the registry never owns a scene object (instances are Ref handles):
// whichever of world, instance, component and handle goes first, nothing is left pointing at it.
//
// Timing. A request is due at a frame number and, optionally, an unscaled time, both fixed when it
// is made; the pump completes due requests in the order they were made. Due frames are always
// after the frame of the request, so no request can complete inside the call that made it, nor in
// the pump that is running when a callback makes it.
//
// Reading. Files are read when a request completes, not when it is made, so the load behaves as a
// real asynchronous read would: what is on disk at completion is what is loaded.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <fstream>
#include <ios>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/FileRead.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// As the routine scheduler: float frame steps rarely add up exactly.
constexpr double kTimeEpsilon = 1e-5;
// Records are walked by hand-written readers; a hostile file must not be able to exhaust the stack.
constexpr int kMaxJsonDepth = 256;

// The map holds plain pointers keyed by the world's address. The registry's destructor has to
// erase its own entry, or a later world placed at the same address would be handed a dead
// registry.
std::unordered_map<const World*, AssetRegistry*>& Registries() {
  // Never freed: a world may end during static destruction, after a local static map is gone.
  static auto* registries = new std::unordered_map<const World*, AssetRegistry*>();
  return *registries;
}

// Assets are ours and small: a folder, FIFO or device in their place, or a file of absurd size, is
// refused by the checked reader, never read into memory or waited on.
bool ReadFile(const fs::path& path, std::string& out, std::string& why, size_t prefix = std::string::npos) {
  // A `prefix` of npos asks for the whole file, up to kMaxConfigFileBytes; any other value reads
  // only that many leading bytes.
  FileReadResult read =
      prefix != std::string::npos ? ReadRegularFilePrefix(path, prefix) : ReadRegularFile(path, kMaxConfigFileBytes);
  if (!read.Ok()) {
    // ReadAsset puts this text after the word "it" in its error messages, so it has to read as the
    // rest of a sentence.
    why = read.Error;
    return false;
  }
  out = std::move(read.Bytes);
  return true;
}

// Joining root_ with an absolute path would drop root_ altogether, hence the first test. The
// second compares whole path components: "a..b" passes, while "ui/../icon" is refused even though
// it would end up inside the root.
bool LeavesRoot(const fs::path& relative) {
  if (relative.has_root_name() || relative.has_root_directory()) return true;
  return std::any_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; });
}

// The casts matter because std::tolower is undefined for negative values, which a plain char can
// hold for non-ASCII bytes.
bool SameExtension(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// "ui/Panel" gives "Panel", an address without a slash is returned whole, and one ending in a
// slash gives an empty string.
std::string LastSegment(std::string_view address) {
  const size_t slash = address.rfind('/');
  return std::string(slash == std::string_view::npos ? address : address.substr(slash + 1));
}

// The finite test is needed besides the sign test: NaN is not below zero and would pass it, and an
// infinite delay would never come due. Frames may be stored as 0 here; MakePending raises it to 1.
AssetLatency Sanitised(AssetLatency latency) {
  latency.Frames = std::max(latency.Frames, 0);
  if (!std::isfinite(latency.Seconds) || latency.Seconds < 0.0f) latency.Seconds = 0.0f;
  return latency;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

// ---------------------------------------------------------------- life

AssetRegistry& AssetRegistry::Of(World& world) {
  auto& registries = Registries();
  if (auto it = registries.find(&world); it != registries.end()) return *it->second;
  // It has to be owned by a shared_ptr from the start, because MakePending stores weak_from_this()
  // in each request and that is empty for an object no shared_ptr owns.
  auto registry = std::make_shared<AssetRegistry>(Token{}, world);
  registries[&world] = registry.get();
  // The captured copy is the owning reference. It keeps the registry alive after the local goes
  // out of scope, so the returned reference stays good until the world drops this system.
  world.AddSystem(FramePhase::Assets, [registry] { registry->Pump(); });
  return *registry;
}

AssetRegistry& AssetRegistry::Current() { return Of(World::Current()); }

AssetRegistry::AssetRegistry(Token, World& world) : world_(world) {}

AssetRegistry::~AssetRegistry() {
  // The world is being torn down around us: touch nothing of it, only settle the handles that
  // are still waiting so that a routine or a component polling them sees an end.
  for (const auto& op : pending_) {
    detail::AssetRequest& request = *op->Request;
    if (request.Status == AssetStatus::Loading) {
      request.Status = AssetStatus::Failed;
      request.Error = Quoted(request.Address) + " was still loading when its world ended";
    }
    // Waiting callbacks are dropped without being called. Requests that have already finished are
    // not visited: each holds its own share of the loaded value, so its handle can still be read.
    request.Subscribers.clear();
    request.HoldsReference = false;
  }
  auto& registries = Registries();
  // The pointer comparison makes sure that only this registry's own entry is removed.
  if (auto it = registries.find(&world_); it != registries.end() && it->second == this) registries.erase(it);
}

// ---------------------------------------------------------------- configuration

void AssetRegistry::SetRoot(std::filesystem::path root) { root_ = std::move(root); }

void AssetRegistry::MapAddress(std::string address, std::filesystem::path relativePath) {
  mapped_[std::move(address)] = std::move(relativePath);
}

// The address is copied into the template before it is moved into the key. Registering an address
// again replaces the template, but Template assets already loaded from it are copies and don't
// change.
void AssetRegistry::RegisterTemplate(std::string address, Template::Builder builder) {
  Template tpl;
  tpl.Name = LastSegment(address);
  tpl.Address = address;
  tpl.Build = std::move(builder);
  templates_[std::move(address)] = std::move(tpl);
}

bool AssetRegistry::HasTemplate(std::string_view address) const { return templates_.find(address) != templates_.end(); }

// Applies to requests made from now on, since MakePending fixes the due frame and time of each
// request. An entry with zero latency still overrides the default; ClearLatency brings the default
// back.
void AssetRegistry::SetLatency(std::string_view address, AssetLatency latency) {
  latency_[std::string(address)] = Sanitised(latency);
}

void AssetRegistry::ClearLatency(std::string_view address) {
  if (auto it = latency_.find(address); it != latency_.end()) latency_.erase(it);
}

void AssetRegistry::SetDefaultLatency(AssetLatency latency) { defaultLatency_ = Sanitised(latency); }

// Looked up when a request completes, so it also fails requests already pending when it is set,
// and loads whose asset is in the cache. An empty reason still forces the failure, with a stock
// message.
void AssetRegistry::ForceFailure(std::string_view address, std::string reason) {
  failures_[std::string(address)] = std::move(reason);
}

void AssetRegistry::ClearFailure(std::string_view address) {
  if (auto it = failures_.find(address); it != failures_.end()) failures_.erase(it);
}

AssetLatency AssetRegistry::LatencyOf(const std::string& address) const {
  auto it = latency_.find(address);
  return it != latency_.end() ? it->second : defaultLatency_;
}

// ---------------------------------------------------------------- requests

std::shared_ptr<AssetRegistry::Pending> AssetRegistry::MakePending(std::string_view address, std::type_index type,
                                                                   bool instance) {
  // Only builds the record. The caller fills in the rest and pushes it onto pending_; until then
  // Pump can't see it.
  auto request = std::make_shared<detail::AssetRequest>();
  request->Id = nextRequestId_++;
  request->Address = std::string(address);
  request->Type = type;
  request->IsInstance = instance;
  request->Status = AssetStatus::Loading;
  request->Registry = weak_from_this();

  auto op = std::make_shared<Pending>();
  op->Request = request;
  const FrameClock& clock = world_.Clock();
  const AssetLatency latency = LatencyOf(request->Address);
  // Both limits must be reached. At frame 100 a latency of 0 frames is due at frame 101 and one of
  // 3 frames at 103; with 0.5 seconds at time 10.0 it also waits for 10.5.
  op->DueFrame = clock.FrameCount + static_cast<uint64_t>(std::max(latency.Frames, 1));
  op->DueTime = clock.UnscaledTime + static_cast<double>(latency.Seconds);
  return op;
}

std::shared_ptr<detail::AssetRequest> AssetRegistry::RequestLoad(std::string_view address, std::type_index type,
                                                                 AssetKind kind, ConfigReader reader) {
  std::shared_ptr<Pending> op = MakePending(address, type, false);
  op->Kind = kind;
  op->Reader = reader;
  // The first request creates an entry without a value. The type is part of the key, so one
  // address loaded as two types gives two entries. The reference is counted now rather than at
  // completion, so releasing another handle can't remove the entry while this request waits.
  CacheEntry& entry = cache_[CacheKey{op->Request->Address, type}];
  ++entry.References;
  op->Request->HoldsReference = true;
  // Counts loads only, not instantiations; DropReference takes it down again under the
  // HoldsReference flag set just above.
  ++liveHandles_;
  // Only a value already read shortens the wait. A second request made while the first is still
  // pending keeps its own latency, and whichever comes due first does the read.
  if (entry.Value) {
    // Already read: the latency stands for the read, which is not repeated.
    op->DueFrame = world_.Clock().FrameCount + 1;
    op->DueTime = 0.0;
  }
  pending_.push_back(op);
  return op->Request;
}

AssetHandle<GameObject> AssetRegistry::InstantiateAsync(std::string_view address, GameObject* parent,
                                                        bool worldPositionStays) {
  std::shared_ptr<Pending> op = MakePending(address, typeid(GameObject), true);
  op->Kind = AssetKind::Template;
  // Kept apart from Parent, because a Ref reads null once its object is destroyed. Without the
  // flag, a lost parent would look like a request for no parent, and the instance would appear at
  // the top level.
  op->HasParent = parent != nullptr;
  op->Parent = parent;
  op->WorldPositionStays = worldPositionStays;
  pending_.push_back(op);
  return AssetHandle<GameObject>(op->Request);
}

AssetHandle<GameObject> AssetRegistry::InstantiateAsync(std::string_view address, const glm::vec3& position,
                                                        const glm::quat& rotation, GameObject* parent) {
  // Passes true because the pose is given in world space. The line below relies on the call having
  // just pushed its record as the last one in pending_, so nothing may be queued between the two.
  AssetHandle<GameObject> handle = InstantiateAsync(address, parent, true);
  Pending& op = *pending_.back();
  op.HasPose = true;
  op.Position = position;
  op.Rotation = rotation;
  return handle;
}

void AssetRegistry::QueueLateCallback(const std::shared_ptr<detail::AssetRequest>& request,
                                      detail::AssetRequest::Subscriber sub) {
  // The entry shares ownership of the request, so the callback still runs if the caller has
  // dropped its handle by the next pump.
  late_.push_back(LateCallback{request, std::move(sub)});
}

// ---------------------------------------------------------------- the pump

void AssetRegistry::Pump() {
  // The clock is read once, so every record in this pump is judged against the same frame and
  // time.
  const FrameClock& clock = world_.Clock();
  const uint64_t frame = clock.FrameCount;
  const double now = clock.UnscaledTime;

  // Taken whole: whatever these callbacks subscribe late waits for the next frame.
  const auto late = std::exchange(late_, {});
  for (const auto& l : late) {
    // ReleaseRequest removes entries from late_, but this list has already been taken out of it.
    // The status test catches a request released by an earlier callback in this loop.
    if (l.Request->Status != AssetStatus::None) RunSubscriber(l.Request, l.Subscriber);
  }

  // A snapshot: callbacks may add requests (due later anyway) or release pending ones (marked Done).
  const auto snapshot = pending_;
  for (const auto& op : snapshot) {
    // Done is tested because an earlier callback may have released this request after the snapshot
    // was taken. The epsilon forgives rounding: with DueTime 10.5 and now 10.499995, the sum is
    // 10.500005 and the record is due in this frame.
    if (op->Done || frame < op->DueFrame || now + kTimeEpsilon < op->DueTime) continue;
    op->Done = true;
    // A callback may release this very request, which erases the record from pending_; the
    // snapshot's pointer keeps `op` alive until Complete returns.
    Complete(*op);
  }
  std::erase_if(pending_, [](const std::shared_ptr<Pending>& op) { return op->Done; });
  PruneInstances();
}

// Subscribers run after a failure as well as a success, and only once the status is final, so a
// callback can read the result or the error straight away.
void AssetRegistry::Complete(Pending& op) {
  if (op.Request->IsInstance) {
    CompleteInstance(op);
  } else {
    CompleteLoad(op);
  }
  RunSubscribers(op.Request);
}

void AssetRegistry::CompleteLoad(Pending& op) {
  detail::AssetRequest& request = *op.Request;
  // Tested before the cache, so a forced failure also hits an asset that is already loaded.
  if (auto forced = failures_.find(request.Address); forced != failures_.end()) {
    Fail(request, "Asset " + Quoted(request.Address) + " failed to load: " +
                      (forced->second.empty() ? std::string("a failure is forced for this address") : forced->second));
    return;
  }
  auto entry = cache_.find(CacheKey{request.Address, request.Type});
  if (entry == cache_.end()) {
    Fail(request, "Asset " + Quoted(request.Address) + " lost its cache entry");  // a registry bug
    return;
  }
  // When two requests for one address and type come due in the same pump, the first reads the file
  // and the second takes the stored pointer. After a failed read the value stays empty, so another
  // waiting request tries the read for itself.
  if (!entry->second.Value) {
    std::string error;
    std::shared_ptr<const void> value = ReadAsset(op, error);
    if (!value) {
      // Fail may erase the cache entry that `entry` points to, so the iterator must not be used
      // after this call.
      Fail(request, std::move(error));
      return;
    }
    entry->second.Value = std::move(value);
  }
  request.Value = entry->second.Value;
  request.Status = AssetStatus::Succeeded;
}

void AssetRegistry::CompleteInstance(Pending& op) {
  detail::AssetRequest& request = *op.Request;
  const std::string what = "Template " + Quoted(request.Address) + " couldn't be instantiated: ";
  if (auto forced = failures_.find(request.Address); forced != failures_.end()) {
    Fail(request,
         what + (forced->second.empty() ? std::string("a failure is forced for this address") : forced->second));
    return;
  }
  auto it = templates_.find(request.Address);
  if (it == templates_.end()) {
    Fail(request, what + "no template is registered at that address");
    return;
  }
  GameObject* parent = op.Parent.Get();
  // A parent already marked for destruction counts as gone, since the new instance would be
  // destroyed with it.
  if (op.HasParent && (parent == nullptr || parent->IsDestroyRequested())) {
    Fail(request, what + "its parent was destroyed first");
    return;
  }
  const Template tpl = it->second;  // the builder may register templates
  std::string error;
  GameObject* root = Build(tpl, parent, op.WorldPositionStays, op.HasPose ? &op : nullptr, error);
  if (root == nullptr) {
    Fail(request, std::move(error));
    return;
  }
  request.Instance = Ref<GameObject>(root);
  request.Status = AssetStatus::Succeeded;
  // The record refers back to the request so that ReleaseInstance, given only the object, can also
  // update the handle's status.
  instances_.push_back(InstanceRecord{Ref<GameObject>(root), op.Request});
}

// A failed request gives back its cache reference at once, without waiting for a release. If it
// was the last one, the empty entry goes too and a later request starts afresh.
void AssetRegistry::Fail(detail::AssetRequest& request, std::string error) {
  request.Status = AssetStatus::Failed;
  request.Error = std::move(error);
  Log::Error(request.Error);
  DropReference(request);
}

// Does nothing on a second call or for a request that never counted, such as an instantiation, so
// callers needn't check first. With two loads of one asset the count goes from 2 to 1 on the first
// drop and to 0 on the second, which erases the entry.
void AssetRegistry::DropReference(detail::AssetRequest& request) {
  if (!request.HoldsReference) return;
  request.HoldsReference = false;
  --liveHandles_;
  auto entry = cache_.find(CacheKey{request.Address, request.Type});
  if (entry == cache_.end()) return;
  // Erasing gives up only the cache's share; a holder of AssetHandle::Shared keeps the asset
  // alive.
  if (--entry->second.References == 0) cache_.erase(entry);
}

void AssetRegistry::RunSubscribers(const std::shared_ptr<detail::AssetRequest>& request) {
  // The list is moved out so that the loop never walks a vector a callback can change. The status
  // is no longer Loading, so anything a callback subscribes to this request goes to the late
  // queue.
  const auto subscribers = std::exchange(request->Subscribers, {});
  for (const auto& s : subscribers) {
    if (request->Status == AssetStatus::None) break;  // an earlier callback released it
    RunSubscriber(request, s);
  }
}

void AssetRegistry::RunSubscriber(const std::shared_ptr<detail::AssetRequest>& request,
                                  const detail::AssetRequest::Subscriber& s) {
  // The owner counts as destroyed both when its token has expired and when the token still exists
  // with a null Target. A subscriber without an owner skips this test.
  if (s.HasOwner) {
    const auto owner = s.Owner.lock();
    if (!owner || owner->Target == nullptr) return;
  }
  // Game code runs here inside the frame loop; what it throws stops at this layer.
  try {
    s.Fn(request);
  } catch (const std::exception& e) {
    Log::Error("A completion callback of " + Quoted(request->Address) + " failed: " + e.what());
  } catch (...) {
    Log::Error("A completion callback of " + Quoted(request->Address) + " failed with an unknown error");
  }
}

// ---------------------------------------------------------------- reading

bool AssetRegistry::Resolve(const std::string& address, AssetKind kind, fs::path& path, std::string& error) const {
  // The lookup order is mapping, atlas form, exact path, path plus extension, then a search by
  // bare name. The order within these lists is a preference: a text address "notes" takes
  // notes.txt before notes.json.
  static const std::vector<std::string_view> kTextExtensions = {".txt", ".json", ".csv"};
  static const std::vector<std::string_view> kSpriteExtensions = {".png", ".jpg", ".jpeg"};
  static const std::vector<std::string_view> kConfigExtensions = {".json"};
  const auto& extensions = kind == AssetKind::Sprite   ? kSpriteExtensions
                           : kind == AssetKind::Config ? kConfigExtensions
                                                       : kTextExtensions;
  const char* label = kind == AssetKind::Sprite ? "Sprite " : kind == AssetKind::Config ? "Config " : "Text ";
  const std::string what = label + Quoted(address) + " couldn't be loaded: ";
  std::error_code ec;

  // A mapping is final: if its file is missing the load fails instead of falling through to the
  // other lookups. The error_code overloads keep file system errors from throwing, and a failed
  // query reads as no file.
  if (auto m = mapped_.find(address); m != mapped_.end()) {
    path = root_ / m->second;
    if (fs::is_regular_file(path, ec)) return true;
    error = what + "it is mapped to " + Quoted(path.string()) + ", which is not a file";
    return false;
  }
  // A sprite of an atlas, "<Atlas>[<Name>]", is the file <Atlas>/<Name> (one file per sprite).
  if (kind == AssetKind::Sprite) {
    const size_t open = address.find('[');
    // The size test demands at least one character between the brackets. "A[x]" has `open` 1 and
    // size 4, which is above 3, and gives atlas "A" and name "x"; "A[]" has size 3 and is treated
    // as a plain path.
    if (open != std::string::npos && open > 0 && address.size() > open + 2 && address.back() == ']') {
      const std::string atlas = address.substr(0, open);
      const std::string name = address.substr(open + 1, address.size() - open - 2);
      // The name becomes a single file name below the atlas folder, so separators and dot names
      // are refused. The atlas part may contain slashes, as long as it stays under the root.
      if (name.find_first_of("[]/\\") != std::string::npos || name == "." || name == ".." ||
          LeavesRoot(fs::path(atlas))) {
        error = what + "an atlas address is <atlas>[<name>] with a plain name under " + Quoted(root_.string());
        return false;
      }
      for (std::string_view extension : extensions) {
        path = root_ / atlas / (name + std::string(extension));
        if (fs::is_regular_file(path, ec)) return true;
      }
      error = what + "the atlas " + Quoted(atlas) + " has no sprite " + Quoted(name);
      return false;
    }
  }
  const fs::path relative(address);
  if (address.empty() || LeavesRoot(relative)) {
    error = what + "an address must name a place under " + Quoted(root_.string());
    return false;
  }
  path = root_ / relative;
  // The address as written comes first, and its extension is not checked against the list for the
  // kind.
  if (fs::is_regular_file(path, ec)) return true;
  for (std::string_view extension : extensions) {
    // The extension is appended to the string rather than replaced, so "v1.2" is tried as
    // "v1.2.txt" and not as "v1.txt".
    path = root_ / (address + std::string(extension));
    if (fs::is_regular_file(path, ec)) return true;
  }

  // A bare name ("Locale_en") is looked for anywhere under the root, as the editor's addresses were
  // names rather than paths. Several matches are an error rather than a silent pick.
  if (address.find('/') == std::string::npos) {
    std::vector<fs::path> found;
    // If the root doesn't exist, the constructor sets `ec`, the loop is skipped and the not-found
    // error at the end applies.
    for (auto it = fs::recursive_directory_iterator(root_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      std::error_code fileError;
      if (!it->is_regular_file(fileError)) continue;
      const fs::path& candidate = it->path();
      // The stem lacks the extension, so "Locale_en" matches sub/Locale_en.json, while the address
      // "Locale_en.json" matches nothing here and is found only directly under the root.
      if (candidate.stem().string() != address) continue;
      const std::string extension = candidate.extension().string();
      if (std::any_of(extensions.begin(), extensions.end(),
                      [&](std::string_view e) { return SameExtension(e, extension); })) {
        found.push_back(candidate);
      }
    }
    // Directory order is unspecified; sorting makes the ambiguity message list its matches in a
    // stable order.
    std::sort(found.begin(), found.end());
    if (found.size() == 1) {
      path = found.front();
      return true;
    }
    if (found.size() > 1) {
      error = what + "the name is ambiguous:";
      for (const auto& p : found) error += " " + Quoted(p.string());
      return false;
    }
  }
  error = what + "nothing is registered or found at that address under " + Quoted(root_.string());
  return false;
}

// Returns the asset with its type erased, or null with `error` filled in. AssetHandle casts the
// pointer back to its own T, so the object made for each kind must be exactly the type that was
// requested.
std::shared_ptr<const void> AssetRegistry::ReadAsset(const Pending& op, std::string& error) const {
  const std::string& address = op.Request->Address;
  if (op.Kind == AssetKind::Template) {
    auto it = templates_.find(address);
    if (it == templates_.end()) {
      error = "Template " + Quoted(address) + " couldn't be loaded: no template is registered at that address";
      return nullptr;
    }
    // A copy, so the loaded asset is unaffected if the address is registered again later.
    return std::make_shared<Template>(it->second);
  }

  fs::path path;
  if (!Resolve(address, op.Kind, path, error)) return nullptr;
  const std::string where = Quoted(address) + " couldn't be read from " + Quoted(path.string());

  if (op.Kind == AssetKind::Sprite) {
    std::string head;
    std::string why;
    // Only the leading bytes are read, enough to look for the image size; no pixel data is loaded
    // here.
    if (!ReadFile(path, head, why, Sprite::kPngHeaderBytes)) {
      error = "Sprite " + where + ": it " + why;
      return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->Name = path.stem().string();
    sprite->Address = address;
    sprite->Path = path.string();
    Sprite::ReadPngSize(head, sprite->Width, sprite->Height);
    return sprite;
  }

  std::string text;
  std::string why;
  if (!ReadFile(path, text, why)) {
    error = (op.Kind == AssetKind::Config ? "Config " : "Text ") + where + ": it " + why;
    return nullptr;
  }
  if (op.Kind == AssetKind::Text) return std::make_shared<std::string>(std::move(text));

  const std::string prefix = "Config " + where + ": ";
  // The ordered variant keeps an object's keys in file order, so a reader can rely on that order.
  nlohmann::ordered_json json;
  bool tooDeep = false;
  try {
    // Returning false makes the parser discard what it has just read instead of raising an error.
    // Parsing therefore ends normally for a file nested too deep, and the flag has to be tested
    // afterwards.
    json = nlohmann::ordered_json::parse(
        text, [&tooDeep](int depth, nlohmann::ordered_json::parse_event_t, nlohmann::ordered_json&) {
          if (depth > kMaxJsonDepth) tooDeep = true;
          return !tooDeep;
        });
  } catch (const nlohmann::ordered_json::exception& e) {
    error = prefix + "invalid JSON: " + e.what();
    return nullptr;
  }
  if (tooDeep) {
    error = prefix + "invalid JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return nullptr;
  }
  std::string readerError;
  std::shared_ptr<const void> value;
  // The reader is supplied from outside the registry, so an exception from it becomes an ordinary
  // load error. One that returns null without a message gets the stock text below.
  try {
    value = op.Reader(json, readerError);
  } catch (const std::exception& e) {
    readerError = e.what();
    value = nullptr;
  } catch (...) {
    readerError = "the reader failed with an unknown error";
    value = nullptr;
  }
  if (!value) {
    error = prefix + (readerError.empty() ? std::string("the record's reader rejected it") : readerError);
    return nullptr;
  }
  return value;
}

// ---------------------------------------------------------------- instances

GameObject* AssetRegistry::Build(const Template& tpl, GameObject* parent, bool worldPositionStays, const Pending* pose,
                                 std::string& error) {
  // `error` must be empty on entry, because the steps below use its emptiness as the sign that
  // nothing has failed so far.
  const std::string what = "Template " + Quoted(tpl.Address) + " couldn't be instantiated: ";
  if (parent != nullptr && &parent->GetWorld() != &world_) {
    error = what + "its parent belongs to another world";
    return nullptr;
  }
  // While the builder runs, World::Current, and with it AssetRegistry::Current, must mean this
  // registry's world. The previous world is made current again before returning, on failure too.
  World* before = World::CurrentOrNull();
  world_.MakeCurrent();

  // The tree is built under an inactive parent so that nothing wakes half-built: Awake and OnEnable
  // run once, parents first, when the finished root is moved to its place.
  GameObject* staging = GameObject::Create("AssetStaging");
  staging->SetActive(false);
  // Held as a Ref because the builder may destroy the object it is given; the test after the
  // builder call depends on seeing that.
  Ref<GameObject> root(GameObject::Create(tpl.Name, staging));
  try {
    if (tpl.Build) tpl.Build(*root);
  } catch (const std::exception& e) {
    error = what + "its builder failed: " + e.what();
  } catch (...) {
    error = what + "its builder failed with an unknown error";
  }
  if (error.empty() && !root) error = what + "its builder destroyed the root";
  if (error.empty()) {
    // The pose is set in world space while the root is still under the staging object. Forcing
    // worldPositionStays then keeps SetParent from reading it as relative to the new parent.
    if (pose != nullptr) {
      root->GetTransform().SetPosition(pose->Position);
      root->GetTransform().SetRotation(pose->Rotation);
      worldPositionStays = true;
    }
    // Must come before the staging object is destroyed: the move is what saves a finished root
    // from going with it.
    root->SetParent(parent, worldPositionStays);
  }
  DestroyImmediate(staging);  // takes a failed root along with it
  if (before != nullptr && before != &world_) before->MakeCurrent();
  return error.empty() ? root.Get() : nullptr;
}

// Builds within the call, so latency and forced failures don't apply. Failures are logged and give
// null.
GameObject* AssetRegistry::Instantiate(std::string_view address, GameObject* parent, bool worldPositionStays) {
  auto it = templates_.find(address);
  if (it == templates_.end()) {
    Log::Error("Template " + Quoted(address) + " couldn't be instantiated: no template is registered at that address");
    return nullptr;
  }
  const Template tpl = it->second;
  return Instantiate(tpl, parent, worldPositionStays);
}

GameObject* AssetRegistry::Instantiate(const Template& tpl, GameObject* parent, bool worldPositionStays) {
  std::string error;
  GameObject* root = Build(tpl, parent, worldPositionStays, nullptr, error);
  if (root == nullptr) {
    Log::Error(error);
    return nullptr;
  }
  PruneInstances();
  // The empty request marks an instance with no handle behind it; ReleaseInstance then has only
  // the object to deal with.
  instances_.push_back(InstanceRecord{Ref<GameObject>(root), {}});
  return root;
}

// A record turns false once its object is destroyed by anyone, so objects destroyed without
// ReleaseInstance leave the list here.
void AssetRegistry::PruneInstances() {
  std::erase_if(instances_, [](const InstanceRecord& r) { return !r.Object; });
}

// Tests each record instead of returning the size, because objects may have been destroyed since
// the last prune.
size_t AssetRegistry::LiveInstanceCount() const {
  return static_cast<size_t>(
      std::count_if(instances_.begin(), instances_.end(), [](const InstanceRecord& r) { return r.Object; }));
}

bool AssetRegistry::IsInstance(const GameObject* object) const {
  // Needed for a correct answer: the record of a destroyed object also reads null, so a null
  // argument would match it.
  if (object == nullptr) return false;
  return std::any_of(instances_.begin(), instances_.end(),
                     [object](const InstanceRecord& r) { return r.Object.Get() == object; });
}

// ---------------------------------------------------------------- release

bool AssetRegistry::ReleaseInstance(GameObject* instance) {
  if (instance == nullptr) return false;
  auto it = std::find_if(instances_.begin(), instances_.end(),
                         [instance](const InstanceRecord& r) { return r.Object.Get() == instance; });
  if (it == instances_.end()) {
    Log::Warning(
        "ReleaseInstance: " + Quoted(instance->Name()) + " was not made by the asset registry; it is left alone",
        instance);
    return false;
  }
  // Sets the handle to released, so a later ReleaseRequest on it reports that instead of
  // destroying again. If no handle is left the lock fails and only the object is destroyed.
  if (auto request = it->Request.lock(); request && request->Status == AssetStatus::Succeeded) {
    request->Status = AssetStatus::None;
    request->Instance.Reset();
  }
  // Erased before Destroy, so the object stops counting as an instance at once, whenever Destroy
  // actually removes it.
  instances_.erase(it);
  Destroy(instance);
  return true;
}

// Works at any stage: a pending request is cancelled, a load gives up its reference, and an
// instance is destroyed. Returns true only when this call did the release.
bool AssetRegistry::ReleaseRequest(const std::shared_ptr<detail::AssetRequest>& request) {
  if (!request) {
    Log::Warning("Release: the asset handle is empty");
    return false;
  }
  const auto owner = request->Registry.lock();
  if (!owner) {
    // Its world ended: nothing is held for it any more.
    request->Status = AssetStatus::None;
    request->Value.reset();
    request->Instance.Reset();
    return false;
  }
  // Handles from another world are refused, because their cache counts and instance records live
  // in that world's registry.
  if (owner.get() != this) {
    Log::Warning("Release: the handle of " + Quoted(request->Address) + " belongs to another world's registry");
    return false;
  }
  if (request->Status == AssetStatus::None) {
    Log::Warning("Release: the handle of " + Quoted(request->Address) + " was already released");
    return false;
  }
  // Both steps are needed: erasing drops the record from later pumps, and Done stops the pump now
  // running, whose snapshot may still hold it.
  if (auto it = std::find_if(pending_.begin(), pending_.end(),
                             [&](const std::shared_ptr<Pending>& op) { return op->Request == request; });
      it != pending_.end()) {
    (*it)->Done = true;
    pending_.erase(it);
  }
  // Covers a handle that had finished but whose late callback was still queued, so no callback
  // follows a release.
  std::erase_if(late_, [&](const LateCallback& l) { return l.Request == request; });
  request->Subscribers.clear();
  DropReference(*request);
  // Read before the Reset below clears it; the pointer is still needed to remove the record and
  // destroy the object.
  GameObject* instance = request->Instance.Get();
  request->Status = AssetStatus::None;
  request->Value.reset();
  request->Instance.Reset();
  if (instance != nullptr) {
    std::erase_if(instances_, [instance](const InstanceRecord& r) { return r.Object.Get() == instance; });
    Destroy(instance);
  }
  return true;
}

}  // namespace engine

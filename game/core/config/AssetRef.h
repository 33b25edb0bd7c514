#pragma once
// A field of one configuration asset that names another asset by its address, as the editor's
// asset references did. The file holds the address text (or null for none); the registry's loader
// resolves it once the named asset is read and keeps the shared object in `Asset`. Every holder of
// the same address gets the same object, so run-time state in it (a scene bag) is shared too.

#include <memory>
#include <string>
#include <utility>

#include "engine/json/JsonRecord.h"

namespace QV {

template <class T>
struct AssetRef {
  /// Where the asset is; empty for none.
  std::string Address;
  /// The resolved asset; null until resolved, or when the address names nothing readable.
  std::shared_ptr<T> Asset;

  AssetRef() = default;
  explicit AssetRef(std::string address) : Address(std::move(address)) {}
  /// An asset made in code (tests, tools): no address, already resolved.
  explicit AssetRef(std::shared_ptr<T> asset) : Asset(std::move(asset)) {}

  T* Get() const { return Asset.get(); }
  T* operator->() const { return Asset.get(); }
  T& operator*() const { return *Asset; }
  explicit operator bool() const { return Asset != nullptr; }
  /// Whether the field names an asset at all (resolved or not).
  bool IsSet() const { return !Address.empty() || Asset != nullptr; }
};

}  // namespace QV

namespace engine {

/// The address text; null for no address.
template <class T>
struct JsonCodec<QV::AssetRef<T>> {
  static Json Write(const QV::AssetRef<T>& ref) { return ref.Address.empty() ? Json(nullptr) : Json(ref.Address); }
  static bool Read(const Json& json, QV::AssetRef<T>& out, JsonReadContext& context) {
    if (!json.is_string()) {
      context.Invalid(JsonReadContext::Expected("an asset address (text)", json));
      return false;
    }
    out.Address = json.get_ref<const std::string&>();
    out.Asset.reset();
    return true;
  }
};

}  // namespace engine

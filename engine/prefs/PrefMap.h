#pragma once
// The typed key-value contents of a preference store: each key holds a 32-bit integer, a 32-bit
// float or a text, and reading it as another type finds nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// The index of each alternative in PrefValue.
enum class PrefType : uint8_t { Int = 0, Float = 1, String = 2 };

using PrefValue = std::variant<int32_t, float, std::string>;

class PrefMap {
 public:
  using Storage = std::map<std::string, PrefValue, std::less<>>;

  /// Null when the key is absent.
  const PrefValue* Find(std::string_view key) const;
  /// Null when the key is absent or holds another type.
  template <class T>
  const T* FindAs(std::string_view key) const {
    const PrefValue* value = Find(key);
    return value != nullptr ? std::get_if<T>(value) : nullptr;
  }
  std::optional<PrefType> TypeOf(std::string_view key) const;
  bool Has(std::string_view key) const { return Find(key) != nullptr; }

  /// Replaces any value (of any type) under the key.
  void Set(std::string_view key, PrefValue value);
  /// False when the key was absent.
  bool Erase(std::string_view key);
  void Clear() { values_.clear(); }

  size_t Size() const { return values_.size(); }
  bool Empty() const { return values_.empty(); }
  /// Sorted.
  std::vector<std::string> Keys() const;
  Storage::const_iterator begin() const { return values_.begin(); }
  Storage::const_iterator end() const { return values_.end(); }

  bool operator==(const PrefMap&) const = default;

 private:
  Storage values_;
};

}  // namespace engine

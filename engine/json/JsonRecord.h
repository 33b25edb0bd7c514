#pragma once
// Records to JSON and back, following the conventions of the saved data: fields by name in
// declaration order, enumerations as integers, date-times as ISO 8601 text keeping their kind,
// absent values (std::optional) as null. Reading is lenient: a missing, null or unusable field
// keeps the value it had (the record's default), unknown fields are ignored, and every such case
// can be listed in a JsonReadReport that names the field's path ("Items[2].Level").
//
// A record declares its fields once, for both directions:
//
//   struct Loadout {
//     int Level = 1;
//     std::string Name;
//     GunKind Gun = GunKind::Cannon;   // an enum: written as its integer
//     std::vector<Part> Parts;         // Part declares Fields too
//     std::optional<Part> Spare;       // null when absent
//     DateTime Bought;
//     template <class V> void Fields(V& v) {
//       v("Level", Level); v("Name", Name); v("Gun", Gun);
//       v("Parts", Parts); v("Spare", Spare); v("Bought", Bought);
//     }
//   };
//   Json json = ToJson(loadout);   FromJson(json, loadout, &report);
//
// A derived record calls its base's Fields first. Another type is taught to the helpers by
// specialising JsonCodec<T> with `static Json Write(const T&)` and
// `static bool Read(const Json&, T&, JsonReadContext&)` (Read leaves the value alone and reports
// through the context when it returns false).
//
// Differences from the phone platform's serialiser worth knowing: a list or map field is replaced
// by what was read, never appended to its default contents; a number with a fraction is not
// accepted for an integer field (3.0 is, 3.5 is not); strings are not converted to numbers.

#include <cmath>
#include <concepts>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/json/Json.h"
#include "engine/time/DateTime.h"
#include "engine/time/TimeSpan.h"

namespace engine {

/// What a lenient read had to work around. Each entry is a field path.
struct JsonReadReport {
  /// Fields absent from the text; they kept their defaults. Normal for data older than the record.
  std::vector<std::string> Missing;
  /// Fields present but unusable (wrong type, out of range, bad text): "path: reason". They kept
  /// their defaults.
  std::vector<std::string> Invalid;
  /// Fields in the text that the record does not declare; ignored.
  std::vector<std::string> Unknown;

  bool Clean() const { return Missing.empty() && Invalid.empty() && Unknown.empty(); }
  /// One line per entry ("invalid: Level: expected an integer, found string"), for a log.
  std::string Summary() const;
};

/// The state of one read: where in the value it is and where problems go.
class JsonReadContext {
 public:
  explicit JsonReadContext(JsonReadReport* report = nullptr) : report_(report) {}

  bool Reporting() const { return report_ != nullptr; }
  void Invalid(std::string_view reason);
  void Missing();
  void Unknown(std::string_view key);

  /// Extends the path for one scope.
  class [[nodiscard]] PathScope {
   public:
    PathScope(JsonReadContext& context, size_t restoreLength) : context_(context), restore_(restoreLength) {}
    ~PathScope() { context_.path_.resize(restore_); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

   private:
    JsonReadContext& context_;
    size_t restore_;
  };
  PathScope Field(std::string_view name);
  PathScope Index(size_t index);

  /// "expected an integer, found string".
  static std::string Expected(const char* what, const Json& found);

 private:
  std::string PathText() const;

  JsonReadReport* report_;
  std::string path_;
};

/// Specialise to teach the helpers a type. Left undefined on purpose.
template <class T>
struct JsonCodec;

namespace detail {

struct JsonFieldProbe {
  template <class T>
  void operator()(const char*, T&) {}
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

}  // namespace detail

/// A type with `template <class V> void Fields(V& v)` naming its fields.
template <class T>
concept JsonFieldsRecord = std::is_class_v<T> && requires(T& record, detail::JsonFieldProbe& probe) {
  record.Fields(probe);
};

/// One value read through its codec, with null handled the same everywhere: it means "absent",
/// so it clears an optional and leaves anything else as it was (true, nothing reported).
template <class T>
bool ReadJsonValue(const Json& json, T& out, JsonReadContext& context) {
  if (json.is_null()) {
    if constexpr (detail::IsOptional<T>::value) out.reset();
    return true;
  }
  return JsonCodec<T>::Read(json, out, context);
}

/// Visits a record's fields and writes each under its name, in the order visited.
class JsonFieldWriter {
 public:
  explicit JsonFieldWriter(Json& object) : object_(object) {}
  template <class T>
  void operator()(const char* name, const T& value) {
    object_[name] = JsonCodec<T>::Write(value);
  }

 private:
  Json& object_;
};

/// Visits a record's fields and reads each one present in the object.
class JsonFieldReader {
 public:
  JsonFieldReader(const Json& object, JsonReadContext& context) : object_(object), context_(context) {}

  template <class T>
  void operator()(const char* name, T& value) {
    if (context_.Reporting()) seen_.push_back(name);
    const auto scope = context_.Field(name);
    const auto found = object_.find(name);
    if (found == object_.end()) {
      context_.Missing();
      return;
    }
    ReadJsonValue(*found, value, context_);
  }

  /// Lists the object's keys that no visited field claimed (only when reporting).
  void ReportUnknown();

 private:
  const Json& object_;
  JsonReadContext& context_;
  std::vector<const char*> seen_;
};

// ---- codecs --------------------------------------------------------------------------------------

template <>
struct JsonCodec<bool> {
  static Json Write(bool value) { return Json(value); }
  static bool Read(const Json& json, bool& out, JsonReadContext& context) {
    if (!json.is_boolean()) {
      context.Invalid(JsonReadContext::Expected("a boolean", json));
      return false;
    }
    out = json.get<bool>();
    return true;
  }
};

namespace detail {

template <class T>
concept JsonInteger =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> && !std::is_same_v<T, wchar_t> &&
    !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;

/// A JSON number as an integer of type T when it is one exactly: in range, and without a fraction
/// when it came as a floating number. Never converts an out-of-range value.
template <JsonInteger T>
bool JsonToInteger(const Json& json, T& out, JsonReadContext& context) {
  if (json.is_number_unsigned()) {
    const auto value = json.get<uint64_t>();
    if (std::in_range<T>(value)) {
      out = static_cast<T>(value);
      return true;
    }
  } else if (json.is_number_integer()) {
    const auto value = json.get<int64_t>();
    if (std::in_range<T>(value)) {
      out = static_cast<T>(value);
      return true;
    }
  } else if (json.is_number_float()) {
    const auto value = json.get<double>();
    if (value != std::trunc(value)) {
      context.Invalid("expected an integer, found a number with a fraction");
      return false;
    }
    // 2^digits is exact in a double; comparing against it keeps the cast in range.
    const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
    const double lowest = std::is_signed_v<T> ? -limit : 0.0;
    if (value >= lowest && value < limit) {
      out = static_cast<T>(value);
      return true;
    }
  } else {
    context.Invalid(JsonReadContext::Expected("an integer", json));
    return false;
  }
  context.Invalid("integer out of range");
  return false;
}

/// Reads the texts JsonFromDouble writes for values that are not finite.
bool JsonNonFiniteText(const Json& json, double& out);

/// False when a finite double is too large for T. The largest float is written as 3.4028235e38,
/// a little above it as a double, so values that round to it are brought down to it instead.
template <std::floating_point T>
bool FitsFloatingType(double& value) {
  if constexpr (sizeof(T) < sizeof(double)) {
    constexpr double kLargest = static_cast<double>(std::numeric_limits<T>::max());
    if (!std::isfinite(value) || std::fabs(value) <= kLargest) return true;
    // Halfway between the largest value and the next power of two rounds to infinity.
    const double roundsToInfinity =
        std::ldexp(2.0 - std::ldexp(1.0, -std::numeric_limits<T>::digits), std::numeric_limits<T>::max_exponent - 1);
    if (std::fabs(value) >= roundsToInfinity) return false;
    value = std::copysign(kLargest, value);
  }
  return true;
}

}  // namespace detail

template <detail::JsonInteger T>
struct JsonCodec<T> {
  static Json Write(T value) { return Json(value); }
  static bool Read(const Json& json, T& out, JsonReadContext& context) {
    return detail::JsonToInteger(json, out, context);
  }
};

template <std::floating_point T>
struct JsonCodec<T> {
  static Json Write(T value) {
    if constexpr (std::is_same_v<T, float>) {
      return JsonFromFloat(value);
    } else {
      return JsonFromDouble(static_cast<double>(value));
    }
  }
  static bool Read(const Json& json, T& out, JsonReadContext& context) {
    double value = 0.0;
    if (json.is_number()) {
      value = json.get<double>();
    } else if (!detail::JsonNonFiniteText(json, value)) {
      context.Invalid(JsonReadContext::Expected("a number", json));
      return false;
    }
    if (!detail::FitsFloatingType<T>(value)) {
      context.Invalid("number out of range");
      return false;
    }
    out = static_cast<T>(value);
    return true;
  }
};

template <class T>
requires std::is_enum_v<T>
struct JsonCodec<T> {
  using Underlying = std::underlying_type_t<T>;
  static Json Write(T value) { return Json(static_cast<Underlying>(value)); }
  static bool Read(const Json& json, T& out, JsonReadContext& context) {
    Underlying raw{};
    if (!detail::JsonToInteger(json, raw, context)) return false;
    // Like the phone platform, any value of the underlying type is kept, named or not.
    out = static_cast<T>(raw);
    return true;
  }
};

template <>
struct JsonCodec<std::string> {
  static Json Write(const std::string& value) { return Json(value); }
  static bool Read(const Json& json, std::string& out, JsonReadContext& context) {
    if (!json.is_string()) {
      context.Invalid(JsonReadContext::Expected("a string", json));
      return false;
    }
    out = json.get_ref<const std::string&>();
    return true;
  }
};

/// ISO 8601 text keeping the kind (DateTime::ToIsoString); a Local value carries the wall clock's
/// offset and is read back as local time at the wall clock's offset.
template <>
struct JsonCodec<DateTime> {
  static Json Write(const DateTime& value) { return Json(value.ToIsoString()); }
  static bool Read(const Json& json, DateTime& out, JsonReadContext& context);
};

/// The constant text "[-][d.]hh:mm:ss[.fffffff]".
template <>
struct JsonCodec<TimeSpan> {
  static Json Write(const TimeSpan& value) { return Json(value.ToString()); }
  static bool Read(const Json& json, TimeSpan& out, JsonReadContext& context);
};

/// Raw JSON passes through unchanged.
template <>
struct JsonCodec<Json> {
  static Json Write(const Json& value) { return value; }
  static bool Read(const Json& json, Json& out, JsonReadContext&) {
    out = json;
    return true;
  }
};

template <class T>
struct JsonCodec<std::optional<T>> {
  static Json Write(const std::optional<T>& value) {
    if (!value) return Json(nullptr);
    return JsonCodec<T>::Write(*value);
  }
  static bool Read(const Json& json, std::optional<T>& out, JsonReadContext& context) {
    // A fresh value, as the phone platform built a new object for a reference field.
    T value{};
    if (!ReadJsonValue(json, value, context)) return false;
    out = std::move(value);
    return true;
  }
};

template <class T>
struct JsonCodec<std::vector<T>> {
  static Json Write(const std::vector<T>& values) {
    Json array = Json::array();
    for (const auto& value : values) array.push_back(JsonCodec<T>::Write(value));
    return array;
  }
  /// An unusable element is reported and kept as a default T, so positions stay where they were.
  static bool Read(const Json& json, std::vector<T>& out, JsonReadContext& context) {
    if (!json.is_array()) {
      context.Invalid(JsonReadContext::Expected("an array", json));
      return false;
    }
    std::vector<T> values;
    values.reserve(json.size());
    for (size_t i = 0; i < json.size(); ++i) {
      const auto scope = context.Index(i);
      T value{};
      ReadJsonValue(json[i], value, context);
      values.push_back(std::move(value));
    }
    out = std::move(values);
    return true;
  }
};

template <class T>
struct JsonCodec<std::map<std::string, T>> {
  static Json Write(const std::map<std::string, T>& values) {
    Json object = Json::object();
    for (const auto& [key, value] : values) object[key] = JsonCodec<T>::Write(value);
    return object;
  }
  static bool Read(const Json& json, std::map<std::string, T>& out, JsonReadContext& context) {
    if (!json.is_object()) {
      context.Invalid(JsonReadContext::Expected("an object", json));
      return false;
    }
    std::map<std::string, T> values;
    for (const auto& [key, item] : json.items()) {
      const auto scope = context.Field(key);
      T value{};
      ReadJsonValue(item, value, context);
      values.insert_or_assign(key, std::move(value));
    }
    out = std::move(values);
    return true;
  }
};

template <JsonFieldsRecord T>
struct JsonCodec<T> {
  static Json Write(const T& record) {
    Json object = Json::object();
    JsonFieldWriter writer(object);
    // Fields is one non-const member for both directions; the writer only reads through it.
    const_cast<T&>(record).Fields(writer);
    return object;
  }
  static bool Read(const Json& json, T& record, JsonReadContext& context) {
    if (!json.is_object()) {
      context.Invalid(JsonReadContext::Expected("an object", json));
      return false;
    }
    JsonFieldReader reader(json, context);
    record.Fields(reader);
    reader.ReportUnknown();
    return true;
  }
};

// ---- entry points ----------------------------------------------------------------------------

template <class T>
Json ToJson(const T& value) {
  return JsonCodec<T>::Write(value);
}

/// Reads `json` into `out`. False (and `out` untouched) when `json` as a whole is not usable as
/// T, null included; problems inside a usable value are only reported.
template <class T>
bool FromJson(const Json& json, T& out, JsonReadReport* report = nullptr) {
  JsonReadContext context(report);
  if (json.is_null() && !detail::IsOptional<T>::value) {
    context.Invalid("expected a value, found null");
    return false;
  }
  return ReadJsonValue(json, out, context);
}

/// Compact JSON text of a value.
template <class T>
std::string ToJsonText(const T& value) {
  return Dump(ToJson(value));
}

/// Parses and reads in one step; false when the text is not JSON (its message goes to `error`)
/// or not usable as T.
template <class T>
bool FromJsonText(std::string_view text, T& out, JsonReadReport* report = nullptr, std::string* error = nullptr) {
  ParseResult parsed = ParseJson(text);
  if (!parsed.ok) {
    if (error != nullptr) *error = parsed.error;
    return false;
  }
  return FromJson(parsed.value, out, report);
}

/// Reads one field of an object; true when it was present and usable (null counts only for an
/// optional, which it clears).
template <class T>
bool Read(const Json& object, const char* field, T& out, JsonReadReport* report = nullptr) {
  JsonReadContext context(report);
  if (!object.is_object()) {
    context.Invalid(JsonReadContext::Expected("an object", object));
    return false;
  }
  const auto scope = context.Field(field);
  const auto found = object.find(field);
  if (found == object.end()) {
    context.Missing();
    return false;
  }
  if (found->is_null()) {
    if constexpr (detail::IsOptional<T>::value) {
      out.reset();
      return true;
    }
    return false;
  }
  return JsonCodec<T>::Read(*found, out, context);
}

/// Writes one field; `object` becomes an object if it was null.
template <class T>
void Write(Json& object, const char* field, const T& value) {
  if (object.is_null()) object = Json::object();
  if (!object.is_object()) return;
  object[field] = JsonCodec<T>::Write(value);
}

}  // namespace engine

#pragma once
// Named statistics: numbers and texts by key, saved as one record (HBPlugin::Stats).

#include <map>
#include <string>
#include <string_view>

namespace HBPlugin {

struct FStats {
  std::map<std::string, float> FloatData;
  std::map<std::string, std::string> StringData;

  /// FloatData {"SomeNumber": 123}, StringData {"DateTime_Created": now (UTC) as
  /// "MM/dd/yyyy HH:mm:ss"}.
  static FStats New();

  /// Stores the value and returns it; an empty uid stores nothing and gives 0.
  float SetFloatStat(std::string_view uid, float NewValue);
  /// Stores the text and returns it; an empty uid stores nothing and gives "".
  std::string SetStringStat(std::string_view uid, std::string_view NewValue);
  /// 0 for an empty or absent uid.
  float GetFloat(std::string_view uid) const;
  /// "" for an empty or absent uid.
  std::string GetString(std::string_view uid) const;
  /// SetFloatStat(uid, GetFloat(uid) + Delta).
  float DeltaStat(std::string_view uid, float Delta);

  template <class V>
  void Fields(V& v) {
    v("FloatData", FloatData);
    v("StringData", StringData);
  }
};

}  // namespace HBPlugin

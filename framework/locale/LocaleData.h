#pragma once
// One language table as it is packaged: {"LanguageCode":"en","Data":[{"SID":"...","LString":"..."}]}.

#include <string>
#include <utility>
#include <vector>

namespace HBPlugin {

/// One key and the text shown for it.
struct LocaleEntry {
  std::string SID;
  std::string LString;

  template <class V>
  void Fields(V& v) {
    v("SID", SID);
    v("LString", LString);
  }
};

struct LocaleData {
  /// Empty until a table was read: the loaders test this to tell whether anything was.
  std::string LanguageCode;
  std::vector<LocaleEntry> Data;

  LocaleData() = default;
  explicit LocaleData(std::string languageCode) : LanguageCode(std::move(languageCode)) {}

  /// "Locale_" + LanguageCode + ".json", or ".bytes" when `json` is false.
  std::string GetFileName(bool json) const;

  template <class V>
  void Fields(V& v) {
    v("LanguageCode", LanguageCode);
    v("Data", Data);
  }
};

}  // namespace HBPlugin

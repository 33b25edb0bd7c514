#pragma once
// The text of every fixed visible word, looked up by key ("SID_...") in the table of the current
// language. One instance lives on the application instance's object; it becomes `I` when its
// initialisation routine has finished, and until then every static look-up hands its key back
// unchanged.
//
// Tables are the text resources "Locale_en" and "Locale_ru" of the asset registry (see
// framework/locale/README.md for the format and the fallback rules).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/locale/Lang.h"
#include "framework/locale/LocaleData.h"

namespace HBPlugin {

class LocaleText;

class Locale : public engine::Component {
 public:
  using Dictionary = std::map<std::string, std::string, std::less<>>;

  /// The preference holding the chosen language's number.
  static constexpr const char* kLangPref = "Lang";
  static constexpr const char* kTimeFormatSid = "SID_TIME_FORMAT";
  /// Resources are "Locale_" + language code.
  static constexpr const char* kResourcePrefix = "Locale_";
  /// Objects under the object with this tag get their labels refreshed on a language change.
  static constexpr const char* kMainCanvasTag = "MainCanvas";

  /// Key to text; absent until a table was read.
  std::optional<Dictionary> CurrentLocaleDictionary;
  Lang CurrentLanguage = Lang::en;
  /// Raised once at the end of initialisation: true when a table was read.
  engine::Event<bool> OnInitDone;
  /// Raised after a successful language change.
  engine::Event<> OnLanguageChangedEvent;

  /// The initialised instance; null until an initialisation has ended (and once it is destroyed).
  static Locale* I() { return instance_.Get(); }
  /// The same as I().
  static Locale* Get() { return I(); }

  /// Starts the initialisation routine (several frames). Refused with a warning while one is
  /// running, or when the object is inactive.
  void Init();
  /// Before initialisation has ended: `SID` unchanged. Afterwards: I()->Get(SID).
  static std::string GetText(std::string_view SID);
  /// Empty in, empty out; otherwise the text of the trimmed key, or the trimmed key itself when
  /// the table lacks it (or no table was read). Only the look-up key is trimmed.
  std::string Get(std::string_view SID) const;
  /// Loads the other table over a few frames; on success replaces the dictionary, stores the
  /// preference, refreshes every LocaleText under the main canvas, re-applies the time postfixes
  /// and raises OnLanguageChangedEvent. On failure nothing changes and nothing is raised.
  void ChangeLanguage(Lang NewLanguage);
  /// UpdateText(*this) on each present label, in order.
  void UpdateTexts(const std::vector<LocaleText*>& texts) const;
  /// Splits the text of "SID_TIME_FORMAT" at every comma (pieces kept as they are) and hands
  /// them to TimerFormat, which takes them only when there are at least four.
  void SetTimePostfixes() const;

  /// Russian gives ru, anything else en. Accepts the platform's language name ("Russian") or a
  /// locale code ("ru", "ru_RU.UTF-8", "ru-RU"), in any letter case.
  static Lang SystemLanguageToStr(std::string_view systemLanguage);
  /// The language whose code is `code`; en for a code that names none (reported with a warning).
  static Lang StrToLang(std::string_view code);

  /// Where the device's language comes from on a first start (no "Lang" stored yet). The default
  /// reads LC_ALL, LC_MESSAGES, then LANG. Null puts the default back.
  static void SetSystemLanguageSource(std::function<std::string()> source);
  static std::string SystemLanguage();

  /// Trims white space (ASCII and the Unicode spaces) from both ends.
  static std::string_view TrimKey(std::string_view key);

 protected:
  void OnDestroy() override;

 private:
  engine::Routine InitRoutine();
  engine::Routine ChangeLanguageRoutine(Lang newLanguage);
  /// Waits a frame, reads "Locale_" + code into `out` (left unchanged when nothing is read).
  engine::Routine LoadTable(std::string code, std::shared_ptr<LocaleData> out);
  /// Replaces the dictionary unless `data` holds no entries; first entry of a key wins.
  void BuildDictionary(const LocaleData& data);
  Lang ChooseLanguage() const;

  static inline engine::Ref<Locale> instance_;
  engine::RoutineHandle initRoutine_;
  engine::RoutineHandle changeRoutine_;
};

}  // namespace HBPlugin

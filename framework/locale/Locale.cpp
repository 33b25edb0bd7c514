/*
 * Loads one language table from the asset registry and answers key look-ups from it. Init starts a
 * routine that chooses a language, loads its table, falls back to English if need be and only then
 * publishes the instance used by the static GetText. ChangeLanguage starts a second routine that
 * swaps the dictionary of the live object and refreshes the labels. Both routines share LoadTable
 * and BuildDictionary, and both take an empty LanguageCode as the sign that nothing was loaded.
 */
#include "framework/locale/Locale.h"

#include <cstdlib>
#include <utility>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/json/JsonRecord.h"
#include "engine/prefs/Prefs.h"
#include "framework/locale/LocaleText.h"
#include "framework/utils/TimerFormat.h"

namespace HBPlugin {

namespace {

// A function-local static is constructed on first use, so the source can be set even during
// another file's static initialisation. An empty function means that the environment is read.
std::function<std::string()>& SystemLanguageSource() {
  static std::function<std::string()> source;
  return source;
}

// The desktop's language: the first locale variable that is set, as the C library would pick it.
std::string EnvironmentLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return {};
}

// Changes ASCII letters only, so the result does not depend on the C locale and the bytes of
// multi-byte characters pass through unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  }
  return true;
}

// Length of the white-space character that starts at `i` (0 when there is none), in UTF-8.
size_t SpaceAt(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
  const unsigned c0 = b(0);
  if (c0 == ' ' || (c0 >= 0x09 && c0 <= 0x0D)) return 1;
  if (c0 == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;  // U+0085, U+00A0
  if (c0 == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;    // U+1680
  if (c0 == 0xE2 && b(1) == 0x80) {
    const unsigned c2 = b(2);
    if (c2 <= 0x8A || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF) return 3;  // U+2000..200A, 2028, 2029, 202F
  }
  if (c0 == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // U+205F
  if (c0 == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
  return 0;
}

// Length of the white-space character that ends just before `end`.
size_t SpaceBefore(std::string_view s, size_t end) {
  // The length found must equal the length tried, so that a match ends exactly at `end`. For
  // U+00A0 (C2 A0), length 1 sees only A0 and fails, then length 2 sees both bytes and matches.
  for (size_t len = 1; len <= 3 && len <= end; ++len) {
    if (SpaceAt(s, end - len) == len) return len;
  }
  return 0;
}

}  // namespace

// The result is a view into `key`, valid only as long as the caller's text. For three plain spaces
// the first loop moves `begin` to 3, the second loop does not run, and the view is empty.
std::string_view Locale::TrimKey(std::string_view key) {
  size_t begin = 0;
  while (begin < key.size()) {
    const size_t n = SpaceAt(key, begin);
    if (n == 0) break;
    begin += n;
  }
  size_t end = key.size();
  while (end > begin) {
    const size_t n = SpaceBefore(key, end);
    if (n == 0 || end - n < begin) break;
    end -= n;
  }
  return key.substr(begin, end - begin);
}

void Locale::SetSystemLanguageSource(std::function<std::string()> source) {
  SystemLanguageSource() = std::move(source);
}

std::string Locale::SystemLanguage() {
  const auto& source = SystemLanguageSource();
  // With no source and no variable set this is an empty string, which SystemLanguageToStr turns
  // into English.
  return source ? source() : EnvironmentLanguage();
}

Lang Locale::SystemLanguageToStr(std::string_view systemLanguage) {
  if (StartsWithNoCase(systemLanguage, "russian")) return Lang::ru;
  // A locale code: the language part ends at '_', '-', '.' or '@'.
  if (StartsWithNoCase(systemLanguage, "ru")) {
    // The prefix alone is not enough: "rum" leaves "m" and gives English, while "ru_RU.UTF-8"
    // leaves "_RU.UTF-8" and gives Russian.
    const std::string_view rest = systemLanguage.substr(2);
    if (rest.empty() || rest.front() == '_' || rest.front() == '-' || rest.front() == '.' || rest.front() == '@') {
      return Lang::ru;
    }
  }
  return Lang::en;
}

Lang Locale::StrToLang(std::string_view code) {
  if (const auto lang = LangFromStr(code)) return *lang;
  engine::Log::Warning("Unknown language code '" + std::string(code) + "', English is used");
  return Lang::en;
}

void Locale::Init() {
  // The handle is not cleared when its routine ends, so the world has to be asked whether it is
  // still running; otherwise a second Init would be refused for good.
  if (initRoutine_ && GetWorld().IsRoutineRunning(initRoutine_.Id)) {
    engine::Log::Warning("Locale initialisation is already running", this);
    return;
  }
  initRoutine_ = StartRoutine(InitRoutine());
}

std::string Locale::GetText(std::string_view SID) {
  const Locale* locale = I();
  if (locale == nullptr) return std::string(SID);
  return locale->Get(SID);
}

std::string Locale::Get(std::string_view SID) const {
  if (SID.empty()) return {};
  const std::string_view key = TrimKey(SID);
  if (CurrentLocaleDictionary) {
    // The map's std::less<> comparison accepts a string_view, so no temporary string is built for
    // the search.
    const auto found = CurrentLocaleDictionary->find(key);
    if (found != CurrentLocaleDictionary->end()) return found->second;
  }
  return std::string(key);
}

void Locale::ChangeLanguage(Lang NewLanguage) {
  if (changeRoutine_ && GetWorld().IsRoutineRunning(changeRoutine_.Id)) {
    engine::Log::Warning("A language change is already running", this);
    return;
  }
  changeRoutine_ = StartRoutine(ChangeLanguageRoutine(NewLanguage));
}

void Locale::UpdateTexts(const std::vector<LocaleText*>& texts) const {
  for (LocaleText* text : texts) {
    if (text != nullptr) text->UpdateText(*this);
  }
}

void Locale::SetTimePostfixes() const {
  // If the table lacks this key, Get returns the key itself, which has no comma and yields a
  // single piece. A text "d,h,m,s" yields four, and a trailing comma adds an empty last piece.
  const std::string format = Get(kTimeFormatSid);
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    const size_t comma = format.find(',', start);
    if (comma == std::string::npos) {
      pieces.push_back(format.substr(start));
      break;
    }
    pieces.push_back(format.substr(start, comma - start));
    start = comma + 1;
  }
  TimerFormat::SetTimePostfixes(pieces);
}

void Locale::OnDestroy() {
  // Destroying a Locale that is not the published one must not take the active one away from the
  // static look-ups.
  if (instance_.Get() == this) instance_.Reset();
}

Lang Locale::ChooseLanguage() const {
  // The stored number is not range-checked: 5 becomes the code "5", and InitRoutine's English
  // fallback deals with the table that is not found. A first choice is stored at once, so later
  // starts no longer ask for the system language.
  if (engine::Prefs::HasKey(kLangPref)) return static_cast<Lang>(engine::Prefs::GetInt(kLangPref, 0));
  const Lang lang = SystemLanguageToStr(SystemLanguage());
  engine::Prefs::SetInt(kLangPref, static_cast<int>(lang));
  return lang;
}

void Locale::BuildDictionary(const LocaleData& data) {
  if (data.Data.empty()) return;
  // The new map is built whole and then moved in, so no texts of the previous language linger for
  // keys this table lacks.
  Dictionary dictionary;
  for (const LocaleEntry& entry : data.Data) {
    if (entry.SID.empty()) continue;
    dictionary.emplace(entry.SID, entry.LString);  // emplace keeps the first entry of a key
  }
  CurrentLocaleDictionary = std::move(dictionary);
}

// The parameters are taken by value so that the coroutine frame owns them across its waits;
// references could dangle by the time it resumes.
engine::Routine Locale::LoadTable(std::string code, std::shared_ptr<LocaleData> out) {
  co_await engine::NextFrame{};
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  const std::string address = kResourcePrefix + code;
  const engine::AssetHandle<std::string> handle = registry.LoadAsync<std::string>(address);
  co_await handle;
  const std::string* text = handle.Result();
  const std::string failure = "[ERROR] Can't load Language Data with Lang = " + code;
  if (text == nullptr || text->empty()) {
    engine::Log::Error(failure, this);
  } else {
    // Parsing goes into a local table, so a text that fails halfway leaves `out` untouched and its
    // LanguageCode still empty.
    LocaleData read;
    std::string error;
    if (engine::FromJsonText(*text, read, nullptr, &error)) {
      out->Data = std::move(read.Data);
      out->LanguageCode = std::move(read.LanguageCode);
    } else {
      // The asset exists but is not a table: reported like a missing one, with the reason.
      engine::Log::Error(failure + ": '" + address + "' is not a language table" + (error.empty() ? "" : ": " + error),
                         this);
    }
  }
  // `text` points at the handle's result, so the release has to wait until parsing is over. The
  // failure branches come through here too.
  registry.Release(handle);
}

engine::Routine Locale::InitRoutine() {
  const Lang choice = ChooseLanguage();
  CurrentLanguage = choice;
  auto data = std::make_shared<LocaleData>();
  co_await LoadTable(LangToStr(choice), data);

  // LoadTable returns no status, so the empty code is the test. English is not tried twice when it
  // was the first choice.
  if (data->LanguageCode.empty() && choice != Lang::en) {
    engine::Log::Error("Can't load locale " + LangToStr(choice) + ". Try to load English", this);
    co_await LoadTable(LangToStr(Lang::en), data);
    // The preference is not rewritten here, so the next start tries the stored language again.
    if (!data->LanguageCode.empty()) CurrentLanguage = Lang::en;
  }

  const bool read = !data->LanguageCode.empty();
  if (read) {
    BuildDictionary(*data);
    // The code inside the table has the last word: if the table loaded for ru says "en",
    // CurrentLanguage becomes en.
    if (const auto lang = LangFromStr(data->LanguageCode)) {
      CurrentLanguage = *lang;
    } else {
      engine::Log::Warning("Language table names an unknown language '" + data->LanguageCode + "'", this);
    }
  }

  // The instance is published even when no table was read; GetText then returns trimmed keys. This
  // has to precede OnInitDone so that its listeners can already use I().
  instance_ = engine::Ref<Locale>(this);
  SetTimePostfixes();
  OnInitDone.Raise(read);
}

engine::Routine Locale::ChangeLanguageRoutine(Lang newLanguage) {
  auto data = std::make_shared<LocaleData>();
  co_await LoadTable(LangToStr(newLanguage), data);
  // Nothing has been changed up to here, so leaving keeps the old language, texts and preference.
  // Unlike InitRoutine, this one does not fall back to English.
  if (data->LanguageCode.empty()) co_return;

  BuildDictionary(*data);
  const std::optional<Lang> lang = LangFromStr(data->LanguageCode);
  CurrentLanguage = lang ? *lang : newLanguage;
  engine::Prefs::SetInt(kLangPref, static_cast<int>(CurrentLanguage));
  // Labels fetch their text through Get, so the new dictionary must be in place before this.
  // Without a canvas the remaining steps still run, and the event comes last so that listeners see
  // the finished change.
  if (engine::GameObject* canvas = GetWorld().FindWithTag(kMainCanvasTag)) {
    UpdateTexts(canvas->GetComponentsInChildren<LocaleText>(true));
  }
  SetTimePostfixes();
  OnLanguageChangedEvent.Raise();
}

}  // namespace HBPlugin

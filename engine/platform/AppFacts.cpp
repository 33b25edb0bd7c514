#include "engine/platform/AppFacts.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace engine {

#ifdef QV_PROJECT_VERSION
const char* const DesktopAppFacts::kVersion = QV_PROJECT_VERSION;
#else
// Kept equal to the project() version in the top CMakeLists.txt (a test compares them).
const char* const DesktopAppFacts::kVersion = "0.1.0";
#endif

namespace {

struct LanguageName {
  std::string_view Code;
  std::string_view Name;
};

// The languages the phone engine named, by their ISO 639-1 codes.
constexpr std::array<LanguageName, 30> kLanguages{{
    {"af", "Afrikaans"},  {"ar", "Arabic"},     {"be", "Belarusian"}, {"bg", "Bulgarian"}, {"ca", "Catalan"},
    {"cs", "Czech"},      {"da", "Danish"},     {"de", "German"},     {"el", "Greek"},     {"en", "English"},
    {"es", "Spanish"},    {"et", "Estonian"},   {"fi", "Finnish"},    {"fr", "French"},    {"he", "Hebrew"},
    {"hu", "Hungarian"},  {"id", "Indonesian"}, {"it", "Italian"},    {"ja", "Japanese"},  {"ko", "Korean"},
    {"lt", "Lithuanian"}, {"nl", "Dutch"},      {"no", "Norwegian"},  {"pl", "Polish"},    {"pt", "Portuguese"},
    {"ro", "Romanian"},   {"ru", "Russian"},    {"tr", "Turkish"},    {"uk", "Ukrainian"}, {"zh", "Chinese"},
}};

std::optional<std::string> ProcessVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

DesktopAppFacts::DesktopAppFacts(Environment environment, std::string version)
    : environment_(environment ? std::move(environment) : Environment(ProcessVariable)), version_(std::move(version)) {}

std::string DesktopAppFacts::SystemLanguageCode() const {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::optional<std::string> value = environment_(name);
    if (value && !value->empty()) return LanguageCodeOf(*value);
  }
  return {};
}

std::string DesktopAppFacts::SystemLanguage() const { return LanguageNameOf(SystemLanguageCode()); }

std::string DesktopAppFacts::LanguageCodeOf(std::string_view localeName) {
  std::string code;
  for (const char c : localeName) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return {};
    code += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  // ISO 639 codes are two or three letters; "C" and "POSIX" are not languages.
  if (code.size() < 2 || code.size() > 3 || code == "posix") return {};
  return code;
}

std::string DesktopAppFacts::LanguageNameOf(std::string_view code) {
  for (const LanguageName& language : kLanguages) {
    if (language.Code == code) return std::string(language.Name);
  }
  // Norwegian Bokmål and Nynorsk come as their own codes on Linux.
  if (code == "nb" || code == "nn") return "Norwegian";
  return "Unknown";
}

}  // namespace engine

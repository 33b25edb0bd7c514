/*
 * Converts between languages and their codes; a number without a language becomes decimal text, so
 * 7 gives "7", which does not convert back.
 */
#include "framework/locale/Lang.h"

namespace HBPlugin {

std::string LangToStr(Lang lang) {
  switch (lang) {
    case Lang::en: return "en";
    case Lang::ru: return "ru";
    case Lang::NUM: break;
  }
  return std::to_string(static_cast<int>(lang));
}

std::optional<Lang> LangFromStr(std::string_view code) {
  if (code == "en") return Lang::en;
  if (code == "ru") return Lang::ru;
  return std::nullopt;
}

}  // namespace HBPlugin

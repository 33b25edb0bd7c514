#pragma once
// The languages the game is shipped in. The enumerator names double as language codes, so a
// table's "LanguageCode" and the resource name "Locale_" + code both come from here.

#include <optional>
#include <string>
#include <string_view>

namespace HBPlugin {

/// Stored as its number under the preference "Lang". NUM is the count, never a language.
enum class Lang : int { en = 0, ru = 1, NUM = 2 };

/// "en" or "ru"; any other value (a stored number that names no language) as its decimal number,
/// which finds no table and so falls back the way a missing table does.
std::string LangToStr(Lang lang);
/// The language named by `code` ("en", "ru"); nullopt for anything else, "NUM" included.
std::optional<Lang> LangFromStr(std::string_view code);

}  // namespace HBPlugin

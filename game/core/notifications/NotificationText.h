#pragma once
// Text helpers for notification texts, which come from the locale tables and so are data, not
// code: formatting never trusts the text's placeholders, and nothing here fails on any input.

#include <string>
#include <string_view>
#include <vector>

namespace Notifications {

class NotificationText {
 public:
  /// Fills "{0}", "{1}"... with `args` ("{0,5}" and "{0:D2}" are filled too, their alignment and
  /// format ignored); "{{" and "}}" are literal braces. A placeholder that cannot be filled (an
  /// index past `args`, a brace left open, a lone "}") stays as written and is described in
  /// `problem` (empty when everything was filled), so a translated text with a slip still shows.
  static std::string Format(std::string_view text, const std::vector<std::string>& args,
                            std::string* problem = nullptr);
  /// Resolves the escape sequences a locale text may carry: \n, \r, \t, \\, \", \', \uXXXX and
  /// \xXX. Anything else after a backslash is left as written.
  static std::string Unescape(std::string_view text);
  /// Upper case for ASCII, Latin-1 and Cyrillic letters in UTF-8; other characters as they are.
  static std::string ToUpper(std::string_view text);
  /// The pieces between separators, empty ones included ("a||b" gives "a", "", "b").
  static std::vector<std::string> Split(std::string_view text, char separator);
};

}  // namespace Notifications

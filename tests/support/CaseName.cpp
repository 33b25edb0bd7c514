/*
 * Copies ASCII-style letters and digits and lets a separator in only after a kept character, so
 * "--a, b!" becomes "a_b".
 */
#include "support/CaseName.h"

#include <cctype>

namespace qvtest {

std::string CaseName(std::string_view label) {
  std::string name;
  for (const char ch : label) {
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      name += ch;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  // A label with no letter or digit still needs a name.
  return name.empty() ? std::string("Unnamed") : name;
}

}  // namespace qvtest

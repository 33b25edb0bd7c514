/*
 * Builds the damaged inputs in a fixed order: truncations, then 400 one-character edits, then 200
 * random strings of 0 to 47 characters, then two fixed texts. One generator feeds both random
 * stages, so adding or reordering a draw changes every later text for the same seed.
 */
#include "support/FuzzTexts.h"

#include <random>

namespace qvtest {

std::vector<std::string> FuzzTexts(const std::string& valid, uint32_t seed) {
  std::vector<std::string> texts;
  for (size_t length = 0; length < valid.size(); ++length) texts.push_back(valid.substr(0, length));
  std::mt19937 random(seed);
  const std::string alphabet = "{}[]\":,0123456789-+.eEtrufalsn \\/\x01\xff\xc3ZUIDTS";
  const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  // An empty text has no position to edit, and picking from zero would divide by zero.
  for (int i = 0; i < 400 && !valid.empty(); ++i) {
    std::string text = valid;
    const size_t at = pick(text.size());
    const char c = alphabet[pick(alphabet.size())];
    switch (pick(3)) {
      case 0: text[at] = c; break;
      case 1: text.insert(at, 1, c); break;
      default: text.erase(at, 1); break;
    }
    texts.push_back(text);
  }
  for (int i = 0; i < 200; ++i) {
    std::string text(pick(48), ' ');
    for (char& c : text) c = alphabet[pick(alphabet.size())];
    texts.push_back(text);
  }
  texts.push_back("null");
  texts.push_back("{}");
  return texts;
}

}  // namespace qvtest

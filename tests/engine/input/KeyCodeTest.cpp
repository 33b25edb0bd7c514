/*
 * Checks the two-way mapping between KeyCode values and their text names. One sweep takes each
 * value below the count through its name and back, and a hand-written table pins chosen names to
 * their keys. The remaining tests cover lookup without regard to case, the texts that the lookup
 * must refuse, and values that have no name.
 */
#include "engine/input/KeyCode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace engine {
namespace {

TEST(KeyCodeTest, EveryKeyRoundTripsThroughAUniqueName) {
  std::set<std::string_view> seen;
  // Starts past 0 because None has a name that the lookup refuses, so it could not round-trip.
  for (std::size_t i = 1; i < KeyCodeCount; ++i) {
    const auto key = static_cast<KeyCode>(i);
    const std::string_view name = KeyCodeName(key);
    SCOPED_TRACE(std::string(name) + " at " + std::to_string(i));
    ASSERT_FALSE(name.empty());
    // The set holds views, not copies, so the names must stay alive for the whole loop.
    EXPECT_TRUE(seen.insert(name).second) << "duplicate name";
    EXPECT_EQ(KeyCodeFromName(name), key);
  }
}

TEST(KeyCodeTest, NamesMatchTheirKeys) {
  // Catches a name table shifted against the enum, which round-tripping alone would not.
  const struct {
    KeyCode key;
    std::string_view name;
  } cases[] = {
      {KeyCode::A, "A"},
      {KeyCode::W, "W"},
      {KeyCode::Z, "Z"},
      {KeyCode::Alpha0, "Alpha0"},
      {KeyCode::Alpha9, "Alpha9"},
      {KeyCode::Space, "Space"},
      {KeyCode::Escape, "Escape"},
      {KeyCode::Return, "Return"},
      {KeyCode::UpArrow, "UpArrow"},
      {KeyCode::RightArrow, "RightArrow"},
      {KeyCode::LeftShift, "LeftShift"},
      {KeyCode::F12, "F12"},
      {KeyCode::BackQuote, "BackQuote"},
      {KeyCode::None, "None"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyCodeName(c.key), c.name);
  }
}

TEST(KeyCodeTest, LookupIgnoresCase) {
  EXPECT_EQ(KeyCodeFromName("w"), KeyCode::W);
  EXPECT_EQ(KeyCodeFromName("SPACE"), KeyCode::Space);
  EXPECT_EQ(KeyCodeFromName("leftArrow"), KeyCode::LeftArrow);
  EXPECT_EQ(KeyCodeFromName("escape"), KeyCode::Escape);
}

TEST(KeyCodeTest, UnknownAndNonKeyNamesAreRefused) {
  // Near misses: padded, cut short or one character too long. None and Count are enumerators, yet
  // neither may be looked up.
  for (std::string_view name :
       {"", "None", "none", "Count", "W ", " W", "WW", "Alpha", "Alpha10", "F13", "Left Arrow", "Spac"}) {
    EXPECT_FALSE(KeyCodeFromName(name).has_value()) << "'" << name << "'";
  }
}

TEST(KeyCodeTest, OutOfRangeValueHasNoName) {
  EXPECT_EQ(KeyCodeName(KeyCode::Count), "");
  EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(250)), "");
}

}  // namespace
}  // namespace engine

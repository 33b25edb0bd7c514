// Colours of the configuration files: hex texts and number lists, and what is refused.
#include <gtest/gtest.h>

#include <string>

#include "game/core/config/ConfigColor.h"

namespace {

// Feeds JSON texts through engine::ParseJson into QV::ConfigColor and compares the resulting
// components. Accepted inputs must fill the colour completely; refused ones must return false and
// leave the caller's value as it was, for one colour and for a list alike.
TEST(ConfigColorTest, HexTextsAndNumberListsReadAsColours) {
  struct Case {
    const char* Text;
    glm::vec4 Expected;
  };
  // Hex pairs run red, green, blue, alpha and are divided by 255, so 80 gives 128/255. Six digits
  // or three numbers leave alpha at 1.
  const Case cases[] = {
      {R"("#FF0000")", {1.0f, 0.0f, 0.0f, 1.0f}},
      {R"("#00ff8000")", {0.0f, 1.0f, 128.0f / 255.0f, 0.0f}},
      {R"("#0A141E28")", {10.0f / 255.0f, 20.0f / 255.0f, 30.0f / 255.0f, 40.0f / 255.0f}},
      {"[0.25, 0.5, 0.75]", {0.25f, 0.5f, 0.75f, 1.0f}},
      {"[0, 0, 0, 0]", {0.0f, 0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    glm::vec4 color(-1.0f);
    ASSERT_TRUE(QV::ConfigColor::Parse(engine::ParseJson(c.Text).value, color)) << c.Text;
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(color[i], c.Expected[i]) << c.Text << " component " << i;
  }
}

TEST(ConfigColorTest, AnythingElseIsRefusedAndNamedInTheList) {
  for (const char* text : {R"("#12345")", R"("#GG0000")", R"("FF0000")", R"("red")", "[2, 0, 0]", "[0, 0]",
                           "[0, 0, 0, 0, 0]", R"(["1", 0, 0])", "0.5", "null", "[-0.1, 0, 0]"}) {
    glm::vec4 color(0.5f);
    EXPECT_FALSE(QV::ConfigColor::Parse(engine::ParseJson(text).value, color)) << text;
    EXPECT_EQ(color, glm::vec4(0.5f)) << text << ": a refused colour leaves the output alone";
  }
  std::vector<glm::vec4> out = {glm::vec4(1.0f)};
  std::string error;
  // The first entry is valid and the second has five digits, so the error must name index 1.
  const std::vector<engine::Json> raw = {engine::Json("#FFFFFF"), engine::Json("#FFFFF")};
  EXPECT_FALSE(QV::ConfigColor::ParseList(raw, "RarityColors", out, error));
  EXPECT_NE(error.find("RarityColors[1]"), std::string::npos) << error;
  EXPECT_EQ(out.size(), 1u) << "a refused list leaves the output alone";
}

}  // namespace

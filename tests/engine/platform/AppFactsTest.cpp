/*
 * Checks what the desktop platform says about the system language and the app's version. The
 * language is worked out from locale variables that come through a look-up function, so the cases
 * do not depend on the machine's own settings. The version is compared with the one in the top
 * CMake file, and a last test swaps a fake in and out of Platform.
 */
#include "engine/platform/AppFacts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "engine/platform/Platform.h"

namespace engine {
namespace {

// The returned function owns the map, so it may outlive the argument. An unset variable gives
// nullopt, which stays distinct from one set to an empty string.
DesktopAppFacts::Environment FakeEnvironment(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
    const auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
}

// LC_ALL wins over LC_MESSAGES, which wins over LANG. The code is the part before the region,
// encoding or modifier, so "fr_FR@euro" gives "fr". "C", "POSIX" and non-letters give no code,
// while "tlh" keeps its code though it has no name in the table.
TEST(AppFactsTest, TheSystemLanguageFollowsTheLocaleVariablesPrecedence) {
  const struct {
    std::map<std::string, std::string> environment;
    std::string code;
    std::string name;
  } cases[] = {
      {{{"LANG", "ru_RU.UTF-8"}}, "ru", "Russian"},
      {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}}, "ru", "Russian"},
      {{{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "de_DE"}, {"LC_ALL", "fr_FR@euro"}}, "fr", "French"},
      {{{"LC_ALL", ""}, {"LANG", "pt-BR"}}, "pt", "Portuguese"},  // an empty variable is skipped
      {{{"LANG", "uk"}}, "uk", "Ukrainian"},
      {{{"LANG", "nb_NO.UTF-8"}}, "nb", "Norwegian"},
      {{{"LANG", "C.UTF-8"}}, "", "Unknown"},
      {{{"LANG", "POSIX"}}, "", "Unknown"},
      {{{"LANG", "tlh_XX"}}, "tlh", "Unknown"},
      {{{"LANG", "12_34"}}, "", "Unknown"},
      {{}, "", "Unknown"},
  };
  for (const auto& c : cases) {
    const DesktopAppFacts facts(FakeEnvironment(c.environment));
    EXPECT_EQ(facts.SystemLanguageCode(), c.code);
    EXPECT_EQ(facts.SystemLanguage(), c.name) << c.code;
  }
}

TEST(AppFactsTest, TheVersionIsTheProjectVersion) {
  std::ifstream in(std::string(QV_SOURCE_ASSETS_DIR) + "/../CMakeLists.txt");
  ASSERT_TRUE(in) << "the top CMakeLists.txt beside the assets";
  std::stringstream text;
  text << in.rdbuf();
  std::smatch match;
  const std::string cmake = text.str();
  // Excluding the closing bracket keeps the match inside project(...), so a VERSION given to
  // another command is not picked up.
  ASSERT_TRUE(std::regex_search(cmake, match, std::regex(R"(project\([^)]*VERSION\s+([0-9.]+))")));
  EXPECT_EQ(DesktopAppFacts().Version(), match[1].str());
  EXPECT_EQ(DesktopAppFacts({}, "9.9.9").Version(), "9.9.9");
}

TEST(PlatformAppFactsTest, HandsOutTheInstalledFactsAndFallsBackToTheDesktopOnes) {
  auto fake = std::make_shared<FakeAppFacts>();
  fake->SetSystemLanguageCode("ru");
  Platform::SetAppFacts(fake);
  // Only the code was set on the fake; the name is derived from it.
  EXPECT_EQ(Platform::AppFacts()->SystemLanguage(), "Russian");
  Platform::SetAppFacts(nullptr);
  EXPECT_NE(dynamic_cast<DesktopAppFacts*>(Platform::AppFacts().get()), nullptr);
}

}  // namespace
}  // namespace engine

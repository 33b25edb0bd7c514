/*
 * Checks where the game keeps its data and how that folder is made ready. Locate only computes a
 * path from an override and an environment lookup; Resolve builds on the same inputs, creates the
 * folder and reports failure as text. The environment is a function passed in, so the tests never
 * touch the real variables.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "TempFolder.h"
#include "engine/prefs/DataDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The returned function owns the map, so it stays valid after the test's temporary is gone. A
// missing name gives nullopt while a variable set to nothing gives an empty string, and the cases
// below need both.
DataDir::Environment FakeEnvironment(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

struct LocateCase {
  const char* Name;
  const char* Override;
  std::map<std::string, std::string> Environment;
  // Holds nullopt when neither the override nor the environment gives a usable base.
  std::optional<fs::path> Expected;
};

TEST(DataDirTest, FolderFollowsTheOptionThenXdgThenHome) {
  const fs::path cwd = fs::current_path();
  // Paths compare by their text, so the results must come out normalised: "saves/../data" has to
  // become data directly under the current folder, and the trailing slash of "/xdg/" must not
  // leave a trace. An XDG value that is relative or empty falls through to HOME.
  const LocateCase cases[] = {
      {"option wins", "/srv/qk", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, fs::path("/srv/qk")},
      {"relative option is made absolute", "saves/../data", {{"HOME", "/home/p"}}, cwd / "data"},
      {"xdg", "", {{"XDG_DATA_HOME", "/xdg/"}, {"HOME", "/home/p"}}, fs::path("/xdg/quorvel-keep")},
      {"relative xdg is ignored",
       "",
       {{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/p"}},
       fs::path("/home/p/.local/share/quorvel-keep")},
      {"empty xdg is ignored",
       "",
       {{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}},
       fs::path("/home/p/.local/share/quorvel-keep")},
      {"home", "", {{"HOME", "/home/p"}}, fs::path("/home/p/.local/share/quorvel-keep")},
      {"nothing set", "", {}, std::nullopt},
      {"empty home", "", {{"HOME", ""}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(DataDir::Locate(c.Override, FakeEnvironment(c.Environment)), c.Expected);
  }
}

TEST(DataDirTest, ResolveCreatesTheFolderOrSaysWhyNot) {
  testing_support::TempFolder temp;
  // Neither x nor y exists yet, so Resolve has to create several levels at once.
  const DataDirResult made = DataDir::Resolve("", FakeEnvironment({{"XDG_DATA_HOME", (temp.Path() / "x/y").string()}}));
  ASSERT_TRUE(made.Ok) << made.Error;
  EXPECT_EQ(made.Path, temp.Path() / "x" / "y" / "quorvel-keep");
  EXPECT_TRUE(fs::is_directory(made.Path));
  // A second run finds it in place.
  EXPECT_TRUE(DataDir::Resolve(made.Path.string(), FakeEnvironment({})).Ok);

  testing_support::WriteFileText(temp.Path() / "file", "x");
  const DataDirResult onFile = DataDir::Resolve((temp.Path() / "file").string(), FakeEnvironment({}));
  EXPECT_FALSE(onFile.Ok);
  // The path is filled in even on failure, so a message can name it.
  EXPECT_EQ(onFile.Path, temp.Path() / "file");
  EXPECT_NE(onFile.Error.find("not a folder"), std::string::npos) << onFile.Error;

  // Here the parent is a regular file, so creation itself fails, unlike the case above where the
  // target exists with the wrong type.
  const DataDirResult underFile = DataDir::Resolve((temp.Path() / "file" / "sub").string(), FakeEnvironment({}));
  EXPECT_FALSE(underFile.Ok);
  EXPECT_NE(underFile.Error.find("cannot create"), std::string::npos) << underFile.Error;

  const DataDirResult nowhere = DataDir::Resolve("", FakeEnvironment({}));
  EXPECT_FALSE(nowhere.Ok);
  EXPECT_FALSE(nowhere.Error.empty());
}

}  // namespace
}  // namespace engine

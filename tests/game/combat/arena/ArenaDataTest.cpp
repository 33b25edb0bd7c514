// Reading arena files: a sound file gives its whole layout; a broken one is refused with the field
// that is wrong, and no list of a file can grow without bound.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/json/Json.h"
#include "game/combat/arena/ArenaData.h"
#include "support/CaseName.h"
#include "support/FuzzTexts.h"

namespace {

using QV::ArenaData;

/// A small arena with one of everything.
engine::Json ValidArena() {
  // Every call parses a fresh copy, so a test may change or erase parts of its own. The broken
  // cases reach in by index and value: Obstacles[0] has to stay a box, Obstacles[1] a circle, and
  // InitialScale below the 20 that one case gives MinScale.
  return engine::Json::parse(R"({
    "Name": "Test",
    "Outline": [[-10, -10], [10, -10], [10, 10], [-10, 10]],
    "LevelBounds": {"Center": [0, 0], "Size": [18, 18]},
    "Obstacles": [{"Shape": "Box", "Position": [3, 0], "Size": [2, 4], "Rotation": 30},
                  {"Shape": "Circle", "Position": [-4, 2], "Radius": 1.5}],
    "SpawnPoints": [[-6, -6], [6, 6]],
    "EffectPickups": [{"EffectUID": "HEAL_20", "Position": [0, 5]}],
    "ExpStep": 4,
    "ExperiencePrefab": "Prefabs/Exp",
    "RespawnAIMinDistancefromPlayer": 100,
    "SafeArea": {"Center": [1, 0], "Radius": 1, "InitialScale": 15, "MinScale": 3, "EffectUID": "SAFE_ZONE_DAMAGE"},
    "PossibleColorTints": ["#FF0000", [0, 1, 0]],
    "PossibleAngles": [0, 90],
    "Boss": {"WakeTrigger": {"Position": [0, 0], "Radius": 3},
             "SkillPad": {"Position": [5, -5], "Radius": 1},
             "IntroTrack": {"Waypoints": [[0, 10, -20], [0, 0, -10]], "Speed": 0.5}}
  })");
}

// The expected values repeat those of ValidArena and change with it. List sizes are asserted
// before entries are indexed, so a short list ends the test instead of being read past its end.
TEST(ArenaDataTest, ReadsEveryPartOfASoundFile) {
  ArenaData data;
  std::string error;
  ASSERT_TRUE(ArenaData::FromJson(ValidArena(), data, error)) << error;
  EXPECT_EQ(data.Name, "Test");
  EXPECT_EQ(data.Outline.size(), 4u);
  EXPECT_EQ(data.LevelBounds.Size, glm::vec2(18.0f));
  ASSERT_EQ(data.Obstacles.size(), 2u);
  EXPECT_EQ(data.Obstacles[0].Shape, QV::ArenaObstacle::EShape::Box);
  EXPECT_EQ(data.Obstacles[0].Size, glm::vec2(2.0f, 4.0f));
  EXPECT_FLOAT_EQ(data.Obstacles[0].Rotation, 30.0f);
  EXPECT_EQ(data.Obstacles[1].Shape, QV::ArenaObstacle::EShape::Circle);
  EXPECT_FLOAT_EQ(data.Obstacles[1].Radius, 1.5f);
  EXPECT_EQ(data.SpawnPoints.size(), 2u);
  ASSERT_EQ(data.EffectPickups.size(), 1u);
  EXPECT_EQ(data.EffectPickups[0].EffectUID, "HEAL_20");
  EXPECT_FLOAT_EQ(data.ExpStep, 4.0f);
  EXPECT_EQ(data.ExperiencePrefab, "Prefabs/Exp");
  EXPECT_FLOAT_EQ(data.RespawnAIMinDistancefromPlayer, 100.0f);
  EXPECT_EQ(data.SafeArea.Center, glm::vec2(1.0f, 0.0f));
  EXPECT_FLOAT_EQ(data.SafeArea.InitialScale, 15.0f);
  EXPECT_FLOAT_EQ(data.SafeArea.MinScale, 3.0f);
  EXPECT_EQ(data.SafeArea.EffectUID, "SAFE_ZONE_DAMAGE");
  ASSERT_EQ(data.PossibleColorTints.size(), 2u);
  // The file writes this tint as #FF0000: FF is 255 / 255 = 1, and with no alpha given the colour
  // is opaque.
  EXPECT_EQ(data.PossibleColorTints[0], glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(data.PossibleAngles, (std::vector<float>{0.0f, 90.0f}));
  // This has to be asserted first, as Boss is optional and reading through an empty optional is
  // undefined.
  ASSERT_TRUE(data.Boss.has_value());
  EXPECT_FLOAT_EQ(data.Boss->WakeTrigger.Radius, 3.0f);
  EXPECT_EQ(data.Boss->SkillPad.Position, glm::vec2(5.0f, -5.0f));
  EXPECT_EQ(data.Boss->IntroTrack.Waypoints.size(), 2u);
  EXPECT_FLOAT_EQ(data.Boss->IntroTrack.Speed, 0.5f);
}

// What is left after the erasing, namely Outline, LevelBounds, SpawnPoints and SafeArea, is enough
// for a file to be accepted.
TEST(ArenaDataTest, OptionalPartsKeepTheirDefaults) {
  engine::Json json = ValidArena();
  for (const char* field : {"Name", "Obstacles", "EffectPickups", "ExpStep", "ExperiencePrefab",
                            "RespawnAIMinDistancefromPlayer", "PossibleColorTints", "PossibleAngles", "Boss"}) {
    json.erase(field);
  }
  ArenaData data;
  std::string error;
  ASSERT_TRUE(ArenaData::FromJson(json, data, error)) << error;
  EXPECT_TRUE(data.Obstacles.empty());
  // The full arena gives 4 here and 100 for the respawn distance, so 10 and 1200 can be told apart
  // from values that survived the erasing.
  EXPECT_FLOAT_EQ(data.ExpStep, 10.0f);
  EXPECT_FLOAT_EQ(data.RespawnAIMinDistancefromPlayer, 1200.0f);
  EXPECT_FALSE(data.Boss.has_value());
}

// One way to spoil a sound arena, with the complaint it must draw. Break gets the whole document
// by reference, so it may edit a field, erase it or replace the document itself.
struct BrokenCase {
  std::string Name;
  std::function<void(engine::Json&)> Break;
  /// Part of the error: the field's path and what is wrong with it.
  std::string Expected;
};

// The list starts as an explicit array, so even a count of 0 gives [] and not null. The points are
// all (0, 0), which suits cases where the count or the field's name is what gets refused.
engine::Json Points(int count) {
  engine::Json list = engine::Json::array();
  for (int i = 0; i < count; ++i) list.push_back({0, 0});
  return list;
}

class ArenaDataBroken : public testing::TestWithParam<BrokenCase> {};

// The unchanged arena is accepted in the tests above, so the refusal comes from the one change
// made by Break. Expected is searched for as a substring; a case that gives the path alone, such
// as field 'ExpStep', leaves the wording open.
TEST_P(ArenaDataBroken, IsRefusedNamingTheField) {
  engine::Json json = ValidArena();
  GetParam().Break(json);
  ArenaData data;
  std::string error;
  EXPECT_FALSE(ArenaData::FromJson(json, data, error));
  EXPECT_NE(error.find(GetParam().Expected), std::string::npos) << error;
}

// A path uses a dot for a member and [n], counted from 0, for an entry: 'SpawnPoints[0][1]' is the
// second number of the first point. The spawn point limit is tried one past its end, 65 against
// 64. The crossed outline has the edges (-10, -10) to (10, 10) and (10, -10) to (-10, 10), which
// meet at the origin; the flat one has its points on one line and so no area. MinScale 20 exceeds
// the InitialScale of 15.
INSTANTIATE_TEST_SUITE_P(
    Files, ArenaDataBroken,
    testing::Values(
        BrokenCase{"NoSpawnPoints", [](engine::Json& j) { j["SpawnPoints"] = engine::Json::array(); },
                   "field 'SpawnPoints': an arena needs at least one spawn point"},
        BrokenCase{"SpawnPointsMissing", [](engine::Json& j) { j.erase("SpawnPoints"); },
                   "field 'SpawnPoints': missing"},
        BrokenCase{"TooManySpawnPoints", [](engine::Json& j) { j["SpawnPoints"] = Points(65); },
                   "field 'SpawnPoints': has 65 entries, at most 64"},
        BrokenCase{"TooManyObstacles",
                   [](engine::Json& j) {
                     // The entries are copies of the arena's own sound circle, so their number is
                     // what is refused. The list is built aside because its source is the very
                     // field it then replaces.
                     engine::Json list = engine::Json::array();
                     for (int i = 0; i < 513; ++i) list.push_back(j["Obstacles"][1]);
                     j["Obstacles"] = list;
                   },
                   "field 'Obstacles': has 513 entries"},
        BrokenCase{"SpawnPointNotAPoint",
                   [](engine::Json& j) {
                     // A spawn point takes two numbers; the third puts the fault in this entry and
                     // not in the list.
                     j["SpawnPoints"][1] = {1, 2, 3};
                   },
                   "field 'SpawnPoints[1]': expected a point"},
        BrokenCase{"SpawnPointText", [](engine::Json& j) { j["SpawnPoints"][0][1] = "far"; },
                   "field 'SpawnPoints[0][1]': expected a number"},
        BrokenCase{"SpawnPointFarAway", [](engine::Json& j) { j["SpawnPoints"][0][0] = 1e7; },
                   "field 'SpawnPoints[0][0]'"},
        BrokenCase{"OutlineMissing", [](engine::Json& j) { j.erase("Outline"); }, "field 'Outline': missing"},
        BrokenCase{"OutlineTwoPoints", [](engine::Json& j) { j["Outline"] = Points(2); },
                   "field 'Outline': needs at least three points"},
        BrokenCase{"OutlineCrossed",
                   [](engine::Json& j) { j["Outline"] = engine::Json::parse("[[-10,-10],[10,10],[10,-10],[-10,10]]"); },
                   "field 'Outline': must be a simple polygon"},
        BrokenCase{"OutlineFlat", [](engine::Json& j) { j["Outline"] = engine::Json::parse("[[0,0],[5,0],[10,0]]"); },
                   "field 'Outline'"},
        BrokenCase{"ObstacleUnknownShape", [](engine::Json& j) { j["Obstacles"][0]["Shape"] = "Star"; },
                   "field 'Obstacles[0].Shape': expected \"Box\" or \"Circle\""},
        BrokenCase{"BoxWithoutSize", [](engine::Json& j) { j["Obstacles"][0].erase("Size"); },
                   "field 'Obstacles[0].Size': missing"},
        BrokenCase{"BoxOfNoWidth", [](engine::Json& j) { j["Obstacles"][0]["Size"][0] = 0; },
                   "field 'Obstacles[0].Size[0]': expected a number above 0"},
        BrokenCase{"CircleWithNegativeRadius", [](engine::Json& j) { j["Obstacles"][1]["Radius"] = -1; },
                   "field 'Obstacles[1].Radius': expected a number above 0"},
        BrokenCase{"CircleGivenASize",
                   [](engine::Json& j) {
                     // The circle keeps its Radius, so the extra Size is the fault: a field of the
                     // other shape is refused, not ignored.
                     j["Obstacles"][1]["Size"] = {1, 1};
                   },
                   "field 'Obstacles[1].Size': a circle has a Radius"},
        BrokenCase{"MisspeltField", [](engine::Json& j) { j["SpawnPoint"] = Points(1); },
                   "field 'SpawnPoint': unknown field"},
        BrokenCase{"SafeAreaMissing", [](engine::Json& j) { j.erase("SafeArea"); }, "field 'SafeArea': missing"},
        BrokenCase{"SafeAreaWithoutEffect", [](engine::Json& j) { j["SafeArea"]["EffectUID"] = ""; },
                   "field 'SafeArea.EffectUID': must not be empty"},
        BrokenCase{"SafeAreaThatGrows", [](engine::Json& j) { j["SafeArea"]["MinScale"] = 20; },
                   "field 'SafeArea.MinScale': expected a number from 0 to InitialScale"},
        BrokenCase{"SafeAreaOfNoRadius", [](engine::Json& j) { j["SafeArea"]["Radius"] = 0; },
                   "field 'SafeArea.Radius'"},
        BrokenCase{"LevelBoundsOfNoSize",
                   [](engine::Json& j) {
                     // The height is sound and the width is 0, so the path has to name entry 0 and
                     // not just Size.
                     j["LevelBounds"]["Size"] = {0, 5};
                   },
                   "field 'LevelBounds.Size[0]'"},
        BrokenCase{"NegativeExpStep", [](engine::Json& j) { j["ExpStep"] = -1; }, "field 'ExpStep'"},
        BrokenCase{"BadTint", [](engine::Json& j) { j["PossibleColorTints"][1] = "red"; },
                   "field 'PossibleColorTints[1]'"},
        BrokenCase{"TooManyTints",
                   [](engine::Json& j) {
                     engine::Json list = engine::Json::array();
                     for (int i = 0; i < 33; ++i) list.push_back("#FFFFFF");
                     j["PossibleColorTints"] = list;
                   },
                   "field 'PossibleColorTints': has 33 entries"},
        BrokenCase{"AngleNotANumber", [](engine::Json& j) { j["PossibleAngles"][0] = nullptr; },
                   "field 'PossibleAngles[0]': expected a number"},
        BrokenCase{"PickupWithoutEffect", [](engine::Json& j) { j["EffectPickups"][0].erase("EffectUID"); },
                   "field 'EffectPickups[0].EffectUID': missing"},
        BrokenCase{"BossWithoutSkillPad", [](engine::Json& j) { j["Boss"].erase("SkillPad"); },
                   "field 'Boss.SkillPad': missing"},
        BrokenCase{"IntroTrackOfOnePoint",
                   [](engine::Json& j) { j["Boss"]["IntroTrack"]["Waypoints"] = engine::Json::parse("[[0,0,0]]"); },
                   "field 'Boss.IntroTrack.Waypoints': needs at least two points"},
        BrokenCase{"IntroTrackPointOfTwoNumbers",
                   [](engine::Json& j) {
                     // Waypoints have three coordinates, unlike spawn points, so here two numbers
                     // are too few. Changing the second waypoint makes the path carry the index 1.
                     j["Boss"]["IntroTrack"]["Waypoints"][1] = {0, 0};
                   },
                   "field 'Boss.IntroTrack.Waypoints[1]': expected a point [x, y, z]"},
        BrokenCase{"NotAnObject", [](engine::Json& j) { j = engine::Json::array(); }, "the file: expected an object"}),
    [](const testing::TestParamInfo<BrokenCase>& param) { return qvtest::CaseName(param.param.Name); });

TEST(ArenaDataTest, DamagedTextsAreRefusedOrReadWithoutHarm) {
  // Whatever the damage, the reader answers: refused with a reason, or read with a spawn point.
  const std::string valid = engine::Dump(ValidArena());
  for (const std::string& text : qvtest::FuzzTexts(valid, 14)) {
    const engine::ParseResult parsed = engine::ParseJson(text);
    // Texts that are no longer JSON stop at the parser. The arena reader gets those that still
    // parse, whose fields may be damaged in name, type or value.
    if (!parsed.ok) continue;
    // Both are made anew for each text, so an arena or error left from an earlier one cannot
    // satisfy the checks.
    ArenaData data;
    std::string error;
    if (ArenaData::FromJson(parsed.value, data, error)) {
      // An empty or missing SpawnPoints is refused in the table above, so an accepted arena
      // without a spawn point would mean that this rule had been bypassed.
      EXPECT_FALSE(data.SpawnPoints.empty()) << text;
    } else {
      EXPECT_FALSE(error.empty()) << text;
    }
  }
}

}  // namespace

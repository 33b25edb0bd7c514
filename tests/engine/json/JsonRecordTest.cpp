/*
 * Checks how records become JSON and are read back, using Loadout, which holds one field of each
 * supported kind. A record lists its fields once, in a Fields template that takes a visitor, and
 * that one list fixes the names, the output order and what the reader looks for. Reading is
 * lenient: a missing or bad field keeps its default and is noted in a JsonReadReport, while a text
 * that is unusable as a whole makes the call return false. The last tests cover the helpers for
 * single fields and local times, which depend on the installed wall clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/JsonRecord.h"
#include "engine/time/Clock.h"

namespace engine {
namespace {

// The gap before Blue shows that an enum travels as its numeric value: Blue must be written as 7,
// not as position 2.
enum class Tint : int { Red = 0, Green = 1, Blue = 7 };

struct Part {
  std::string Name;
  int Level = 1;

  // Lets the tests compare whole vectors and optionals of Part with EXPECT_EQ.
  bool operator==(const Part&) const = default;
  // The visitor gets each field's name with a reference to the member, so a reading visitor can
  // assign through the same list that a writing one uses. A member not passed to it is neither
  // written nor read.
  template <class V>
  void Fields(V& v) {
    v("Name", Name);
    v("Level", Level);
  }
};

struct Named {
  std::string Id = "none";

  template <class V>
  void Fields(V& v) {
    v("Id", Id);
  }
};

// Every kind of field the saved records use, behind a base record whose fields come first.
struct Loadout : Named {
  int Level = 1;
  float Armour = 0.5f;
  double Ratio = 0.25;
  bool Active = true;
  Tint Colour = Tint::Green;
  std::vector<Part> Parts;
  std::optional<Part> Spare;
  DateTime Bought;
  TimeSpan Cooldown;
  std::map<std::string, int> Counts;
  std::vector<int> Hours;
  int64_t Big = 0;
  uint8_t Small = 0;
  int NotSaved = 42;  // left out of Fields on purpose

  template <class V>
  void Fields(V& v) {
    // The base goes first, so Id opens the written object and also heads the list of missing
    // fields.
    Named::Fields(v);
    v("Level", Level);
    v("Armour", Armour);
    v("Ratio", Ratio);
    v("Active", Active);
    v("Colour", Colour);
    v("Parts", Parts);
    v("Spare", Spare);
    v("Bought", Bought);
    v("Cooldown", Cooldown);
    v("Counts", Counts);
    v("Hours", Hours);
    v("Big", Big);
    v("Small", Small);
  }
};

// Must match the names and order in Loadout::Fields, with the base's Id first, because the
// missing-fields test compares the whole list in order. A field added there has to be added here
// too.
const char* const kDeclaredFields[] = {"Id",    "Level",  "Armour",   "Ratio",  "Active", "Colour", "Parts",
                                       "Spare", "Bought", "Cooldown", "Counts", "Hours",  "Big",    "Small"};

// Gives each member except Spare a value that differs from its default, so a field that is skipped
// in writing or reading shows up as a mismatch.
Loadout Sample() {
  Loadout record;
  record.Id = "mech-7";
  record.Level = 12;
  // As a double this float is about 0.10000000149, so the expected text 0.1 proves that the
  // shortest float form is used.
  record.Armour = 0.1f;
  record.Ratio = 1.0;
  record.Active = false;
  record.Colour = Tint::Blue;
  record.Parts = {{"arm", 3}, {"leg", 4}};
  record.Bought = DateTime::TryCreate(2024, 12, 31, 23, 5, 0, 0, DateTimeKind::Utc).value();
  // 90.5 seconds is 1 minute and 30.5 seconds, written as 00:01:30.5000000 with seven fraction
  // digits.
  record.Cooldown = TimeSpan::FromSeconds(90.5);
  record.Counts = {{"wins", 3}, {"losses", 1}};
  record.Hours = {0, 5, 0};
  record.Big = 9'007'199'254'740'993;  // not representable as a double
  record.Small = 255;
  record.NotSaved = 7;
  return record;
}

TEST(JsonRecordTest, WritesFieldsInDeclarationOrderWithTheRecordConventions) {
  // Counts was filled with wins first, but std::map sorts its keys, so losses is written first.
  // The empty Spare is written as null rather than left out, and the whole-valued Ratio keeps its
  // .0.
  EXPECT_EQ(ToJsonText(Sample()),
            R"({"Id":"mech-7","Level":12,"Armour":0.1,"Ratio":1.0,"Active":false,"Colour":7,)"
            R"("Parts":[{"Name":"arm","Level":3},{"Name":"leg","Level":4}],"Spare":null,)"
            R"("Bought":"2024-12-31T23:05:00.0000000Z","Cooldown":"00:01:30.5000000",)"
            R"("Counts":{"losses":1,"wins":3},"Hours":[0,5,0],"Big":9007199254740993,"Small":255})");
}

TEST(JsonRecordTest, ReadsBackEveryFieldItWrote) {
  Loadout original = Sample();
  // Sample leaves Spare empty, so it is filled here to take a present optional through the round
  // trip.
  original.Spare = Part{"spare", 9};
  // The next float above 0.1f differs only in its last bit, so writing too few digits would bring
  // back its neighbour.
  original.Armour = std::nextafter(0.1f, 1.0f);
  JsonReadReport report;
  Loadout copy;
  ASSERT_TRUE(FromJsonText(ToJsonText(original), copy, &report));
  EXPECT_TRUE(report.Clean()) << report.Summary();
  EXPECT_EQ(copy.Id, original.Id);
  EXPECT_EQ(copy.Level, original.Level);
  EXPECT_EQ(copy.Armour, original.Armour);
  EXPECT_EQ(copy.Ratio, original.Ratio);
  EXPECT_EQ(copy.Active, original.Active);
  EXPECT_EQ(copy.Colour, original.Colour);
  EXPECT_EQ(copy.Parts, original.Parts);
  EXPECT_EQ(copy.Spare, original.Spare);
  EXPECT_EQ(copy.Bought, original.Bought);
  // Checked on its own, so the test does not rely on DateTime equality taking the kind into
  // account.
  EXPECT_EQ(copy.Bought.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(copy.Cooldown, original.Cooldown);
  EXPECT_EQ(copy.Counts, original.Counts);
  EXPECT_EQ(copy.Hours, original.Hours);
  // Big is 2^53 + 1; a detour through double would bring it back one lower, as 9007199254740992.
  EXPECT_EQ(copy.Big, original.Big);
  EXPECT_EQ(copy.Small, original.Small);
  // The original holds 7, so the default of 42 here proves that the unlisted member never reached
  // the text.
  EXPECT_EQ(copy.NotSaved, 42);
}

TEST(JsonRecordTest, MissingFieldsKeepTheirDefaultsAndAreListed) {
  JsonReadReport report;
  Loadout record;
  // An empty object is still a usable record, so the read succeeds and only the report tells what
  // was absent.
  ASSERT_TRUE(FromJsonText("{}", record, &report));
  EXPECT_EQ(record.Id, "none");
  EXPECT_EQ(record.Armour, 0.5f);
  EXPECT_EQ(record.Colour, Tint::Green);
  EXPECT_EQ(report.Missing, std::vector<std::string>(std::begin(kDeclaredFields), std::end(kDeclaredFields)));
  EXPECT_TRUE(report.Invalid.empty());
  EXPECT_TRUE(report.Unknown.empty());
}

TEST(JsonRecordTest, UnknownFieldsAreIgnoredAndNamedWithTheirPath) {
  JsonReadReport report;
  Loadout record;
  ASSERT_TRUE(FromJsonText(R"({"Level":2,"Extra":{"x":1},"Parts":[{"Name":"a","Colour":3}]})", record, &report));
  EXPECT_EQ(record.Level, 2);
  ASSERT_EQ(record.Parts.size(), 1u);
  EXPECT_EQ(record.Parts[0].Name, "a");
  // Colour is a field of Loadout but not of Part, so names are judged per record. The nested entry
  // is listed before Extra although Extra comes first in the text: the outer record's leftovers
  // are reported after its declared fields.
  EXPECT_EQ(report.Unknown, (std::vector<std::string>{"Parts[0].Colour", "Extra"}));
  EXPECT_TRUE(report.Invalid.empty());
}

// One input with its exact report lines, in order, and a check of the resulting record. Check is a
// plain function pointer, so the lambdas in the table cannot capture anything.
struct LenientCase {
  const char* Json;
  std::vector<std::string> Invalid;  // the expected report lines
  void (*Check)(const Loadout&);
};

// A bad field keeps its default and the report says which and why; the rest still reads.
TEST(JsonRecordTest, WrongTypedOrOutOfRangeFieldsKeepTheirDefaults) {
  // An empty Invalid list means that the input is accepted. The integer cases sit on the limits:
  // 2147483648 is one too many for int while -2147483648 just fits, and the same holds when they
  // are written with .0. A fraction of zero is allowed, so 3.0 reads as 3 but 3.5 is refused. Null
  // keeps the default without a report line, and an enum takes any number that fits, so 99 is kept
  // although no Tint has that value.
  const LenientCase cases[] = {
      {R"({"Level":"3"})",
       {"Level: expected an integer, found string"},
       [](const Loadout& r) { EXPECT_EQ(r.Level, 1); }},
      {R"({"Id":"ok","Level":"3","Colour":7,"Small":300,"Hours":[2]})",
       {"Level: expected an integer, found string", "Small: integer out of range"},
       [](const Loadout& r) {
         // The valid fields on both sides of the bad ones are still read. Small stays 0 because
         // 300 is above the uint8_t maximum of 255; it is neither clamped nor wrapped to 44.
         EXPECT_EQ(r.Id, "ok");
         EXPECT_EQ(r.Level, 1);
         EXPECT_EQ(r.Colour, Tint::Blue);
         EXPECT_EQ(r.Small, 0);
         EXPECT_EQ(r.Hours, std::vector<int>{2});
       }},
      {R"({"Level":3.5})",
       {"Level: expected an integer, found a number with a fraction"},
       [](const Loadout& r) { EXPECT_EQ(r.Level, 1); }},
      {R"({"Level":3.0})", {}, [](const Loadout& r) { EXPECT_EQ(r.Level, 3); }},
      {R"({"Level":1e300})", {"Level: integer out of range"}, [](const Loadout& r) { EXPECT_EQ(r.Level, 1); }},
      {R"({"Level":-1e300})", {"Level: integer out of range"}, [](const Loadout& r) { EXPECT_EQ(r.Level, 1); }},
      {R"({"Level":2147483648})", {"Level: integer out of range"}, [](const Loadout& r) { EXPECT_EQ(r.Level, 1); }},
      {R"({"Level":-2147483648})", {}, [](const Loadout& r) { EXPECT_EQ(r.Level, INT32_MIN); }},
      {R"({"Level":2147483648.0})", {"Level: integer out of range"}, [](const Loadout& r) { EXPECT_EQ(r.Level, 1); }},
      {R"({"Level":-2147483648.0})", {}, [](const Loadout& r) { EXPECT_EQ(r.Level, INT32_MIN); }},
      {R"({"Level":true})",
       {"Level: expected an integer, found boolean"},
       [](const Loadout& r) { EXPECT_EQ(r.Level, 1); }},
      {R"({"Small":256})", {"Small: integer out of range"}, [](const Loadout& r) { EXPECT_EQ(r.Small, 0); }},
      {R"({"Small":-1})", {"Small: integer out of range"}, [](const Loadout& r) { EXPECT_EQ(r.Small, 0); }},
      {R"({"Big":9223372036854775807})", {}, [](const Loadout& r) { EXPECT_EQ(r.Big, INT64_MAX); }},
      {R"({"Big":9223372036854775808})", {"Big: integer out of range"}, [](const Loadout& r) { EXPECT_EQ(r.Big, 0); }},
      {R"({"Big":9.3e18})", {"Big: integer out of range"}, [](const Loadout& r) { EXPECT_EQ(r.Big, 0); }},
      {R"({"Big":-9223372036854775808.0})", {}, [](const Loadout& r) { EXPECT_EQ(r.Big, INT64_MIN); }},
      {R"({"Armour":1e39})", {"Armour: number out of range"}, [](const Loadout& r) { EXPECT_EQ(r.Armour, 0.5f); }},
      {R"({"Armour":3})", {}, [](const Loadout& r) { EXPECT_EQ(r.Armour, 3.0f); }},
      // The largest float's shortest text is slightly above it as a double.
      {R"({"Armour":-3.4028235e38})",
       {},
       [](const Loadout& r) { EXPECT_EQ(r.Armour, -std::numeric_limits<float>::max()); }},
      {R"({"Armour":3.4028236e38})",
       {"Armour: number out of range"},
       [](const Loadout& r) { EXPECT_EQ(r.Armour, 0.5f); }},
      {R"({"Armour":"NaN"})", {}, [](const Loadout& r) { EXPECT_TRUE(std::isnan(r.Armour)); }},
      {R"({"Ratio":"-Infinity"})", {}, [](const Loadout& r) { EXPECT_EQ(r.Ratio, -HUGE_VAL); }},
      {R"({"Ratio":"0.5"})",
       {"Ratio: expected a number, found string"},
       [](const Loadout& r) { EXPECT_EQ(r.Ratio, 0.25); }},
      {R"({"Active":1})",
       {"Active: expected a boolean, found number"},
       [](const Loadout& r) { EXPECT_TRUE(r.Active); }},
      {R"({"Colour":1})", {}, [](const Loadout& r) { EXPECT_EQ(r.Colour, Tint::Green); }},
      {R"({"Colour":99})", {}, [](const Loadout& r) { EXPECT_EQ(static_cast<int>(r.Colour), 99); }},
      {R"({"Colour":"Blue"})",
       {"Colour: expected an integer, found string"},
       [](const Loadout& r) { EXPECT_EQ(r.Colour, Tint::Green); }},
      {R"({"Id":7})", {"Id: expected a string, found number"}, [](const Loadout& r) { EXPECT_EQ(r.Id, "none"); }},
      {R"({"Id":null})", {}, [](const Loadout& r) { EXPECT_EQ(r.Id, "none"); }},
      {R"({"Bought":"yesterday"})",
       {R"(Bought: not an ISO 8601 date-time: "yesterday")"},
       [](const Loadout& r) { EXPECT_EQ(r.Bought, DateTime()); }},
      {R"({"Bought":null})", {}, [](const Loadout& r) { EXPECT_EQ(r.Bought, DateTime()); }},
      {R"({"Bought":638712831000000000})",
       {"Bought: expected a date-time text, found number"},
       [](const Loadout& r) { EXPECT_EQ(r.Bought, DateTime()); }},
      {R"({"Cooldown":"25:00:00"})",
       {R"(Cooldown: not a time span: "25:00:00")"},
       [](const Loadout& r) { EXPECT_EQ(r.Cooldown, TimeSpan()); }},
      {R"({"Parts":{"Name":"a"}})",
       {"Parts: expected an array, found object"},
       [](const Loadout& r) { EXPECT_TRUE(r.Parts.empty()); }},
      {R"({"Parts":[{"Name":"a"},5,{"Level":"x"},null]})",
       {"Parts[1]: expected an object, found number", "Parts[2].Level: expected an integer, found string"},
       [](const Loadout& r) {
         // Unusable elements keep their place as default parts, so the size stays 4 and later
         // indexes do not shift. The null element also becomes a default part, but without a
         // report line.
         ASSERT_EQ(r.Parts.size(), 4u);
         EXPECT_EQ(r.Parts[0], (Part{"a", 1}));
         EXPECT_EQ(r.Parts[1], Part{});
         EXPECT_EQ(r.Parts[3], Part{});
       }},
      {R"({"Hours":[1,"two",3]})",
       {"Hours[1]: expected an integer, found string"},
       [](const Loadout& r) {
         // The bad element becomes 0 instead of being dropped, so 3 stays at index 2.
         EXPECT_EQ(r.Hours, (std::vector<int>{1, 0, 3}));
       }},
      {R"({"Counts":{"wins":2,"losses":"x"}})",
       {"Counts.losses: expected an integer, found string"},
       [](const Loadout& r) {
         // The key survives with a zero value, because only the value was unusable.
         EXPECT_EQ(r.Counts, (std::map<std::string, int>{{"losses", 0}, {"wins", 2}}));
       }},
      {R"({"Spare":{"Name":"s"}})",
       {},
       [](const Loadout& r) {
         // Level is absent from the text and takes the Part default of 1. An absent field counts
         // as missing, not invalid, so no report line is expected.
         EXPECT_EQ(r.Spare, (Part{"s", 1}));
       }},
      {R"({"Spare":[]})",
       {"Spare: expected an object, found array"},
       [](const Loadout& r) { EXPECT_FALSE(r.Spare.has_value()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Json);
    // Both are created anew for each case, so Check sees true defaults and the report holds only
    // this case's lines.
    JsonReadReport report;
    Loadout record;
    // Bad fields alone do not fail the call; they show only in the report.
    ASSERT_TRUE(FromJsonText(c.Json, record, &report));
    EXPECT_EQ(report.Invalid, c.Invalid) << report.Summary();
    c.Check(record);
  }
}

TEST(JsonRecordTest, NullClearsAnOptionalAndAFreshObjectReplacesIt) {
  Loadout record;
  record.Spare = Part{"old", 5};
  ASSERT_TRUE(FromJsonText(R"({"Spare":null})", record));
  EXPECT_FALSE(record.Spare.has_value());

  // A present record is built fresh from its defaults, not merged into the previous value.
  record.Spare = Part{"old", 5};
  ASSERT_TRUE(FromJsonText(R"({"Spare":{"Name":"new"}})", record));
  // Level is 1, the default of a new Part, and not the 5 that the old one held.
  EXPECT_EQ(record.Spare, (Part{"new", 1}));

  // Lists are replaced too, never appended to.
  record.Hours = {9, 9, 9};
  ASSERT_TRUE(FromJsonText(R"({"Hours":[1]})", record));
  EXPECT_EQ(record.Hours, std::vector<int>{1});
}

TEST(JsonRecordTest, AValueUnusableAsAWholeLeavesTheTargetUntouched) {
  // Each text is valid JSON but not an object, so there is no record to read from it.
  for (const char* text : {"[]", "null", "3", "\"text\""}) {
    SCOPED_TRACE(text);
    Loadout record = Sample();
    JsonReadReport report;
    EXPECT_FALSE(FromJsonText(text, record, &report));
    // 12 comes from Sample; a target reset before the failure would show the default of 1.
    EXPECT_EQ(record.Level, 12);
    EXPECT_EQ(report.Invalid.size(), 1u);
  }
  Loadout record;
  std::string error;
  // The text breaks off before the value, so parsing itself fails. That message arrives through
  // the error string, and no report is needed to receive it.
  EXPECT_FALSE(FromJsonText(R"({"Level":)", record, nullptr, &error));
  EXPECT_NE(error.find("parse error"), std::string::npos) << error;

  // Null is refused for a plain record but is a proper value for an optional, so here the call
  // succeeds and empties the target.
  std::optional<Part> maybe = Part{};
  EXPECT_TRUE(FromJsonText("null", maybe));
  EXPECT_FALSE(maybe.has_value());
}

TEST(JsonRecordTest, SingleFieldHelpers) {
  Json object = Json::object();
  Write(object, "When", DateTime::TryCreate(2024, 1, 2, 3, 4, 5).value());
  Write(object, "Tint", Tint::Blue);
  Write(object, "Maybe", std::optional<int>());
  // The time was created without a kind, so it is written with neither a Z nor an offset.
  EXPECT_EQ(Dump(object), R"({"When":"2024-01-02T03:04:05.0000000","Tint":7,"Maybe":null})");

  DateTime when;
  Tint tint = Tint::Red;
  // Starts with a value, so that reading null has something to clear.
  std::optional<int> maybe = 3;
  int absent = 8;
  JsonReadReport report;
  EXPECT_TRUE(Read(object, "When", when, &report));
  EXPECT_EQ(when, DateTime::TryCreate(2024, 1, 2, 3, 4, 5).value());
  EXPECT_TRUE(Read(object, "Tint", tint, &report));
  EXPECT_EQ(tint, Tint::Blue);
  EXPECT_TRUE(Read(object, "Maybe", maybe, &report));
  EXPECT_FALSE(maybe.has_value());
  // An absent field returns false and leaves the target at 8. It is listed under Missing, not
  // Invalid.
  EXPECT_FALSE(Read(object, "Absent", absent, &report));
  EXPECT_EQ(absent, 8);
  EXPECT_EQ(report.Missing, std::vector<std::string>{"Absent"});
  // When the container is not an object, the complaint is about the top level and When is not
  // added to the missing fields.
  EXPECT_FALSE(Read(Json::array(), "When", when, &report));
  EXPECT_EQ(report.Invalid, std::vector<std::string>{"(top level): expected an object, found array"});

  Json notAnObject = Json::array();
  // Writing a field into something other than an object leaves it unchanged, so the array stays
  // empty.
  Write(notAnObject, "X", 1);
  EXPECT_EQ(Dump(notAnObject), "[]");
}

// A Local time goes out with the machine's offset and comes back as the same local time there.
TEST(JsonRecordTest, LocalDateTimesUseTheWallClocksOffset) {
  // Pins the local offset to three hours, so the expected text does not depend on the machine
  // running the test. The scope must also cover the read below, which turns the offset back into
  // local time.
  ScopedWallClock clock(
      std::make_shared<FakeWallClock>(FakeWallClock::DefaultStart(), TimeSpan::FromParts(0, 3, 0, 0)));
  Loadout record;
  record.Bought = DateTime::TryCreate(2024, 12, 31, 23, 5, 0, 0, DateTimeKind::Local).value();
  const Json json = ToJson(record);
  EXPECT_EQ(json["Bought"], "2024-12-31T23:05:00.0000000+03:00");
  Loadout copy;
  ASSERT_TRUE(FromJson(json, copy));
  EXPECT_EQ(copy.Bought, record.Bought);
  EXPECT_EQ(copy.Bought.Kind(), DateTimeKind::Local);
}

}  // namespace
}  // namespace engine

/*
 * Checks how records, settings and times are stored: a record becomes JSON, is XORed with a key
 * made of the install identifier and a configured suffix, and is kept as Base64 under its name
 * plus "_cr". Hand-written encoders and decoders check that form from outside, so a mistake made
 * equally in the library's writer and reader still shows. The damage tests follow unreadable text
 * into "_bad" backups while the caller gets its default. The key settings are shared static state,
 * so the fixture resets them around each test; the rest covers settings files, time texts, visit
 * counts and flushing.
 */
#include "framework/persistence/Persistence.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/prefs/MemoryPrefStore.h"
#include "engine/time/Clock.h"
#include "framework/items/Item.h"
#include "framework/persistence/ACloudService.h"
#include "framework/persistence/Base64.h"
#include "framework/persistence/Guid.h"
#include "framework/persistence/XOREncryption.h"
#include "support/TestWorld.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using HBPlugin::Item;
using HBPlugin::Persistence;

// ---- a record of the test's own, standing for the player's inventory --------------------------

enum class Rarity { Common = 0, Rare = 1, Epic = 2 };

struct SavedInventory {
  int32_t Version = 1;
  std::string Owner;
  Rarity Best = Rarity::Common;
  std::vector<Item> Items;
  DateTime SavedAt;
  std::optional<Item> Spare;

  // Comparing every member lets one assertion cover a whole record, and a field added to the
  // struct joins the comparison by itself.
  friend bool operator==(const SavedInventory&, const SavedInventory&) = default;
  template <class V>
  void Fields(V& v) {
    // The names are the JSON keys and the order of these calls is the order in the written text,
    // so reordering them breaks the exact comparison with the sample text.
    v("Version", Version);
    v("Owner", Owner);
    v("Best", Best);
    v("Items", Items);
    v("SavedAt", SavedAt);
    v("Spare", Spare);
  }
};

SavedInventory SampleInventory() {
  SavedInventory inventory;
  inventory.Version = 3;
  inventory.Owner = "Пилот \"Ace\"";  // non-ASCII and a quote: UTF-8 and escaping both matter
  inventory.Best = Rarity::Epic;
  inventory.Items = {Item("Resource", "SOFT", 150, 0), Item("PartGun", "GUN_LASER", 4, 2)};
  inventory.SavedAt = *DateTime::TryCreate(2024, 12, 31, 23, 5, 0, 0, DateTimeKind::Utc);
  return inventory;
}

// The exact text expected for the sample: no spaces, the enum as its number, the time with seven
// fraction digits and a Z for UTC, and null for the absent optional.
constexpr const char* kSampleJson =
    R"({"Version":3,"Owner":"Пилот \"Ace\"","Best":2,"Items":[{"Type":"Resource","UID":"SOFT","Amount":150,)"
    R"("MaxAmount":0},{"Type":"PartGun","UID":"GUN_LASER","Amount":4,"MaxAmount":2}],)"
    R"("SavedAt":"2024-12-31T23:05:00.0000000Z","Spare":null})";

// ---- an independent reader and writer, from the description of the stored form only ----------

const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Spells the bytes out as a string of bits and cuts it into groups of six. For "f" the bits
// 01100110 are padded to 011001 100000, which are 25 and 32, giving "Zg", and two '=' complete the
// group of four.
std::string HandBase64Encode(const std::string& bytes) {
  std::string out;
  std::string bits;
  for (unsigned char c : bytes) {
    for (int b = 7; b >= 0; --b) bits.push_back(((c >> b) & 1) != 0 ? '1' : '0');
  }
  while (bits.size() % 6 != 0) bits.push_back('0');
  for (size_t i = 0; i < bits.size(); i += 6) out.push_back(kAlphabet[std::stoul(bits.substr(i, 6), nullptr, 2)]);
  while (out.size() % 4 != 0) out.push_back('=');
  return out;
}

std::string HandBase64Decode(const std::string& text) {
  std::string bits;
  for (char c : text) {
    if (c == '=') break;
    const size_t value = kAlphabet.find(c);
    if (value == std::string::npos) ADD_FAILURE() << "not Base64: " << c;
    for (int b = 5; b >= 0; --b) bits.push_back(((value >> b) & 1) != 0 ? '1' : '0');
  }
  std::string out;
  // Bits that do not fill a whole byte are padding and are dropped: "Zg==" yields 12 bits, of
  // which 8 make the letter f and 4 are left over.
  for (size_t i = 0; i + 8 <= bits.size(); i += 8) {
    out.push_back(static_cast<char>(std::stoul(bits.substr(i, 8), nullptr, 2)));
  }
  return out;
}

// XOR undoes itself, so the same function both encrypts and decrypts. The key repeats when the
// data is longer, and it must not be empty because its length is the divisor.
std::string HandXor(std::string data, const std::string& key) {
  for (size_t i = 0; i < data.size(); ++i) {
    data[i] = static_cast<char>(static_cast<unsigned char>(data[i]) ^ static_cast<unsigned char>(key[i % key.size()]));
  }
  return data;
}

/// The fixed part of the key as the shipped settings file gives it.
std::string ShippedSuffix() {
  // Read from the shipped file and not from the constant in the code, so the hand-made key also
  // fails to match if the two drift apart.
  std::ifstream in(std::string(QV_SOURCE_ASSETS_DIR) + "/" + Persistence::kSettingsFile);
  return nlohmann::json::parse(in).at("KeySuffix").get<std::string>();
}

// The identifier has 36 characters and the suffix 11, which makes a 47-byte key. The identifier is
// read from the store on each call, so it must already have been created there.
std::string HandKey() { return engine::Prefs::GetString("MB280XGHJ") + ShippedSuffix(); }

// Decoding removes the Base64 layer first and then the XOR; writing applies the two in the
// opposite order.
std::string HandDecrypt(const std::string& stored) { return HandXor(HandBase64Decode(stored), HandKey()); }
std::string HandEncrypt(const std::string& json) { return HandBase64Encode(HandXor(json, HandKey())); }

// ---- fixture ----------------------------------------------------------------------------------

class PersistenceTest : public ::testing::Test {
 protected:
  // The settings are static and some tests replace them, so they are put back both before and
  // after a test to keep one test's key out of the next.
  void SetUp() override { Persistence::Configure({std::string(Persistence::kFallbackKeySuffix)}); }
  void TearDown() override { Persistence::Configure({std::string(Persistence::kFallbackKeySuffix)}); }

  int ErrorsNaming(const std::string& text) { return world.Log().Count(text, engine::LogLevel::Error); }

  qvtest::TestWorld world;
};

TEST_F(PersistenceTest, SavedRecordDecodesWithAnIndependentReader) {
  Persistence::SaveEncrypted("Inventory", SampleInventory());

  // The full key list shows that one save creates the record and the identifier and leaves no
  // plain copy under the bare name.
  EXPECT_EQ(world.Prefs().Keys(), (std::vector<std::string>{"Inventory_cr", "MB280XGHJ"}));
  const std::string id = engine::Prefs::GetString("MB280XGHJ");
  EXPECT_TRUE(HBPlugin::Guid::IsWellFormed(id)) << id;
  for (char c : id) EXPECT_FALSE(c >= 'A' && c <= 'F') << "identifier must be lower-case: " << id;
  EXPECT_EQ(Persistence::CryptoKey(), HandKey());
  EXPECT_EQ(Persistence::CryptoKey().size(), 47u);

  // Comparing the decrypted text, not just the record read back, pins the stored form itself. A
  // change of field names, order or number format fails here even if the library can still read
  // its own output.
  EXPECT_EQ(HandDecrypt(engine::Prefs::GetString("Inventory_cr")), kSampleJson);
  EXPECT_EQ(Persistence::GetEncrypted("Inventory", SavedInventory{}), SampleInventory());
}

TEST_F(PersistenceTest, RecordWrittenByAnIndependentWriterIsRead) {
  // Fields out of order, one unknown and one missing: the reader goes by name and keeps defaults.
  const std::string json =
      R"({"Owner":"Пилот \"Ace\"","Version":3,"Extra":true,"Best":2,)"
      R"("Items":[{"Type":"Resource","UID":"SOFT","Amount":150,"MaxAmount":0},)"
      R"({"Type":"PartGun","UID":"GUN_LASER","Amount":4,"MaxAmount":2}],"SavedAt":"2024-12-31T23:05:00Z"})";
  // HandEncrypt takes the identifier from the store, so without this call the record would be
  // written under a key made of the suffix alone.
  Persistence::InstallId();  // the writer needs the identifier to exist
  engine::Prefs::SetString("Inventory_cr", HandEncrypt(json));

  EXPECT_EQ(Persistence::GetEncrypted("Inventory", SavedInventory{}), SampleInventory());
  // An unknown field and a missing one are both accepted without an error, unlike a field of the
  // wrong type.
  EXPECT_EQ(ErrorsNaming("Inventory"), 0);
}

TEST_F(PersistenceTest, KeyBytesRepeatOverALongText) {
  SavedInventory big = SampleInventory();
  for (int i = 0; i < 5; ++i) big.Items.push_back(Item("Resource", "R" + std::to_string(i), i, i));
  Persistence::SaveEncrypted("Inventory", big);

  const std::string plain = engine::ToJsonText(big);
  const auto bytes = HBPlugin::Base64::Decode(engine::Prefs::GetString("Inventory_cr"));
  ASSERT_TRUE(bytes.has_value());
  const std::string cipher(bytes->begin(), bytes->end());
  ASSERT_EQ(cipher.size(), plain.size());
  // The text has to be longer than two whole keys, so that the wrap back to the first key byte is
  // exercised more than once.
  ASSERT_GT(plain.size(), 2u * 47u);
  const std::string key = Persistence::CryptoKey();
  for (size_t i = 0; i < plain.size(); ++i) {
    // Cipher XOR plain gives back the key byte used at that place, so byte 47 must show key byte 0
    // again. The casts keep bytes above 127 from comparing as negative numbers.
    ASSERT_EQ(static_cast<unsigned char>(cipher[i] ^ plain[i]), static_cast<unsigned char>(key[i % 47])) << i;
  }
}

TEST_F(PersistenceTest, IntegersAndDateTimesAreRecordsToo) {
  // A bare number is a complete JSON text, so a record does not have to be an object.
  Persistence::SaveEncrypted("Counter", int32_t{-42});
  const DateTime at = *DateTime::TryCreate(2024, 2, 29, 6, 7, 8, 0, DateTimeKind::Utc);
  Persistence::SaveEncrypted("PrevBattleTime", at);

  EXPECT_EQ(HandDecrypt(engine::Prefs::GetString("Counter_cr")), "-42");
  EXPECT_EQ(HandDecrypt(engine::Prefs::GetString("PrevBattleTime_cr")), "\"2024-02-29T06:07:08.0000000Z\"");
  EXPECT_EQ(Persistence::GetEncrypted<int32_t>("Counter", 0), -42);
  const DateTime back = Persistence::GetEncrypted("PrevBattleTime", DateTime());
  EXPECT_EQ(back, at);
  // The kind is checked on its own, so the test does not depend on whether comparing two times
  // takes it into account.
  EXPECT_EQ(back.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(Persistence::GetEncrypted<int32_t>("NeverSaved", 7), 7);
  // Reading a record that was never saved returns the caller's default silently; only damage is
  // worth a message.
  EXPECT_TRUE(world.Log().Entries().empty());
}

TEST_F(PersistenceTest, LegacyPlainValueIsReadFirstAndRemovedByTheNextSave) {
  SavedInventory encrypted = SampleInventory();
  // The version is the only difference between the two copies (9 encrypted, 3 plain), so the
  // result shows which of them was read.
  encrypted.Version = 9;
  Persistence::SaveEncrypted("Inventory", encrypted);
  engine::Prefs::SetString("Inventory", kSampleJson);

  EXPECT_EQ(Persistence::GetEncrypted("Inventory", SavedInventory{}), SampleInventory());

  // Saving drops the plain value. If it stayed, it would go on hiding every later encrypted save,
  // because it is read first.
  Persistence::SaveEncrypted("Inventory", encrypted);
  EXPECT_FALSE(engine::Prefs::HasKey("Inventory"));
  EXPECT_EQ(Persistence::GetEncrypted("Inventory", SavedInventory{}), encrypted);
}

TEST_F(PersistenceTest, BadLegacyJsonIsKeptAndTheEncryptedRecordRead) {
  Persistence::SaveEncrypted("Inventory", SampleInventory());
  // JSON cut off inside a field name. The reader has to keep this text aside and still go on to
  // the good encrypted record.
  engine::Prefs::SetString("Inventory", "{\"Version\":3,\"Own");

  EXPECT_EQ(Persistence::GetEncrypted("Inventory", SavedInventory{}), SampleInventory());
  EXPECT_GE(ErrorsNaming("'Inventory'"), 1);
  EXPECT_EQ(engine::Prefs::GetString("Inventory_bad"), "{\"Version\":3,\"Own");
}

TEST_F(PersistenceTest, EmptySerialisationWritesNothing) {
  // A serialiser that produced nothing must not replace a record, so empty text is refused with
  // false and no key is created.
  EXPECT_FALSE(Persistence::SaveEncryptedText("Inventory", ""));
  EXPECT_FALSE(engine::Prefs::HasKey("Inventory_cr"));
}

// ---- damaged records --------------------------------------------------------------------------

struct DamageCase {
  const char* Name;
  /// Spoils the stored record; returns the text expected in the backup.
  std::string (*Spoil)();
};
// The test framework finds this by argument type and prints the case's name in failure messages in
// place of the struct's raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.Name; }

const DamageCase kDamageCases[] = {
    {"NotBase64",
     [] {
       engine::Prefs::SetString("Inventory_cr", "#not base64#");
       return std::string("#not base64#");
     }},
    {"TruncatedBase64",
     [] {
       std::string text = engine::Prefs::GetString("Inventory_cr");
       // Padded Base64 has a length divisible by four, so removing three characters leaves a
       // remainder of one, which no valid group can have.
       text.resize(text.size() - 3);
       engine::Prefs::SetString("Inventory_cr", text);
       return text;
     }},
    {"TruncatedGroup",
     [] {
       // Whole Base64 groups, but the JSON inside stops half-way.
       std::string text = engine::Prefs::GetString("Inventory_cr");
       // Halves the length and rounds down to a multiple of four: 300 characters become 300 / 8 *
       // 4 = 148. The Base64 stays well formed, so the fault only appears when the JSON is parsed.
       text.resize(text.size() / 8 * 4);
       engine::Prefs::SetString("Inventory_cr", text);
       return text;
     }},
    {"NotJson",
     [] {
       // Encrypted with the right key, so the Base64 and XOR steps both succeed and only the JSON
       // parser can reject it.
       const std::string text = HandEncrypt("hello, world");
       engine::Prefs::SetString("Inventory_cr", text);
       return text;
     }},
    {"JsonOfAnotherShape",
     [] {
       // Valid JSON, but an array where the record needs an object, so the failure comes one step
       // later than with text that is not JSON.
       const std::string text = HandEncrypt("[1,2,3]");
       engine::Prefs::SetString("Inventory_cr", text);
       return text;
     }},
    {"LostInstallIdentifier",
     [] {
       engine::Prefs::DeleteKey("MB280XGHJ");
       return engine::Prefs::GetString("Inventory_cr");
     }},
    {"ChangedKeySetting",
     [] {
       // Only the suffix part of the key changes. The first 36 bytes still decrypt correctly and
       // the damage begins at byte 36, so a partly readable text must not pass as a good one.
       Persistence::Configure({"ZZZZZZZZZZZ"});
       return engine::Prefs::GetString("Inventory_cr");
     }},
};

class DamagedRecordTest : public PersistenceTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedRecordTest, IsKeptLoggedAndReadAsTheDefault) {
  Persistence::SaveEncrypted("Inventory", SampleInventory());
  const std::string damaged = GetParam().Spoil();

  SavedInventory fallback;
  // Gives the fallback an owner of its own, so that it cannot be mistaken for a
  // default-constructed record made by the reader.
  fallback.Owner = "default";
  EXPECT_EQ(Persistence::GetEncrypted("Inventory", fallback), fallback);

  EXPECT_GE(ErrorsNaming("record 'Inventory'"), 1);
  // The backup holds the stored text exactly as it was found, still encrypted, so it can be
  // decrypted later if the right key turns up.
  EXPECT_EQ(engine::Prefs::GetString("Inventory_cr_bad"), damaged);
  // The next save replaces the record but not the kept text.
  Persistence::SaveEncrypted("Inventory", fallback);
  EXPECT_EQ(engine::Prefs::GetString("Inventory_cr_bad"), damaged);
  EXPECT_EQ(Persistence::GetEncrypted("Inventory", SavedInventory{}), fallback);
}

// The generator turns each case's name into part of the test name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedRecordTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST_F(PersistenceTest, DamagedInventoryDoesNotWipeThePlayerAcrossARestart) {
  Persistence::SaveEncrypted("Inventory", SampleInventory());
  std::string damaged = engine::Prefs::GetString("Inventory_cr");
  // Cutting five characters from the middle leaves a length that is no longer divisible by four
  // and shifts everything after the cut.
  damaged.erase(damaged.size() / 2, 5);
  engine::Prefs::SetString("Inventory_cr", damaged);
  engine::Prefs::Save();
  // A restart brings back only what was saved, so the damaged text has to be saved just before it
  // to be what the next start finds.
  world.RestartPrefs();

  // One start: load, fall back to a new inventory, save it, quit.
  const SavedInventory loaded = Persistence::GetEncrypted("Inventory", SavedInventory{});
  Persistence::SaveEncrypted("Inventory", loaded);
  engine::Prefs::Save();
  world.RestartPrefs();

  EXPECT_EQ(engine::Prefs::GetString("Inventory_cr_bad"), damaged);
  const engine::LogEntry* line = world.Log().Find("record 'Inventory'");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Level, engine::LogLevel::Error);
  // The message has to name the backup key, since that is how someone reading the log can find the
  // kept text.
  EXPECT_NE(line->Message.find("Inventory_cr_bad"), std::string::npos) << line->Message;
}

TEST_F(PersistenceTest, RecordUnreadableAfterALostIdentifierIsRecoverableWithTheOldOne) {
  Persistence::SaveEncrypted("Inventory", SampleInventory());
  // Taken before the identifier is deleted, because the key cannot be rebuilt afterwards: the next
  // use makes a new random identifier.
  const std::string oldKey = Persistence::CryptoKey();
  engine::Prefs::DeleteKey("MB280XGHJ");

  EXPECT_EQ(Persistence::GetEncrypted("Inventory", SavedInventory{}), SavedInventory{});
  EXPECT_NE(Persistence::CryptoKey(), oldKey);
  EXPECT_TRUE(world.Log().Contains("1 stored records were written with the old one"));

  // The backup is the untouched cipher text, so the old key gives back the exact JSON and nothing
  // has been lost.
  const auto recovered = HBPlugin::XOREncryption::Decrypt(engine::Prefs::GetString("Inventory_cr_bad"), oldKey);
  ASSERT_TRUE(recovered.has_value());
  EXPECT_EQ(*recovered, kSampleJson);
}

TEST_F(PersistenceTest, RecordWithUnusableFieldsKeepsTheRestAndATextCopy) {
  Persistence::InstallId();
  const std::string json = R"({"Version":"three","Owner":"Kim","Best":1,"Items":[],"SavedAt":null,"Spare":null})";
  const std::string stored = HandEncrypt(json);
  engine::Prefs::SetString("Inventory_cr", stored);

  const SavedInventory read = Persistence::GetEncrypted("Inventory", SavedInventory{});
  // Only the bad field falls back to its default of 1; the owner and the enum value 1 (Rare)
  // beside it are still taken from the record.
  EXPECT_EQ(read.Version, 1);
  EXPECT_EQ(read.Owner, "Kim");
  EXPECT_EQ(read.Best, Rarity::Rare);
  // The record was partly readable, but its text is kept too, because the next save would
  // otherwise erase the value that could not be used.
  EXPECT_EQ(engine::Prefs::GetString("Inventory_cr_bad"), stored);
  EXPECT_GE(ErrorsNaming("Version"), 1);
}

// A second damage of the same record must not cost the backup of the first: after the key
// setting changed and changed back, or an identifier lost twice, both texts are still there.
TEST_F(PersistenceTest, EachDamageOfARecordGetsItsOwnBackupAndNoneIsReplaced) {
  Persistence::SaveEncrypted("Inventory", SampleInventory());
  const std::string real = engine::Prefs::GetString("Inventory_cr");

  // 1. The key setting changes: the real record is kept aside, a default is saved under the new key.
  Persistence::Configure({"ZZZZZZZZZZZ"});
  EXPECT_EQ(Persistence::GetEncrypted("Inventory", SavedInventory{}), SavedInventory{});
  Persistence::SaveEncrypted("Inventory", SavedInventory{});
  // Remembered because this text becomes the damaged one in step 2, when the key setting changes
  // back.
  const std::string defaultUnderNewKey = engine::Prefs::GetString("Inventory_cr");

  // 2. It changes back: now the default written under the other key is the damaged one.
  Persistence::Configure({std::string(Persistence::kFallbackKeySuffix)});
  EXPECT_EQ(Persistence::GetEncrypted("Inventory", SavedInventory{}), SavedInventory{});
  // Reading the same damage again keeps no second copy of it.
  EXPECT_EQ(Persistence::GetEncrypted("Inventory", SavedInventory{}), SavedInventory{});

  EXPECT_EQ(engine::Prefs::GetString("Inventory_cr_bad"), real) << "the real data's backup is never replaced";
  // The first backup slot holds a different text, so this one gets the next free number. Reading
  // the same damage twice made no third, because the text was already kept.
  EXPECT_EQ(engine::Prefs::GetString("Inventory_cr_bad-2"), defaultUnderNewKey);
  EXPECT_FALSE(engine::Prefs::HasKey("Inventory_cr_bad-3"));
  EXPECT_GE(ErrorsNaming("kept under 'Inventory_cr_bad-2'"), 1);
  // The setting is back to its first value and the identifier never changed, so the current key is
  // again the one the real record was written with.
  const auto recovered = HBPlugin::XOREncryption::Decrypt(real, Persistence::CryptoKey());
  ASSERT_TRUE(recovered.has_value());
  EXPECT_EQ(*recovered, kSampleJson);
}

// A short record XOR a wrong key often still reads as another valid value (level 5 read as 0, 4
// or 7): with a new identifier, no old record may be decoded at all.
TEST_F(PersistenceTest, ANewIdentifierMovesEveryRecordToItsBackupBeforeAnyRead) {
  int misreads = 0;
  // Identifiers are random and a wrong key gives a plausible number only some of the time, so one
  // trial could pass by luck.
  for (int trial = 0; trial < 30; ++trial) {
    SCOPED_TRACE(trial);
    engine::Prefs::DeleteAll();
    world.Log().Clear();
    // The record is a single byte, XORed with the first character of the identifier. If that
    // character changes from '2' to '3', the byte 0x35 ('5') comes back as 0x34, which is a valid
    // '4'.
    Persistence::SaveEncrypted("LeagueLevel", int32_t{5});
    Persistence::SaveEncrypted("Inventory", SampleInventory());
    const std::string level = engine::Prefs::GetString("LeagueLevel_cr");
    const std::string inventory = engine::Prefs::GetString("Inventory_cr");
    engine::Prefs::DeleteKey("MB280XGHJ");

    // The default of -1 is never stored, so any other result means that the old bytes were decoded
    // under the new key.
    const int32_t read = Persistence::GetEncrypted<int32_t>("LeagueLevel", -1);
    if (read != -1) ++misreads;
    EXPECT_FALSE(engine::Prefs::HasKey("LeagueLevel_cr"));
    // Only the level was asked for, yet the inventory has moved as well: the first read under a
    // new identifier sets aside all records, not just its own.
    EXPECT_FALSE(engine::Prefs::HasKey("Inventory_cr"));
    EXPECT_EQ(engine::Prefs::GetString("LeagueLevel_cr_bad"), level);
    EXPECT_EQ(engine::Prefs::GetString("Inventory_cr_bad"), inventory);
    const engine::LogEntry* line = world.Log().Find("2 stored records were written with the old one");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Level, engine::LogLevel::Error);
    EXPECT_NE(line->Message.find("record 'LeagueLevel' to 'LeagueLevel_cr_bad'"), std::string::npos) << line->Message;
  }
  EXPECT_EQ(misreads, 0) << "old records read as some value under the new key";
}

TEST_F(PersistenceTest, AStoredNullWhereAValueBelongsIsReadAsTheDefaultAndKept) {
  Persistence::InstallId();
  const std::string json = R"({"Version":3,"Owner":"Kim","Best":1,"Items":[{"Type":"Resource","UID":"SOFT",)"
                           R"("Amount":null,"MaxAmount":0}],"SavedAt":null,"Spare":null})";
  const std::string stored = HandEncrypt(json);
  engine::Prefs::SetString("Inventory_cr", stored);

  const SavedInventory read = Persistence::GetEncrypted("Inventory", SavedInventory{});
  ASSERT_EQ(read.Items.size(), 1u);
  // The item itself stays in the list and only its null amount becomes 0, so one bad number does
  // not cost the player the whole item.
  EXPECT_EQ(read.Items[0].Amount, 0);
  EXPECT_EQ(read.Owner, "Kim");
  EXPECT_EQ(engine::Prefs::GetString("Inventory_cr_bad"), stored);
  // The message gives the path down to the element and field, so damage inside a long list can be
  // located from the log.
  EXPECT_GE(ErrorsNaming("Items[0].Amount: null where a value belongs"), 1);
  EXPECT_GE(ErrorsNaming("SavedAt: null"), 1);
  EXPECT_EQ(ErrorsNaming("Spare"), 0) << "null is the stored form of an absent optional";
}

TEST_F(PersistenceTest, AGoodRecordKeepsNoBackup) {
  Persistence::SaveEncrypted("Inventory", SampleInventory());
  EXPECT_EQ(Persistence::GetEncrypted("Inventory", SavedInventory{}), SampleInventory());
  EXPECT_FALSE(engine::Prefs::HasKey("Inventory_cr_bad"));
  EXPECT_EQ(world.Log().Count("Persistence"), 0);
}

// ---- the key setting --------------------------------------------------------------------------

class TempFolder {
 public:
  TempFolder() {
    // The process id keeps test programs running at the same time apart, and the counter separates
    // several folders made within one program.
    path_ = std::filesystem::temp_directory_path() /
            ("qv-persistence-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // With an error code the removal reports a failure instead of throwing, and an exception
    // leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Each object removes its folder when it goes, so a copy would delete the folder while the other
  // object was still using it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::filesystem::path Write(const std::string& name, const std::string& text) const {
    // The stream is a temporary that closes at the end of this statement, so the text is written
    // out before the path is returned.
    std::ofstream(path_ / name, std::ios::binary) << text;
    return path_ / name;
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

TEST_F(PersistenceTest, ShippedSettingsFileMatchesTheFallback) {
  EXPECT_TRUE(Persistence::LoadSettings(std::filesystem::path(QV_SOURCE_ASSETS_DIR) / Persistence::kSettingsFile));
  // If the file and the built-in value differed, records written while the file was present could
  // not be read on a start that fell back.
  EXPECT_EQ(Persistence::Settings().KeySuffix, Persistence::kFallbackKeySuffix);
  EXPECT_EQ(Persistence::kFallbackKeySuffix.size(), 11u);
}

struct SettingsCase {
  const char* Name;
  /// Null: no file at all.
  const char* FileText;
  // The expected return value of LoadSettings: true only when the file's own suffix was taken.
  bool InForce;
  const char* Suffix;
  // Text that must appear in the log, or null when loading has to stay silent.
  const char* LogText;
};
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.Name; }

// The length cases sit on both sides of the limit: 5 and 12 characters against exactly 11. The
// NotAscii text has 11 letters but takes 12 bytes in UTF-8, and NotText has 11 digits as a number
// where a string belongs.
const SettingsCase kSettingsCases[] = {
    {"Good", R"({"KeySuffix":"AbCdEfGhIjK"})", true, "AbCdEfGhIjK", nullptr},
    {"Missing", nullptr, false, "QvKeep2x9Lr", "no settings file"},
    {"NotJson", R"({"KeySuffix":"AbCdEfG)", false, "QvKeep2x9Lr", "is not JSON"},
    {"NotText", R"({"KeySuffix":12345678901})", false, "QvKeep2x9Lr", "field 'KeySuffix'"},
    {"NoField", R"({"Key":"AbCdEfGhIjK"})", false, "QvKeep2x9Lr", "field 'KeySuffix'"},
    {"TooShort", R"({"KeySuffix":"short"})", false, "QvKeep2x9Lr", "exactly 11"},
    {"TooLong", R"({"KeySuffix":"AbCdEfGhIjKl"})", false, "QvKeep2x9Lr", "exactly 11"},
    {"NotAscii", R"({"KeySuffix":"AbCdEfGhIжK"})", false, "QvKeep2x9Lr", "exactly 11"},
};

class SettingsTest : public PersistenceTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsTest, FileOrLoggedFallback) {
  const SettingsCase& c = GetParam();
  TempFolder folder;
  // A suffix that matches no expected value, so the fallback must really be put in force by
  // LoadSettings and cannot just be left over from SetUp.
  Persistence::Configure({std::string(11, 'X')});
  const std::filesystem::path file =
      c.FileText != nullptr ? folder.Write("Persistence.json", c.FileText) : folder.Path() / "absent.json";

  EXPECT_EQ(Persistence::LoadSettings(file), c.InForce);
  EXPECT_EQ(Persistence::Settings().KeySuffix, c.Suffix);
  // The identifier takes the first 36 characters, so the rest of the key must be the suffix now in
  // force.
  EXPECT_EQ(Persistence::CryptoKey().substr(36), c.Suffix);
  if (c.LogText != nullptr) {
    EXPECT_TRUE(world.Log().Contains(c.LogText)) << c.Name;
  } else {
    EXPECT_TRUE(world.Log().Entries().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsTest, ::testing::ValuesIn(kSettingsCases),
                         [](const auto& param) { return std::string(param.param.Name); });

// The settings file replaced by something that is not a file used to abort the start (a folder)
// or hang it (a FIFO, a link to /dev/zero).
TEST_F(PersistenceTest, SettingsThatAreNotAFileFallBackWithoutBlocking) {
  struct Case {
    const char* Name;
    std::function<void(const std::filesystem::path&)> Make;
    const char* LogText;
  };
  const Case cases[] = {
      {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directories(p); }, "is a directory"},
      {"FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "is a FIFO"},
      {"link to /dev/zero", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
       "is a device"},
      {"huge",
       [](const std::filesystem::path& p) {
         std::ofstream(p) << "{}";
         // Grows the two-byte file to 1 GiB (1 << 30 bytes) without writing the content, so the
         // size limit can be tested quickly.
         std::filesystem::resize_file(p, std::uintmax_t{1} << 30);
       },
       "is larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempFolder folder;
    const std::filesystem::path file = folder.Path() / "Persistence.json";
    c.Make(file);
    world.Log().Clear();
    // Repeated for each case, because the case before it has already put the fallback in force.
    Persistence::Configure({std::string(11, 'X')});
    // Opening a FIFO without a writer blocks and /dev/zero never ends, so returning at all is part
    // of what is checked here.
    EXPECT_FALSE(Persistence::LoadSettings(file));
    EXPECT_EQ(Persistence::Settings().KeySuffix, Persistence::kFallbackKeySuffix);
    EXPECT_EQ(world.Log().Count(c.LogText, engine::LogLevel::Error), 1);
  }
}

TEST_F(PersistenceTest, InstallIdentifierIsMadeOnceAndKept) {
  EXPECT_FALSE(engine::Prefs::HasKey("MB280XGHJ"));
  const std::string first = Persistence::InstallId();
  EXPECT_TRUE(HBPlugin::Guid::IsWellFormed(first));
  // In the 8-4-4-4-12 layout, index 14 is the first digit of the third group (8 + 1 + 4 + 1),
  // which holds the version; 4 marks a random identifier.
  EXPECT_EQ(first[14], '4');
  EXPECT_EQ(Persistence::InstallId(), first);
  EXPECT_EQ(engine::Prefs::GetString("MB280XGHJ"), first);

  // An empty identifier counts as missing. Used as it stands, it would leave the key with nothing
  // but the suffix that every install shares.
  engine::Prefs::SetString("MB280XGHJ", "");
  EXPECT_NE(Persistence::InstallId(), first);
  EXPECT_FALSE(world.Log().Contains("cannot be read"));  // no records yet: nothing to warn about
}

// ---- date-time texts --------------------------------------------------------------------------

struct TimeTextCase {
  const char* Text;
  // Chooses the format with seconds. A text must match the chosen format, so one with seconds is
  // refused when this is false, and the other way round.
  bool Seconds;
  /// Null when the text must not parse.
  std::optional<DateTime> Expected;
};

TEST_F(PersistenceTest, TimeTextsParseOnlyTheirExactFormat) {
  const TimeTextCase cases[] = {
      {"12/31/2024 23:05", false, DateTime::TryCreate(2024, 12, 31, 23, 5)},
      {"12/31/2024 23:05:07", true, DateTime::TryCreate(2024, 12, 31, 23, 5, 7)},
      {"01/02/0001 00:00", false, DateTime::TryCreate(1, 1, 2)},
      {"12/31/2024 23:05:07", false, std::nullopt},
      {"12/31/2024 23:05", true, std::nullopt},
      {"1/2/2024 3:04", false, std::nullopt},
      {"2024-12-31 23:05", false, std::nullopt},
      {" 12/31/2024 23:05", false, std::nullopt},
      {"13/01/2024 10:00", false, std::nullopt},
      {"02/30/2024 10:00", false, std::nullopt},
  };
  for (const TimeTextCase& c : cases) {
    world.Log().Clear();
    const DateTime read = Persistence::GetTimeFromPersist(c.Text, c.Seconds);
    if (c.Expected) {
      EXPECT_EQ(read, *c.Expected) << c.Text;
      EXPECT_FALSE(world.Log().Contains("Error parsing Time!")) << c.Text;
    } else {
      // A refused text gives the default time, the same value as an absent one, so only the log
      // entry tells the two apart.
      EXPECT_EQ(read, DateTime()) << c.Text;
      EXPECT_EQ(world.Log().Count("Error parsing Time!", engine::LogLevel::Info), 1) << c.Text;
    }
  }
  world.Log().Clear();
  // Empty text and a missing key are normal on a first start, so they give the default time
  // without a message.
  EXPECT_EQ(Persistence::GetTimeFromPersist("", false), DateTime());
  EXPECT_EQ(Persistence::GetTimeFromPersistByKey("Absent", true), DateTime());
  EXPECT_TRUE(world.Log().Entries().empty());
}

TEST_F(PersistenceTest, TimeTextsRoundTripWithoutTheirKind) {
  // Chosen just short of the next minute: the parts left out are cut off and not rounded, so
  // 23:05:59.999 is stored as 23:05 and not 23:06.
  const DateTime at = *DateTime::TryCreate(2024, 12, 31, 23, 5, 59, 999, DateTimeKind::Utc);
  Persistence::SaveTimeToPersist("Stamp", at, false);
  EXPECT_EQ(engine::Prefs::GetString("Stamp"), "12/31/2024 23:05");
  Persistence::SaveTimeToPersist("StampS", at, true);
  EXPECT_EQ(engine::Prefs::GetString("StampS"), "12/31/2024 23:05:59");
  const DateTime back = Persistence::GetTimeFromPersistByKey("StampS", true);
  EXPECT_EQ(back, *DateTime::TryCreate(2024, 12, 31, 23, 5, 59));
  // The stored text has no room for a zone, so a UTC time comes back without its kind and the
  // caller must know which one was meant.
  EXPECT_EQ(back.Kind(), DateTimeKind::Unspecified);
}

// ---- visits -----------------------------------------------------------------------------------

TEST_F(PersistenceTest, LastActiveTimeIsLocalTimeWithoutSeconds) {
  world.WallClock().SetLocalOffset(engine::TimeSpan::FromHours(3));
  // 20:05:42 UTC with an offset of three hours is 23:05:42 local time, and the stored text drops
  // the 42 seconds.
  world.WallClock().SetUtcNow(*DateTime::TryCreate(2024, 12, 31, 20, 5, 42));
  EXPECT_TRUE(Persistence::IsFirstTimePlaying());
  EXPECT_EQ(Persistence::GetLastActiveTime(), DateTime());

  Persistence::SetLastActiveTime();
  EXPECT_FALSE(Persistence::IsFirstTimePlaying());
  EXPECT_EQ(engine::Prefs::GetString("LastActiveTime"), "12/31/2024 23:05");
  EXPECT_EQ(Persistence::GetLastActiveTime(), *DateTime::TryCreate(2024, 12, 31, 23, 5));
}

TEST_F(PersistenceTest, VisitsLessThanThirtyMinutesApartCountOnce) {
  struct Case {
    int GapMinutes;
    int Counted;
  };
  const DateTime start = *DateTime::TryCreate(2024, 5, 1, 10, 0, 0);
  // The limit is inclusive: 29 minutes is the same visit and 30 a new one. A clock set back by 90
  // minutes gives a negative gap and adds no visit.
  for (const Case c : {Case{29, 1}, Case{30, 2}, Case{0, 1}, Case{-90, 1}, Case{600, 2}}) {
    engine::ScopedPrefs fresh(std::make_shared<engine::MemoryPrefStore>());
    world.WallClock().SetUtcNow(start);
    Persistence::AddVisitedTime(engine::WallClock::LocalNow());
    world.WallClock().Advance(engine::TimeSpan::FromMinutes(c.GapMinutes));
    Persistence::AddVisitedTime(engine::WallClock::LocalNow());

    const auto counts = Persistence::ReadVisitedTimes();
    ASSERT_TRUE(counts.has_value());
    ASSERT_EQ(counts->size(), 24u);
    int total = 0;
    // The second visit can fall in another hour (10:00 plus 600 minutes is 20:00), so all the
    // counters are summed and not just the first one.
    for (int n : *counts) total += n;
    EXPECT_EQ(total, c.Counted) << c.GapMinutes;
    // An uncounted visit leaves the last-active time where it was.
    const DateTime expectedLast = start + engine::TimeSpan::FromMinutes(c.Counted == 2 ? c.GapMinutes : 0);
    EXPECT_EQ(Persistence::GetLastActiveTime(), expectedLast) << c.GapMinutes;
  }
}

TEST_F(PersistenceTest, VisitIsCountedInTheHourOfTheGivenTime) {
  // One minute before the next hour, to show that the hour is taken as it stands and not rounded:
  // 18:59 adds to index 18.
  Persistence::AddVisitedTime(*DateTime::TryCreate(2024, 5, 1, 18, 59, 0));
  EXPECT_EQ(engine::Prefs::GetString("VisitedTime"),
            R"({"visitedTimes":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0]})");
  EXPECT_EQ(Persistence::GetMostVisitedTime(), 18);
}

TEST_F(PersistenceTest, MostVisitedHour) {
  struct Case {
    const char* Stored;  // null: absent
    int Hour;
    bool Logged;
  };
  // With no data the answer is hour 11. Equal counts go to the earlier hour (9 before 18), and a
  // readable histogram with no visits gives 0. Text of the wrong shape is logged and answered as
  // if nothing were stored.
  const Case cases[] = {
      {nullptr, 11, false},
      {"", 11, false},
      {R"({"visitedTimes":[0,0,0,0,0,0,0,0,0,3,0,0,0,0,0,0,0,0,3,0,0,0,0,0]})", 9, false},
      {R"({"visitedTimes":[0,0,0,0,0,0,0,0,0,3,0,0,0,0,0,0,0,0,4,0,0,0,0,0]})", 18, false},
      {R"({"visitedTimes":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})", 0, false},
      {R"({"visitedTimes":[7]})", 0, false},
      {R"({"visitedTimes":[]})", 0, false},
      {R"({})", 0, false},
      {R"({"visitedTimes":[1,5]})", 1, false},
      {"garbage", 11, true},
      {"[1,2,3]", 11, true},
      {R"({"visitedTimes":"x"})", 11, true},
  };
  for (const Case& c : cases) {
    engine::ScopedPrefs fresh(std::make_shared<engine::MemoryPrefStore>());
    world.Log().Clear();
    if (c.Stored != nullptr) engine::Prefs::SetString("VisitedTime", c.Stored);
    EXPECT_EQ(Persistence::GetMostVisitedTime(), c.Hour) << (c.Stored ? c.Stored : "(absent)");
    EXPECT_EQ(world.Log().Contains("'VisitedTime'"), c.Logged) << (c.Stored ? c.Stored : "(absent)");
    if (c.Logged) {
      EXPECT_EQ(engine::Prefs::GetString("VisitedTime_bad"), c.Stored);
    }
  }
}

TEST_F(PersistenceTest, VisitOnAShortOrDamagedHistogramStartsItAfresh) {
  engine::Prefs::SetString("VisitedTime", R"({"visitedTimes":[4,4]})");
  Persistence::AddVisitedTime(*DateTime::TryCreate(2024, 5, 1, 23, 0, 0));
  auto counts = Persistence::ReadVisitedTimes();
  ASSERT_TRUE(counts && counts->size() == 24u);
  // The two stored counts survive: the short list is extended to 24 hours before the visit at 23
  // is added, so the index stays within the list.
  EXPECT_EQ((*counts)[0], 4);
  EXPECT_EQ((*counts)[23], 1);

  engine::ScopedPrefs fresh(std::make_shared<engine::MemoryPrefStore>());
  engine::Prefs::SetString("VisitedTime", "{{{");
  Persistence::AddVisitedTime(*DateTime::TryCreate(2024, 5, 1, 2, 0, 0));
  counts = Persistence::ReadVisitedTimes();
  ASSERT_TRUE(counts && counts->size() == 24u);
  // Nothing could be recovered from the damaged text, so counting starts from zeros and this visit
  // is the only one.
  EXPECT_EQ((*counts)[2], 1);
  EXPECT_EQ(engine::Prefs::GetString("VisitedTime_bad"), "{{{");
}

// ---- plain settings ---------------------------------------------------------------------------

TEST_F(PersistenceTest, PlainSettingsKeysAndDefaults) {
  struct Case {
    const char* Key;
    int (*Get)();
    void (*Set)(int);
    int Default;
  };
  const Case cases[] = {
      {"VibrOnOff", &Persistence::Vibration, &Persistence::SetVibration, 0},
      {"SFXOnOff", &Persistence::Sounds, &Persistence::SetSounds, 1},
      {"BGMusicOnOff", &Persistence::BGMusic, &Persistence::SetBGMusic, 1},
      {"Lang", &Persistence::Lang, &Persistence::SetLang, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.Get(), c.Default) << c.Key;
    // Each setting is switched to the opposite of its default, since writing the default would
    // look the same as writing nothing.
    c.Set(c.Default == 0 ? 1 : 0);
    // Read directly under the stored key, with a fallback of -1 that no setter here writes, so a
    // setter using another key would be noticed.
    EXPECT_EQ(engine::Prefs::GetInt(c.Key, -1), c.Default == 0 ? 1 : 0) << c.Key;
    engine::Prefs::SetInt(c.Key, 5);
    // The getters hand back the stored number unchanged, so a caller can receive values other than
    // 0 and 1.
    EXPECT_EQ(c.Get(), 5) << c.Key;
  }
  engine::Prefs::DeleteKey("Lang");
  EXPECT_FALSE(Persistence::IsHasSavedLang());
  // Saves the same value as the default. The language counts as chosen because its key exists,
  // whatever the value is.
  Persistence::SetLang(0);
  EXPECT_TRUE(Persistence::IsHasSavedLang());
}

// ---- Base64, cipher, cloud base ---------------------------------------------------------------

TEST(Base64Test, StandardVectors) {
  // Lengths 0 to 6 cover every padding case, and the last entry uses bytes above 127, where
  // treating characters as signed would pick the wrong letters.
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xff\xfe\xfd", "//79"},
  };
  for (const auto& [plain, encoded] : vectors) {
    const std::string text = plain;
    EXPECT_EQ(HBPlugin::Base64::Encode(std::vector<uint8_t>(text.begin(), text.end())), encoded);
    const auto decoded = HBPlugin::Base64::Decode(encoded);
    ASSERT_TRUE(decoded.has_value()) << encoded;
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), text);
  }
  // Line breaks and trailing spaces are skipped, so text that was wrapped on the way still
  // decodes.
  const auto spaced = HBPlugin::Base64::Decode("Zm9v\r\nYmFy ");
  ASSERT_TRUE(spaced.has_value());
  EXPECT_EQ(std::string(spaced->begin(), spaced->end()), "foobar");
}

TEST(Base64Test, RefusesMalformedText) {
  // Covers padding that is too short, too long, misplaced or followed by more data, as well as
  // characters outside the standard alphabet, including the '-' and '_' of the URL variant.
  for (const char* bad : {"Zg=", "Z===", "====", "Zm9v!", "=Zm9", "Zg==Zg==", "Zm9-", "Zm9_", "Zm=v", "é123"}) {
    EXPECT_FALSE(HBPlugin::Base64::Decode(bad).has_value()) << bad;
  }
}

TEST(XOREncryptionTest, DecryptUndoesEncryptAndRefusesBadInput) {
  const std::string key = "0123456789abcdef0123456789abcdef0123QvKeep2x9Lr";
  const std::string text = "{\"a\":\"ünïcödé\",\"b\":[1,2,3]}";
  const std::string encrypted = HBPlugin::XOREncryption::Encrypt(text, key);
  EXPECT_EQ(encrypted, HandBase64Encode(HandXor(text, key)));
  EXPECT_EQ(HBPlugin::XOREncryption::Decrypt(encrypted, key), text);
  EXPECT_FALSE(HBPlugin::XOREncryption::Decrypt("not*base64", key).has_value());
  // An empty key is refused when decrypting, while Encode below leaves the bytes unchanged when
  // given one.
  EXPECT_FALSE(HBPlugin::XOREncryption::Decrypt(encrypted, "").has_value());
  EXPECT_EQ(HBPlugin::XOREncryption::Encrypt("", key), "");

  std::vector<uint8_t> data = {1, 2, 3};
  HBPlugin::XOREncryption::Encode(data, {});
  EXPECT_EQ(data, (std::vector<uint8_t>{1, 2, 3}));
  // The key has two bytes for three of data, so its first byte is used again: 1^1 = 0, 2^1 = 3 and
  // 3^1 = 2.
  HBPlugin::XOREncryption::Encode(data, {1, 1});
  EXPECT_EQ(data, (std::vector<uint8_t>{0, 3, 2}));

  EXPECT_TRUE(HBPlugin::Guid::IsWellFormed(HBPlugin::XOREncryption::SessionKey()));
  EXPECT_EQ(HBPlugin::XOREncryption::SessionKey(), HBPlugin::XOREncryption::SessionKey());
}

// ---- flushing ----------------------------------------------------------------------------------

// Writing a record used to leave it in memory until some caller saved the store; a crash in
// between lost it.
TEST_F(PersistenceTest, AWrittenRecordOutlivesARestartWithoutTheCallerSavingTheStore) {
  EXPECT_TRUE(Persistence::SaveEncrypted("Inventory", SampleInventory()));
  EXPECT_TRUE(Persistence::SaveEncryptedText("Notes", "{\"a\":1}"));
  world.RestartPrefs();
  EXPECT_EQ(Persistence::GetEncrypted("Inventory", SavedInventory{}), SampleInventory());
  EXPECT_EQ(Persistence::LoadEncryptedText("Notes"), "{\"a\":1}");
}

TEST_F(PersistenceTest, TheLegacyValueIsGoneFromStorageWithTheFirstFlushedRecord) {
  engine::Prefs::SetString("Inventory", "{\"Version\":1}");
  // Puts the legacy value into lasting storage first, so the test shows that the later flush also
  // removes it there and not only in memory.
  engine::Prefs::Save();
  Persistence::SaveEncrypted("Inventory", SampleInventory());
  world.RestartPrefs();
  EXPECT_FALSE(engine::Prefs::HasKey("Inventory")) << "it would be read before the new record";
  EXPECT_EQ(Persistence::GetEncrypted("Inventory", SavedInventory{}), SampleInventory());
}

TEST_F(PersistenceTest, AFlushScopeWritesItsRecordsInOneSaveAtItsEnd) {
  // Counts are compared with this starting value, so saves made while the test was being set up do
  // not matter.
  const int before = world.Prefs().SaveCount();
  {
    const Persistence::FlushScope outer;
    Persistence::SaveEncrypted("A", 1);
    {
      const Persistence::FlushScope inner;
      Persistence::SaveEncrypted("B", 2);
    }
    // Scopes nest, and only the end of the outermost one writes. A function with its own scope can
    // therefore be called inside a larger batch without splitting it.
    EXPECT_EQ(world.Prefs().SaveCount(), before) << "the inner scope's end does not flush";
    Persistence::SaveEncrypted("C", 3);
    EXPECT_EQ(world.Prefs().SaveCount(), before);
  }
  EXPECT_EQ(world.Prefs().SaveCount(), before + 1);
  world.RestartPrefs();
  // A missing record reads as 0, so the sum reaches 1 + 2 + 3 = 6 only if all three were saved.
  EXPECT_EQ(Persistence::GetEncrypted("A", 0) + Persistence::GetEncrypted("B", 0) + Persistence::GetEncrypted("C", 0), 6);

  // A scope in which nothing was written saves nothing.
  const int restarted = world.Prefs().SaveCount();
  { const Persistence::FlushScope idle; }
  EXPECT_EQ(world.Prefs().SaveCount(), restarted);
}

TEST_F(PersistenceTest, ACallerThatSavedTheStoreItselfCausesNoSecondWrite) {
  {
    const Persistence::FlushScope scope;
    Persistence::SaveEncrypted("A", 1);
    engine::Prefs::Save();
  }
  const int after = world.Prefs().SaveCount();
  // With nothing waiting to be written, Flush reports success without touching the store.
  EXPECT_TRUE(Persistence::Flush());
  EXPECT_EQ(world.Prefs().SaveCount(), after);
}

TEST_F(PersistenceTest, AFailedFlushIsReportedAndTheRecordWaitsForTheNextSave) {
  world.Prefs().SetSaveFails(true);
  // The result covers the flush as well as the write, so false does not mean that the record is
  // gone: it is still in memory.
  EXPECT_FALSE(Persistence::SaveEncrypted("Inventory", SampleInventory()));
  EXPECT_EQ(ErrorsNaming("could not be saved after writing 'Inventory'"), 1);
  EXPECT_EQ(Persistence::GetEncrypted("Inventory", SavedInventory{}), SampleInventory()) << "kept in memory";
  world.Prefs().SetSaveFails(false);
  // Any later successful save of the store carries the waiting record with it, so the caller does
  // not need to write it again.
  ASSERT_TRUE(engine::Prefs::Save());
  world.RestartPrefs();
  EXPECT_EQ(Persistence::GetEncrypted("Inventory", SavedInventory{}), SampleInventory());
}

TEST(ACloudServiceTest, BaseReportsAtOnceThatNothingWasLoaded) {
  qvtest::TestWorld world;
  auto* service = engine::GameObject::Create("Cloud")->AddComponent<HBPlugin::ACloudService>();
  service->CloudLoad();  // no subscribers: nothing to do, nothing breaks

  std::vector<bool> results;
  service->EventOnCloudSaveLoaded.Add(service, "test", [&](bool ok) { results.push_back(ok); });
  service->CloudLoad();
  // The base class answers within the call itself, so a subscriber must be ready before CloudLoad
  // is called.
  EXPECT_EQ(results, std::vector<bool>{false});
  service->OnLoadComplete(true);
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

}  // namespace

/*
 * Keeps the game's records, dates, visit counts and plain settings in the preference store. A
 * record's JSON is encrypted with the install identifier plus the configured suffix, then written
 * to the store, and Flush saves the store or leaves that to the outermost FlushScope. Loading
 * takes the same way back, and a text that cannot be decoded is copied to a backup and logged
 * while the caller gets nothing. Settings must be in place before the first record is touched,
 * because another suffix means another key and older records no longer decode to what was written.
 */
#include "framework/persistence/Persistence.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/platform/FileRead.h"
#include "engine/time/Clock.h"
#include "framework/persistence/Guid.h"
#include "framework/persistence/XOREncryption.h"

namespace HBPlugin {

namespace {

constexpr const char* kTimeFormat = "MM/dd/yyyy HH:mm";
constexpr const char* kTimeFormatSeconds = "MM/dd/yyyy HH:mm:ss";
constexpr const char* kVisitedTimesField = "visitedTimes";
constexpr size_t kHoursPerDay = 24;
// The answer of GetMostVisitedTime when there is no readable histogram.
constexpr int kNoHistogramHour = 11;
constexpr double kVisitGapMinutes = 30.0;
// The settings file holds one short text; anything much bigger is not it.
constexpr size_t kMaxSettingsBytes = 64 * 1024;
// Backups of one record kept side by side; a damaged record that keeps coming back fills them once.
constexpr int kMaxBackups = 20;
// Limits both the moved records named in one log line and the paths NullsReadAsDefaults collects.
constexpr size_t kMaxRecordsNamed = 8;

// Built on first use with the fallback suffix, so a key can be formed even if no settings were
// ever loaded.
PersistenceSettings& CurrentSettings() {
  static PersistenceSettings settings{std::string(Persistence::kFallbackKeySuffix)};
  return settings;
}

bool IsUsableSuffix(std::string_view suffix) {
  if (suffix.size() != Persistence::kKeySuffixLength) return false;
  for (char c : suffix) {
    // The range leaves out the space (0x20) as well as control characters. Bytes above 0x7F fail
    // whether char is signed or not.
    if (c < 0x21 || c > 0x7E) return false;
  }
  return true;
}

std::string WithSuffix(std::string_view key, const char* suffix) { return std::string(key) + suffix; }

}  // namespace

// ---- settings -------------------------------------------------------------------------------

bool Persistence::Configure(const PersistenceSettings& settings) {
  if (!IsUsableSuffix(settings.KeySuffix)) {
    engine::Log::Error("Persistence: the key suffix setting must be exactly " + std::to_string(kKeySuffixLength) +
                       " printable ASCII characters (got " + std::to_string(settings.KeySuffix.size()) +
                       "); the built-in fallback is used");
    // A refused suffix also replaces one that was accepted earlier, so the key never depends on
    // the order of failed calls.
    CurrentSettings().KeySuffix = std::string(kFallbackKeySuffix);
    return false;
  }
  CurrentSettings() = settings;
  return true;
}

// Each failure path puts the fallback suffix back and returns false. A missing file is only a
// warning, since the game can run without one; an unreadable or malformed file is an error.
bool Persistence::LoadSettings(const std::filesystem::path& file) {
  const std::string where = "'" + file.string() + "'";
  const engine::FileReadResult read = engine::ReadRegularFile(file, kMaxSettingsBytes);
  if (read.Status == engine::FileReadStatus::Missing) {
    engine::Log::Warning("Persistence: no settings file at " + where + "; the built-in key suffix is used");
    CurrentSettings().KeySuffix = std::string(kFallbackKeySuffix);
    return false;
  }
  if (!read.Ok()) {
    engine::Log::Error("Persistence: settings file " + where + " " + read.Error + "; the built-in key suffix is used");
    CurrentSettings().KeySuffix = std::string(kFallbackKeySuffix);
    return false;
  }
  const engine::ParseResult parsed = engine::ParseJson(read.Bytes);
  std::string suffix;
  if (!parsed.ok) {
    engine::Log::Error("Persistence: settings file " + where + " is not JSON (" + parsed.error +
                       "); the built-in key suffix is used");
  } else if (!engine::Read(parsed.value, "KeySuffix", suffix)) {
    engine::Log::Error("Persistence: settings file " + where +
                       ", field 'KeySuffix': expected a text; the built-in key suffix is used");
  } else {
    // The text may still be refused here for its length or characters, so a well-formed file can
    // also give false.
    return Configure(PersistenceSettings{suffix});
  }
  CurrentSettings().KeySuffix = std::string(kFallbackKeySuffix);
  return false;
}

const PersistenceSettings& Persistence::Settings() { return CurrentSettings(); }

// ---- crypto key -----------------------------------------------------------------------------

std::string Persistence::InstallId() {
  std::string id = engine::Prefs::GetString(kInstallIdKey);
  if (!id.empty()) return id;
  id = Guid::NewText();
  // Records written under the old identifier cannot be read with the new one, and a short record
  // (a one-digit integer) XOR the wrong key often still reads as some other valid value. So every
  // one goes to its backup before anything can read it, and readers find nothing and use their
  // defaults.
  std::vector<std::string> records;
  // The names are gathered before anything is moved, so the store does not change while its keys
  // are being walked.
  for (const std::string& key : engine::Prefs::Get()->Keys()) {
    const std::string_view suffix = kEncryptedSuffix;
    // The key must be longer than the suffix, because a record needs a name in front of it.
    if (key.size() > suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0 &&
        engine::Prefs::Get()->TypeOf(key) == engine::PrefType::String) {
      records.push_back(key);
    }
  }
  engine::Prefs::SetString(kInstallIdKey, id);
  if (records.empty()) return id;
  std::string moves;
  size_t shown = 0;
  for (const std::string& key : records) {
    const std::string backup = KeepBackup(key + "_bad", engine::Prefs::GetString(key));
    // Deleted even when no backup slot was free: left in place, the text would be read with the
    // wrong key.
    engine::Prefs::DeleteKey(key);
    // Every record is moved, but only the first eight are named: with 11 records the message ends
    // in "and 3 more".
    if (shown++ < kMaxRecordsNamed) {
      moves += (moves.empty() ? "" : ", ") + std::string("record '") +
               key.substr(0, key.size() - std::string_view(kEncryptedSuffix).size()) + "' to '" +
               (backup.empty() ? std::string("nowhere, no backup slot is free") : backup) + "'";
    }
  }
  if (records.size() > kMaxRecordsNamed) moves += " and " + std::to_string(records.size() - kMaxRecordsNamed) + " more";
  engine::Log::Error("Persistence: the install identifier '" + std::string(kInstallIdKey) +
                     "' was missing and a new one was made; " + std::to_string(records.size()) +
                     " stored records were written with the old one and cannot be read; each is moved to its "
                     "backup before anything reads it: " +
                     moves);
  return id;
}

// Returns the key that holds the text, or nothing when the text is empty or all slots are taken by
// other texts. The slots are named K, K-2, K-3 and so on up to K-20, and a taken slot is never
// overwritten.
std::string Persistence::KeepBackup(std::string_view backupKey, std::string_view storedText) {
  if (storedText.empty()) return {};
  std::string free;
  for (int n = 1; n <= kMaxBackups; ++n) {
    const std::string slot = n == 1 ? std::string(backupKey) : std::string(backupKey) + "-" + std::to_string(n);
    if (!engine::Prefs::HasKey(slot)) {
      if (free.empty()) free = slot;
      // Slots fill in order, so the first free one ends the kept texts.
      break;
    }
    // The same text is kept once, so loading one damaged record again and again does not use up
    // the slots.
    if (engine::Prefs::GetString(slot) == storedText) return slot;
  }
  if (!free.empty()) engine::Prefs::SetString(free, storedText);
  return free;
}

std::string Persistence::CryptoKey() { return InstallId() + CurrentSettings().KeySuffix; }

// ---- records --------------------------------------------------------------------------------

void Persistence::KeepDamaged(std::string_view key, std::string_view backupKey, std::string_view storedText,
                              std::string_view reason) {
  // The text is copied, not moved: the record stays under its own key until something overwrites
  // or deletes it.
  const std::string kept = KeepBackup(backupKey, storedText);
  std::string where;
  if (storedText.empty()) {
    where = "; nothing was stored to keep";
  } else if (kept.empty()) {
    where = "; every backup slot of '" + std::string(backupKey) + "' is taken, so this text is not kept";
  } else {
    where = "; the stored text is kept under '" + kept + "'";
  }
  engine::Log::Error("Persistence: record '" + std::string(key) + "': " + std::string(reason) + where);
}

// Lists the fields that were null in the stored text although the record writes a value for them.
// Stored {"a":null,"b":[1,null]} against written {"a":0,"b":[1,2]} gives "a" and "b[1]". Stored
// text that is not JSON gives an empty list.
std::vector<std::string> Persistence::NullsReadAsDefaults(std::string_view json, const engine::Json& written) {
  std::vector<std::string> paths;
  const engine::ParseResult stored = engine::ParseJson(json);
  if (!stored.ok) return paths;
  // Walks both trees side by side; a null in the stored text where the record writes a value is
  // a field that silently took its default.
  struct Walk {
    std::vector<std::string>& out;
    void operator()(const engine::Json& a, const engine::Json& b, const std::string& path) const {
      // Tested on every entry, and each entry adds at most one path, so the list stops at exactly
      // eight.
      if (out.size() >= kMaxRecordsNamed) return;
      if (a.is_null()) {
        if (!b.is_null()) out.push_back(path.empty() ? std::string("the record") : path);
        return;
      }
      if (a.is_object() && b.is_object()) {
        for (const auto& [name, value] : a.items()) {
          const auto other = b.find(name);
          // A stored field the record does not write is passed over, since there is no default to
          // compare it with.
          if (other != b.end()) (*this)(value, *other, path.empty() ? name : path + "." + name);
        }
      } else if (a.is_array() && b.is_array()) {
        // Only positions present in both arrays are compared, which keeps the index inside the
        // shorter one.
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) (*this)(a[i], b[i], path + "[" + std::to_string(i) + "]");
      }
    }
  };
  Walk{paths}(stored.value, written, "");
  return paths;
}

// Changes the store without flushing it. On false the value stored before is left untouched.
bool Persistence::StoreEncryptedText(std::string_view Key, std::string_view json) {
  // An empty text is refused because LoadEncryptedText treats a record that decodes to nothing as
  // damaged.
  if (json.empty()) return false;
  const std::string encrypted = XOREncryption::Encrypt(json, CryptoKey());
  if (encrypted.empty()) return false;
  engine::Prefs::SetString(WithSuffix(Key, kEncryptedSuffix), encrypted);
  return true;
}

bool Persistence::SaveEncryptedText(std::string_view Key, std::string_view json) {
  // Flushes only after a successful store. Inside a FlushScope, true means the write is due, not
  // that it has happened.
  return StoreEncryptedText(Key, json) && Flush(Key);
}

// ---- flushing -------------------------------------------------------------------------------

namespace {

// Counts nested scopes. Three saves inside one scope each set g_flushDue, and the store is written
// once when the scope ends.
int g_flushScopes = 0;
bool g_flushDue = false;

}  // namespace

// Inside a scope this only notes that a write is due and returns true; `what` serves the error
// message alone.
bool Persistence::Flush(std::string_view what) {
  if (g_flushScopes > 0) {
    g_flushDue = true;
    return true;
  }
  g_flushDue = false;
  const std::shared_ptr<engine::PrefStore> store = engine::Prefs::Get();
  // A caller that saved the store itself already wrote everything: no second write.
  if (!store->HasUnsavedChanges()) return true;
  if (store->Save()) return true;
  engine::Log::Error("Persistence: the preference store could not be saved" +
                     (what.empty() ? std::string() : " after writing '" + std::string(what) + "'") +
                     "; the values stay in memory for the next save");
  return false;
}

Persistence::FlushScope::FlushScope() { ++g_flushScopes; }

Persistence::FlushScope::~FlushScope() {
  // The count drops before Flush is called; otherwise Flush would see an open scope and postpone
  // the write again. An inner scope leaves the due flag for the outer one.
  if (--g_flushScopes > 0 || !g_flushDue) return;
  // A destructor has no result to give, so a failed save at this point shows only in the log.
  Flush();
}

// Empty means absent or undecodable. A wrong key is not noticed here, because XOR turns any text
// into some other text, so the caller must still parse what it gets.
std::string Persistence::LoadEncryptedText(std::string_view Key) {
  const std::string source = WithSuffix(Key, kEncryptedSuffix);
  // The key first: making a new install identifier moves every record aside, this one included.
  const std::string key = CryptoKey();
  const std::string stored = engine::Prefs::GetString(source);
  if (stored.empty()) return {};
  std::optional<std::string> json = XOREncryption::Decrypt(stored, key);
  if (!json) {
    KeepDamaged(Key, WithSuffix(Key, kDamagedSuffix), stored, "'" + source + "' is not valid Base64");
    return {};
  }
  if (json->empty()) {
    KeepDamaged(Key, WithSuffix(Key, kDamagedSuffix), stored, "'" + source + "' decodes to nothing");
    return {};
  }
  return std::move(*json);
}

// Reads the bare key without the encrypted suffix, and returns the text undecoded.
std::string Persistence::LegacyText(std::string_view Key) { return engine::Prefs::GetString(Key); }

void Persistence::DeleteLegacy(std::string_view Key) {
  if (engine::Prefs::HasKey(Key)) engine::Prefs::DeleteKey(Key);
}

// ---- date-time texts ------------------------------------------------------------------------

void Persistence::SaveTimeToPersist(std::string_view Key, engine::DateTime DT, bool bSaveSeconds) {
  // Without seconds they are cut off: 14:05:59 is stored as 14:05. The reader must pass the same
  // flag, because the text is parsed by the exact format.
  engine::Prefs::SetString(Key, DT.Format(bSaveSeconds ? kTimeFormatSeconds : kTimeFormat));
}

engine::DateTime Persistence::GetTimeFromPersist(std::string_view DateTimeString, bool bSaveSeconds) {
  // An empty text and an unparsable one both give the default DateTime; only the second is logged,
  // so the caller cannot tell them apart.
  if (DateTimeString.empty()) return engine::DateTime();
  const auto parsed = engine::DateTime::ParseExact(DateTimeString, bSaveSeconds ? kTimeFormatSeconds : kTimeFormat);
  if (!parsed) {
    engine::Log::Info("Error parsing Time!");
    return engine::DateTime();
  }
  return *parsed;
}

engine::DateTime Persistence::GetTimeFromPersistByKey(std::string_view Key, bool bSaveSeconds) {
  return GetTimeFromPersist(engine::Prefs::GetString(Key), bSaveSeconds);
}

// ---- visits ---------------------------------------------------------------------------------

void Persistence::SetLastActiveTime() { SaveTimeToPersist(kLastActiveTimeKey, engine::WallClock::LocalNow(), false); }

engine::DateTime Persistence::GetLastActiveTime() { return GetTimeFromPersistByKey(kLastActiveTimeKey, false); }

// Tests for the key, not its value. The first counted visit writes that key, so ask before calling
// AddVisitedTime.
bool Persistence::IsFirstTimePlaying() { return !engine::Prefs::HasKey(kLastActiveTimeKey); }

// Tells "no usable histogram" (nullopt) from "nothing counted yet" (zeros): GetMostVisitedTime
// answers 11 for the first and 0 for the second.
std::optional<std::vector<int32_t>> Persistence::ReadVisitedTimes() {
  const std::string text = engine::Prefs::GetString(kVisitedTimeKey);
  if (text.empty()) return std::nullopt;
  const std::string backup = WithSuffix(kVisitedTimeKey, kDamagedLegacySuffix);
  const engine::ParseResult parsed = engine::ParseJson(text);
  if (!parsed.ok || !parsed.value.is_object()) {
    KeepDamaged(kVisitedTimeKey, backup, text,
                "the visit histogram is not a JSON object" + (parsed.ok ? std::string() : " (" + parsed.error + ")"));
    return std::nullopt;
  }
  // The histogram's own default: an object without the array holds 24 zeros.
  std::vector<int32_t> counts(kHoursPerDay, 0);
  const auto found = parsed.value.find(kVisitedTimesField);
  if (found == parsed.value.end() || found->is_null()) return counts;
  engine::JsonReadReport report;
  if (!engine::FromJson(*found, counts, &report)) {
    KeepDamaged(kVisitedTimeKey, backup, text, "'visitedTimes' is not an array of integers");
    return std::nullopt;
  }
  // Single bad entries do not lose the rest: they count as 0 and the good ones are used. The
  // original text is backed up now because the next counted visit overwrites it.
  if (!report.Invalid.empty()) {
    KeepDamaged(kVisitedTimeKey, backup, text, "unusable visit counts read as 0: " + report.Invalid.front());
  }
  return counts;
}

// Adds one visit to the hour of `Time`, while the gap since the last visit is measured with the
// local clock. The very first visit has no stored time and is counted at once.
void Persistence::AddVisitedTime(engine::DateTime Time) {
  if (engine::Prefs::HasKey(kLastActiveTimeKey)) {
    const engine::TimeSpan since = engine::WallClock::LocalNow() - GetLastActiveTime();
    // A skipped visit does not move the stored time. After a visit at 10:00, one at 10:20 is
    // skipped and one at 10:40 counts, being 40 minutes from the first. A clock set back gives a
    // negative gap, which is skipped too.
    if (since.TotalMinutes() < kVisitGapMinutes) return;
  }
  std::vector<int32_t> counts = ReadVisitedTimes().value_or(std::vector<int32_t>(kHoursPerDay, 0));
  // A short array (hand-edited, or from an older form) is filled up rather than indexed past its end.
  if (counts.size() < kHoursPerDay) counts.resize(kHoursPerDay, 0);
  int32_t& hour = counts[static_cast<size_t>(Time.Hour())];
  // Stops at the largest value, since going past it would be signed overflow.
  if (hour < std::numeric_limits<int32_t>::max()) ++hour;
  engine::Json histogram = engine::Json::object();
  histogram[kVisitedTimesField] = engine::ToJson(counts);
  engine::Prefs::SetString(kVisitedTimeKey, engine::Dump(histogram));
  // Starts the next gap, and comes last so that only a counted visit does so.
  SetLastActiveTime();
}

// Returns the index of the largest count. On a tie the earliest hour wins, because only a strictly
// larger count replaces the best: equal counts at 9 and 21 give 9.
int Persistence::GetMostVisitedTime() {
  const std::optional<std::vector<int32_t>> counts = ReadVisitedTimes();
  if (!counts) return kNoHistogramHour;
  // Also covers an empty array, which answers hour 0.
  if (counts->size() < 2) return 0;
  size_t best = 0;
  for (size_t i = 1; i < counts->size(); ++i) {
    if ((*counts)[i] > (*counts)[best]) best = i;
  }
  return static_cast<int>(best);
}

// ---- plain settings -------------------------------------------------------------------------

int Persistence::Vibration() { return engine::Prefs::GetInt(kVibrationKey, 0); }
void Persistence::SetVibration(int value) { engine::Prefs::SetInt(kVibrationKey, value); }
// Sound and music read as 1 until a value is saved, while vibration and language read as 0.
int Persistence::Sounds() { return engine::Prefs::GetInt(kSoundsKey, 1); }
void Persistence::SetSounds(int value) { engine::Prefs::SetInt(kSoundsKey, value); }
int Persistence::BGMusic() { return engine::Prefs::GetInt(kMusicKey, 1); }
void Persistence::SetBGMusic(int value) { engine::Prefs::SetInt(kMusicKey, value); }
int Persistence::Lang() { return engine::Prefs::GetInt(kLangKey, 0); }
void Persistence::SetLang(int value) { engine::Prefs::SetInt(kLangKey, value); }
// Lang() gives 0 both for a saved 0 and for no choice yet; this tells the two apart.
bool Persistence::IsHasSavedLang() { return engine::Prefs::HasKey(kLangKey); }

}  // namespace HBPlugin

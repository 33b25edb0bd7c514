#pragma once
// The framework's preference helpers: encrypted records, date-time texts, the visit-hour
// histogram and the framework's own plain settings. Everything goes through engine::Prefs.
//
// A record is stored under Key + "_cr" as Base64(JSON XOR CryptoKey()); a plain JSON value that
// an older version left under the bare Key is read first and removed by the next save. Writing a
// record flushes the store, unless a FlushScope groups several writes into one flush.
//
// Damaged records: a stored text that cannot be read (bad Base64, text that is not JSON for the
// record, a null where a value belongs) is copied to a numbered backup, Key + "_cr_bad", then
// "_cr_bad-2" and so on (a bad legacy value to Key + "_bad"), and an error naming the key is logged
// before the caller's default is used, so the save that follows cannot destroy any copy. A new
// install identifier moves every "_cr" record to its backup first. See framework/persistence/README.md.
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/json/Json.h"
#include "engine/json/JsonRecord.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/DateTime.h"

namespace HBPlugin {

/// What Persistence reads from its settings file.
struct PersistenceSettings {
  /// The fixed part of the crypto key, appended to the install identifier; exactly 11
  /// characters (ASCII expected). Changing it makes every stored record unreadable.
  std::string KeySuffix;
};

class Persistence {
 public:
  Persistence() = delete;

  /// Preference entries.
  static constexpr const char* kEncryptedSuffix = "_cr";
  static constexpr const char* kDamagedSuffix = "_cr_bad";
  static constexpr const char* kDamagedLegacySuffix = "_bad";
  static constexpr const char* kInstallIdKey = "MB280XGHJ";
  static constexpr const char* kLastActiveTimeKey = "LastActiveTime";
  static constexpr const char* kVisitedTimeKey = "VisitedTime";
  static constexpr const char* kVibrationKey = "VibrOnOff";
  static constexpr const char* kSoundsKey = "SFXOnOff";
  static constexpr const char* kMusicKey = "BGMusicOnOff";
  static constexpr const char* kLangKey = "Lang";

  /// The key suffix used until settings are loaded, and when the settings file is missing or
  /// bad. It equals the value shipped in assets/config/framework/Persistence.json, so a lost
  /// file does not lock the player out of their records.
  static constexpr std::string_view kFallbackKeySuffix = "QvKeep2x9Lr";
  static constexpr size_t kKeySuffixLength = 11;
  /// The settings file, relative to the assets folder.
  static constexpr const char* kSettingsFile = "config/framework/Persistence.json";

  // --- settings
  /// Reads the settings file ({"KeySuffix": "..."}). A missing, unreadable or invalid file is
  /// logged and the fallback is used. True when the file's value is in force.
  static bool LoadSettings(const std::filesystem::path& file);
  /// Installs settings; a suffix that is not exactly 11 characters is logged and replaced by the
  /// fallback. True when the given value is in force.
  static bool Configure(const PersistenceSettings& settings);
  /// The settings in force.
  static const PersistenceSettings& Settings();

  // --- crypto key
  /// The per-install identifier (36 characters, lower-case 8-4-4-4-12), made and stored under
  /// "MB280XGHJ" when absent or empty.
  static std::string InstallId();
  /// Install identifier + key suffix (47 characters), built on each use.
  static std::string CryptoKey();

  // --- records
  /// Reads the record under `Key` (see the top of this file); `defaultValue` when there is none
  /// or it cannot be read. Fields the text lacks keep the record type's defaults.
  template <class T>
  static T GetEncrypted(std::string_view Key, T defaultValue);
  /// Writes `Data` under Key + "_cr", deletes a legacy value under the bare Key and flushes the
  /// store (see Flush), so the record outlives the process without the caller saving the store.
  /// Writes nothing when the serialised or encrypted text is empty. False when nothing was
  /// written or the flush failed (logged; the values stay in memory for a later save).
  template <class T>
  static bool SaveEncrypted(std::string_view Key, const T& Data);

  /// The two halves of the record helpers, for callers that hold JSON text themselves.
  /// Stores `json` encrypted under Key + "_cr" and flushes; false (nothing written) for empty
  /// text, false when the flush failed.
  static bool SaveEncryptedText(std::string_view Key, std::string_view json);

  // --- flushing
  /// Saves the preference store when it holds unsaved changes (the store writes a temporary file
  /// and renames it over the old one). Inside a FlushScope it only notes that a flush is due.
  /// False when the save failed (logged with `what`).
  static bool Flush(std::string_view what = {});
  /// Groups record writes into one flush: while any scope lives, writes are not flushed; when the
  /// outermost one ends, the store is flushed once if anything was written. Use it where several
  /// records must reach storage together (a crash then keeps all of them or none).
  class FlushScope {
   public:
    FlushScope();
    ~FlushScope();
    FlushScope(const FlushScope&) = delete;
    FlushScope& operator=(const FlushScope&) = delete;
  };
  /// The decrypted text under Key + "_cr". Empty when nothing is stored; empty with the damaged
  /// text backed up and an error logged when it cannot be decoded.
  static std::string LoadEncryptedText(std::string_view Key);

  // --- date-time texts
  /// Stores DT under Key as "MM/dd/yyyy HH:mm" (":ss" added with bSaveSeconds); the kind is not
  /// stored.
  static void SaveTimeToPersist(std::string_view Key, engine::DateTime DT, bool bSaveSeconds);
  /// Parses exactly the format chosen by bSaveSeconds. Empty text gives DateTime() silently;
  /// text that does not parse logs "Error parsing Time!" and gives DateTime().
  static engine::DateTime GetTimeFromPersist(std::string_view DateTimeString, bool bSaveSeconds);
  static engine::DateTime GetTimeFromPersistByKey(std::string_view Key, bool bSaveSeconds);

  // --- visits
  /// Stores the current local time under "LastActiveTime" (no seconds).
  static void SetLastActiveTime();
  /// DateTime() when never written.
  static engine::DateTime GetLastActiveTime();
  static bool IsFirstTimePlaying();
  /// Counts one visit in Time's hour unless the last counted visit was under 30 minutes ago;
  /// a counted visit moves "LastActiveTime" to now.
  static void AddVisitedTime(engine::DateTime Time);
  /// The hour (0..23) with the most visits, the earliest on a tie; 11 without a histogram, 0
  /// when it holds fewer than two entries.
  static int GetMostVisitedTime();
  /// The stored histogram's counts; nullopt when there is none (an unreadable one is kept under
  /// "VisitedTime_bad" and logged). An object without the array reads as 24 zeros.
  static std::optional<std::vector<int32_t>> ReadVisitedTimes();

  // --- plain settings owned by the framework
  static int Vibration();
  static void SetVibration(int value);
  static int Sounds();
  static void SetSounds(int value);
  static int BGMusic();
  static void SetBGMusic(int value);
  static int Lang();
  static void SetLang(int value);
  static bool IsHasSavedLang();

  /// Copies an unreadable stored text to a backup slot of `backupKey` (see KeepBackup) and logs an
  /// error naming `key`, the slot and `reason`. Public for the other record readers of the framework.
  static void KeepDamaged(std::string_view key, std::string_view backupKey, std::string_view storedText,
                          std::string_view reason);
  /// Keeps `storedText` in the first free of `backupKey`, `backupKey`-2, ... -20, unless one of
  /// them holds it already; earlier backups are never replaced. The slot used (or already holding
  /// it); empty when the text is empty or every slot is taken.
  static std::string KeepBackup(std::string_view backupKey, std::string_view storedText);
  /// Paths of fields that are null in `json` but hold a value in `written` (the record as read,
  /// written back): values that silently took their defaults.
  static std::vector<std::string> NullsReadAsDefaults(std::string_view json, const engine::Json& written);

 private:
  template <class T>
  static bool ParseRecord(std::string_view Key, std::string_view sourceKey, std::string_view backupKey,
                          std::string_view storedText, std::string_view json, std::string_view hint, T& out);
  static constexpr const char* kWrongKeyHint = " (also what a lost install identifier or a changed key setting gives)";
  static std::string LegacyText(std::string_view Key);
  static bool StoreEncryptedText(std::string_view Key, std::string_view json);
  static void DeleteLegacy(std::string_view Key);
};

// ---- templates ------------------------------------------------------------------------------

template <class T>
bool Persistence::ParseRecord(std::string_view Key, std::string_view sourceKey, std::string_view backupKey,
                              std::string_view storedText, std::string_view json, std::string_view hint, T& out) {
  T value{};
  engine::JsonReadReport report;
  std::string error;
  if (!engine::FromJsonText(json, value, &report, &error)) {
    std::string reason = error.empty() ? "the JSON does not fit the record" : error;
    if (!report.Invalid.empty()) reason += " (" + report.Invalid.front() + ")";
    KeepDamaged(Key, backupKey, storedText,
                "unreadable record in '" + std::string(sourceKey) + "'" + std::string(hint) + ": " + reason);
    return false;
  }
  std::vector<std::string> invalid = report.Invalid;
  for (const std::string& path : NullsReadAsDefaults(json, engine::ToJson(value))) {
    invalid.push_back(path + ": null where a value belongs");
  }
  if (!invalid.empty()) {
    // Read with some fields at their defaults: the next save would drop what they held.
    std::string fields;
    for (const std::string& entry : invalid) fields += (fields.empty() ? "" : "; ") + entry;
    KeepDamaged(Key, backupKey, storedText,
                "record in '" + std::string(sourceKey) + "' has unusable fields kept at defaults: " + fields);
  }
  out = std::move(value);
  return true;
}

template <class T>
T Persistence::GetEncrypted(std::string_view Key, T defaultValue) {
  const std::string legacy = LegacyText(Key);
  if (!legacy.empty()) {
    T value{};
    const std::string backup = std::string(Key) + kDamagedLegacySuffix;
    if (ParseRecord(Key, Key, backup, legacy, legacy, "", value)) return value;
  }
  const std::string json = LoadEncryptedText(Key);
  if (json.empty()) return defaultValue;
  T value{};
  const std::string source = std::string(Key) + kEncryptedSuffix;
  const std::string backup = std::string(Key) + kDamagedSuffix;
  if (!ParseRecord(Key, source, backup, engine::Prefs::GetString(source), json, kWrongKeyHint, value)) {
    return defaultValue;
  }
  return value;
}

template <class T>
bool Persistence::SaveEncrypted(std::string_view Key, const T& Data) {
  if (!StoreEncryptedText(Key, engine::ToJsonText(Data))) return false;
  // Before the flush: a legacy value left on storage would be read before the new record.
  DeleteLegacy(Key);
  return Flush(Key);
}

}  // namespace HBPlugin

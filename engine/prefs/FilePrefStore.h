#pragma once
// The preference store of a real run: one JSON file in the data folder, read once when the store
// is made and written whole by every Save that has a change to write.
//
// File (UTF-8 JSON on one line, keys sorted):
//   {"version":1,"values":{"Lang":{"t":"i","v":1},"Music":{"t":"f","v":0.5},"Name":{"t":"s","v":"Kai"}}}
// "t" is the type: "i" a 32-bit integer, "f" a 32-bit float (a number that reads back as the
// same float, or "NaN", "Infinity", "-Infinity"), "s" a text. Bytes of a text that are not UTF-8
// are saved as U+FFFD (and reported).
//
// Saving never leaves half a file: the text goes to "<file>.tmp-<process id>" in the same folder,
// is flushed to the disk, renamed over the file, and the folder is flushed so the rename lasts. A
// crash at any point leaves the old file or the new one, never a mix. A save larger than the
// store will read back (64 MiB) is refused and the old file kept.
//
// Loading never throws data away silently. A file that cannot be read or parsed is renamed to
// "<file>.bad-<n>" (the first free n from 1) and the store starts empty. A file with only some
// bad entries (or a key named twice) keeps the good ones and a copy is put aside the same way. A
// file that is not valid JSON as a whole (cut short, a bad byte) but still has our layout has
// its readable entries recovered one by one and saved at once; the log names what was lost. Each case is reported
// through the error callback and LoadStatus(). A file that can be neither read nor put aside is
// never overwritten: Save refuses.
//
// Main thread only.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/prefs/PrefStore.h"

namespace engine {

enum class PrefLoadStatus {
  /// No file yet: a first run.
  NoFile,
  Loaded,
  /// Some entries were unusable; the rest loaded, a copy of the file is at SetAsidePath().
  PartlyDamaged,
  /// The file was unusable; it was moved to SetAsidePath() and the store started empty.
  Damaged,
  /// The file was unusable and could not be moved aside; Save will not overwrite it.
  Unreadable,
  /// The file was not valid JSON as a whole (cut short, a bad byte); the entries that still read
  /// were recovered and saved at once, and a copy of the damaged file is at SetAsidePath().
  Salvaged,
};

class FilePrefStore final : public PrefStore {
 public:
  using ErrorCallback = std::function<void(std::string_view message)>;

  static constexpr const char* kFileName = "prefs.json";
  /// The largest file the store reads, and so the largest it writes.
  static constexpr size_t kMaxFileBytes = size_t{64} << 20;
  /// `folder`/prefs.json.
  static std::filesystem::path FileIn(const std::filesystem::path& folder);

  /// Test hook: where the next Save goes wrong. `Crash` writes only `BytesBeforeCrash` bytes of
  /// the temporary file and stops there, leaving it behind as a killed process would; the others
  /// fail the step as an I/O error would (the temporary file is removed).
  struct SaveFault {
    enum class Stage { None, Crash, Write, Sync, Rename };
    Stage At = Stage::None;
    size_t BytesBeforeCrash = 0;
  };

  /// Loads `file` (see the notes above); creates nothing until the first Save.
  explicit FilePrefStore(std::filesystem::path file, ErrorCallback onError = {});

  /// Writes every value (see the notes above); false, with the reason reported, on failure. When
  /// nothing changed since the last successful save the file already holds every value, and
  /// nothing is written (true). A failed save leaves the changes unsaved, so the next one writes.
  bool Save() override;

  const std::filesystem::path& File() const { return file_; }
  PrefLoadStatus LoadStatus() const { return loadStatus_; }
  /// Where a damaged file (or its copy) was put; empty when nothing was.
  const std::filesystem::path& SetAsidePath() const { return setAside_; }
  /// The last problem reported, empty when there was none.
  const std::string& LastError() const { return lastError_; }
  void SetErrorCallback(ErrorCallback onError) { onError_ = std::move(onError); }

  /// Applies to the next Save only.
  void SetSaveFaultForTest(SaveFault fault) { fault_ = fault; }
  /// Lowers the size limit of later saves, so a test need not fill 64 MiB.
  void SetMaxFileBytesForTest(size_t bytes) { maxFileBytes_ = bytes; }
  /// Where a save is when the save hook is called.
  enum class SavePoint { TempWritten, Renamed };
  /// Called during every save: once the temporary file is written and flushed, and once it has
  /// replaced the file; `saveNumber` counts this store's writing saves from 1. The crash drill of the
  /// executable uses it to stop the process at a chosen point.
  void SetSaveHook(std::function<void(int saveNumber, SavePoint point)> hook) { saveHook_ = std::move(hook); }

 private:
  void Load();
  void MoveAside(const std::string& reason);
  void CopyAside(const std::string& reason);
  void Recover(const std::string& reason, PrefMap values, const std::vector<std::string>& lost, bool cutShort);
  std::string Encode();
  std::filesystem::path TempPath() const;
  std::filesystem::path FreeAsidePath() const;
  void Report(std::string message);

  std::filesystem::path file_;
  ErrorCallback onError_;
  PrefLoadStatus loadStatus_ = PrefLoadStatus::NoFile;
  std::filesystem::path setAside_;
  std::string lastError_;
  bool saveRefused_ = false;
  /// The file differs from the values although nothing changed since the load (it had damage
  /// the load left out): the next save writes even without a change.
  bool fileStale_ = false;
  SaveFault fault_;
  size_t maxFileBytes_ = kMaxFileBytes;
  std::function<void(int, SavePoint)> saveHook_;
  int saves_ = 0;
};

}  // namespace engine

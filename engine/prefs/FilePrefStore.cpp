#include "engine/prefs/FilePrefStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <set>
#include <cerrno>
#include <exception>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/json/Json.h"
#include "engine/json/JsonRecord.h"
#include "engine/platform/FileRead.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr int kFormatVersion = 1;
constexpr int kMaxAsideFiles = 1000;
constexpr size_t kMaxBadKeysNamed = 5;

std::string ErrorText(int error) { return std::generic_category().message(error); }

enum class ReadOutcome { Ok, Missing, Failed };

ReadOutcome ReadWholeFile(const fs::path& path, std::string& out, std::string& error) {
  FileReadResult read = ReadRegularFile(path, FilePrefStore::kMaxFileBytes);
  if (read.Status == FileReadStatus::Missing) return ReadOutcome::Missing;
  if (!read.Ok()) {
    error = read.Error;
    return ReadOutcome::Failed;
  }
  out = std::move(read.Bytes);
  return ReadOutcome::Ok;
}

bool WriteAll(int fd, const char* data, size_t size, std::string& error) {
  while (size > 0) {
    const ssize_t count = ::write(fd, data, size);
    if (count < 0) {
      if (errno == EINTR) continue;
      error = ErrorText(errno);
      return false;
    }
    data += count;
    size -= static_cast<size_t>(count);
  }
  return true;
}

// Makes a finished rename durable; without it a power cut can bring the old name back.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool DecodeEntry(const Json& entry, PrefValue& out) {
  if (!entry.is_object()) return false;
  const auto type = entry.find("t");
  const auto value = entry.find("v");
  if (type == entry.end() || value == entry.end() || !type->is_string()) return false;
  const auto& tag = type->get_ref<const std::string&>();
  JsonReadContext quiet;
  if (tag == "i") {
    int32_t number = 0;
    if (!JsonCodec<int32_t>::Read(*value, number, quiet)) return false;
    out = number;
  } else if (tag == "f") {
    float number = 0.0f;
    if (!JsonCodec<float>::Read(*value, number, quiet)) return false;
    out = number;
  } else if (tag == "s") {
    if (!value->is_string()) return false;
    out = value->get<std::string>();
  } else {
    return false;
  }
  return true;
}

// False with `error` set when the document as a whole is not a preference file.
bool Decode(const Json& document, PrefMap& values, std::vector<std::string>& badKeys, std::string& error) {
  if (!document.is_object()) {
    error = "is not a JSON object";
    return false;
  }
  const auto version = document.find("version");
  if (version == document.end() || !version->is_number_integer()) {
    error = "has no format version";
    return false;
  }
  if (version->get<int64_t>() != kFormatVersion) {
    error = "has format version " + Dump(*version) + ", not " + std::to_string(kFormatVersion);
    return false;
  }
  const auto entries = document.find("values");
  if (entries == document.end() || !entries->is_object()) {
    error = "has no \"values\" object";
    return false;
  }
  for (const auto& [key, entry] : entries->items()) {
    PrefValue value;
    if (DecodeEntry(entry, value)) {
      values.Set(key, std::move(value));
    } else {
      badKeys.push_back(key);
    }
  }
  return true;
}

// ---- salvage: reading entry by entry what the JSON parser refuses as a whole

size_t SkipSpace(std::string_view text, size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
  return at;
}

// The end (one past the closing quote) of the JSON string starting at `at`; npos when cut short.
size_t StringEnd(std::string_view text, size_t at) {
  for (size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// The end of the JSON value starting at `at` (brackets balanced, strings skipped); npos when cut
// short. Only finds where the value ends: whether it is valid is for the parser to say.
size_t ValueEnd(std::string_view text, size_t at) {
  size_t depth = 0;
  for (size_t i = at; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      i = StringEnd(text, i);
      if (i == std::string_view::npos) return i;
      --i;
      if (depth == 0) return i + 1;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      if (depth == 0) return i;
      if (--depth == 0) return i + 1;
    } else if (depth == 0 && (c == ',' || c == ' ' || c == '\n' || c == '\r' || c == '\t')) {
      return i;
    }
  }
  return depth == 0 && at < text.size() ? text.size() : std::string_view::npos;
}

struct Salvage {
  PrefMap Values;
  std::vector<std::string> Lost;
  /// The entries stopped before the end of the object: everything after is lost.
  bool CutShort = false;
};

// Reads the entries of our own format's "values" object one by one, so that a file that is cut
// short or holds a bad byte loses only the entries the damage touches. Nothing is recovered from a
// file that does not look like ours.
Salvage SalvageEntries(std::string_view text) {
  Salvage salvage;
  static constexpr std::string_view kValues = "\"values\"";
  const size_t version = text.find("\"version\"");
  const size_t values = text.find(kValues);
  if (version == std::string_view::npos || values == std::string_view::npos || values < version) return salvage;
  size_t at = SkipSpace(text, version + 9);
  if (at >= text.size() || text[at] != ':') return salvage;
  at = SkipSpace(text, at + 1);
  if (text.substr(at, 1) != "1" || (at + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 1])))) {
    return salvage;
  }
  at = SkipSpace(text, values + kValues.size());
  if (at >= text.size() || text[at] != ':') return salvage;
  at = SkipSpace(text, at + 1);
  if (at >= text.size() || text[at] != '{') return salvage;
  at = SkipSpace(text, at + 1);
  size_t entryNumber = 0;
  while (at < text.size() && text[at] != '}') {
    ++entryNumber;
    const size_t keyEnd = text[at] == '"' ? StringEnd(text, at) : std::string_view::npos;
    if (keyEnd == std::string_view::npos) break;
    size_t colon = SkipSpace(text, keyEnd);
    if (colon >= text.size() || text[colon] != ':') break;
    const size_t valueStart = SkipSpace(text, colon + 1);
    const size_t valueEnd = ValueEnd(text, valueStart);
    if (valueEnd == std::string_view::npos) break;
    const ParseResult key = ParseJson(text.substr(at, keyEnd - at));
    const ParseResult value = ParseJson(text.substr(valueStart, valueEnd - valueStart));
    PrefValue decoded;
    if (key.ok && key.value.is_string() && value.ok && DecodeEntry(value.value, decoded)) {
      salvage.Values.Set(key.value.get<std::string>(), std::move(decoded));
    } else if (key.ok && key.value.is_string()) {
      salvage.Lost.push_back(key.value.get<std::string>());
    } else {
      salvage.Lost.push_back("entry " + std::to_string(entryNumber));
    }
    at = SkipSpace(text, valueEnd);
    if (at < text.size() && text[at] == ',') at = SkipSpace(text, at + 1);
  }
  salvage.CutShort = at >= text.size() || text[at] != '}';
  return salvage;
}

// Keys of the "values" object named more than once; the parser keeps only the last of each.
std::vector<std::string> DuplicateKeys(std::string_view text) {
  std::vector<std::string> duplicates;
  const size_t values = text.find("\"values\"");
  if (values == std::string_view::npos) return duplicates;
  size_t at = SkipSpace(text, values + 8);
  if (at >= text.size() || text[at] != ':') return duplicates;
  at = SkipSpace(text, at + 1);
  if (at >= text.size() || text[at] != '{') return duplicates;
  at = SkipSpace(text, at + 1);
  std::set<std::string, std::less<>> seen;
  while (at < text.size() && text[at] == '"') {
    const size_t keyEnd = StringEnd(text, at);
    if (keyEnd == std::string_view::npos) break;
    const size_t colon = SkipSpace(text, keyEnd);
    if (colon >= text.size() || text[colon] != ':') break;
    const size_t valueEnd = ValueEnd(text, SkipSpace(text, colon + 1));
    if (valueEnd == std::string_view::npos) break;
    const ParseResult key = ParseJson(text.substr(at, keyEnd - at));
    if (key.ok && key.value.is_string() && !seen.insert(key.value.get<std::string>()).second) {
      duplicates.push_back(key.value.get<std::string>());
    }
    at = SkipSpace(text, valueEnd);
    if (at < text.size() && text[at] == ',') at = SkipSpace(text, at + 1);
  }
  return duplicates;
}

std::string NameKeys(const std::vector<std::string>& keys) {
  std::string text;
  for (size_t i = 0; i < keys.size() && i < kMaxBadKeysNamed; ++i) {
    if (i > 0) text += ", ";
    text += '"' + keys[i] + '"';
  }
  if (keys.size() > kMaxBadKeysNamed) text += " and " + std::to_string(keys.size() - kMaxBadKeysNamed) + " more";
  return text;
}

}  // namespace

fs::path FilePrefStore::FileIn(const fs::path& folder) { return folder / kFileName; }

FilePrefStore::FilePrefStore(fs::path file, ErrorCallback onError)
    : file_(std::move(file)), onError_(std::move(onError)) {
  Load();
}

void FilePrefStore::Load() {
  // A temporary file left by a crash holds a save that never completed; the real file is older
  // but whole, so the leftover goes (unless a running process is writing it).
  RemoveStaleTemps(file_);

  std::string text;
  std::string error;
  switch (ReadWholeFile(file_, text, error)) {
    case ReadOutcome::Missing: loadStatus_ = PrefLoadStatus::NoFile; return;
    case ReadOutcome::Failed: MoveAside("could not be read (" + error + ")"); return;
    case ReadOutcome::Ok: break;
  }

  const ParseResult parsed = ParseJson(text);
  if (!parsed.ok) {
    const std::string reason = "is not valid JSON (" + parsed.error + ")";
    Salvage salvage = SalvageEntries(text);
    if (salvage.Values.Empty()) {
      MoveAside(reason);
      return;
    }
    Recover(reason, std::move(salvage.Values), salvage.Lost, salvage.CutShort);
    return;
  }
  PrefMap values;
  std::vector<std::string> badKeys;
  if (!Decode(parsed.value, values, badKeys, error)) {
    MoveAside(error);
    return;
  }
  ReplaceValues(std::move(values));
  const std::vector<std::string> duplicates = DuplicateKeys(text);
  if (badKeys.empty() && duplicates.empty()) {
    loadStatus_ = PrefLoadStatus::Loaded;
    return;
  }
  // The values are what the file should hold; the next save writes them even without a change,
  // so the damage is not met again at every start.
  fileStale_ = true;
  std::string reason;
  if (!badKeys.empty()) reason = "has unusable entries " + NameKeys(badKeys) + "; they were dropped";
  if (!duplicates.empty()) {
    reason += (reason.empty() ? "" : "; it ") + std::string("names ") + NameKeys(duplicates) +
              " more than once; the last of each is used";
  }
  CopyAside(reason);
}

void FilePrefStore::Recover(const std::string& reason, PrefMap values, const std::vector<std::string>& lost,
                            bool cutShort) {
  loadStatus_ = PrefLoadStatus::Salvaged;
  const size_t kept = values.Size();
  std::string losses;
  if (!lost.empty()) losses = "lost " + NameKeys(lost);
  if (cutShort) losses += (losses.empty() ? "" : " and ") + std::string("lost whatever followed the last whole entry");
  if (losses.empty()) losses = "lost nothing";
  const std::string what = "preferences: " + file_.string() + " " + reason + "; " + std::to_string(kept) +
                           " entries were recovered, " + losses;
  const fs::path aside = FreeAsidePath();
  std::error_code error;
  if (!aside.empty()) fs::copy_file(file_, aside, error);
  if (aside.empty() || error) {
    // Without a copy the damaged file is the only full record: keep it and never overwrite it.
    saveRefused_ = true;
    ReplaceValues(std::move(values));
    Report(what + "; the file could not be copied aside (" +
           (aside.empty() ? std::string("no free name") : error.message()) + ") and will not be overwritten");
    return;
  }
  setAside_ = aside;
  SyncFolder(file_.parent_path());
  ReplaceValues(std::move(values));
  Report(what + "; the damaged file is copied to " + aside.string());
  // The recovered entries are written at once, so the next start does not meet the damage again
  // (and by the next save that works, when this one fails).
  fileStale_ = true;
  Save();
}

void FilePrefStore::MoveAside(const std::string& reason) {
  const fs::path aside = FreeAsidePath();
  std::error_code error;
  if (!aside.empty()) fs::rename(file_, aside, error);
  if (aside.empty() || error) {
    loadStatus_ = PrefLoadStatus::Unreadable;
    saveRefused_ = true;
    Report("preferences: " + file_.string() + " " + reason + " and could not be moved aside (" +
           (aside.empty() ? std::string("no free name") : error.message()) +
           "); starting empty, and it will not be overwritten");
    return;
  }
  loadStatus_ = PrefLoadStatus::Damaged;
  setAside_ = aside;
  SyncFolder(file_.parent_path());
  Report("preferences: " + file_.string() + " " + reason + "; moved to " + aside.string() + ", starting empty");
}

void FilePrefStore::CopyAside(const std::string& reason) {
  loadStatus_ = PrefLoadStatus::PartlyDamaged;
  const fs::path aside = FreeAsidePath();
  std::error_code error;
  if (!aside.empty()) fs::copy_file(file_, aside, error);
  // What is lost here was unusable anyway, so a failed copy does not stop later saves.
  if (aside.empty() || error) {
    Report("preferences: " + file_.string() + " " + reason + "; the file could not be copied (" +
           (aside.empty() ? std::string("no free name") : error.message()) + ")");
    return;
  }
  setAside_ = aside;
  Report("preferences: " + file_.string() + " " + reason + "; the file is copied to " + aside.string());
}

std::string FilePrefStore::Encode() {
  Json values = Json::object();
  for (const auto& [key, value] : Values()) {
    Json entry = Json::object();
    switch (static_cast<PrefType>(value.index())) {
      case PrefType::Int:
        entry["t"] = "i";
        entry["v"] = std::get<int32_t>(value);
        break;
      case PrefType::Float:
        entry["t"] = "f";
        entry["v"] = JsonFromFloat(std::get<float>(value));
        break;
      case PrefType::String:
        entry["t"] = "s";
        entry["v"] = std::get<std::string>(value);
        break;
    }
    values[key] = std::move(entry);
  }
  Json document = Json::object();
  document["version"] = kFormatVersion;
  document["values"] = std::move(values);
  // Dumped strictly first so that text which is not UTF-8 is noticed and reported, not just
  // replaced without a word.
  try {
    return document.dump(-1, ' ', false, Json::error_handler_t::strict);
  } catch (const std::exception& e) {
    Report(std::string("preferences: a key or text is not UTF-8; saved with U+FFFD in place of the bad bytes (") +
           e.what() + ")");
  }
  return Dump(document);
}

bool FilePrefStore::Save() {
  if (saveRefused_) {
    Report("preferences: not saved, " + file_.string() + " could not be moved aside at load and is kept as it is");
    return false;
  }
  // The file already holds every value: writing it again would change nothing on disk. A test
  // fault waits for the save that really writes.
  if (!HasUnsavedChanges() && !fileStale_) return true;
  const SaveFault fault = std::exchange(fault_, SaveFault{});
  std::string text = Encode();
  text += '\n';
  if (text.size() > maxFileBytes_) {
    // The next start would refuse to read it and set the whole profile aside: keep the old file.
    Report("preferences: not saved, the values take " + std::to_string(text.size()) + " bytes, more than the " +
           std::to_string(maxFileBytes_) + " a preference file may hold; " + file_.string() + " is kept as it was");
    return false;
  }

  const fs::path folder = file_.parent_path();
  std::error_code folderError;
  if (!folder.empty()) fs::create_directories(folder, folderError);

  const fs::path temp = TempPath();
  const auto fail = [&](const std::string& step, const std::string& why, bool removeTemp) {
    if (removeTemp) ::unlink(temp.c_str());
    Report("preferences: saving " + file_.string() + " failed at " + step + " (" + why + ")");
    return false;
  };

  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("creating " + temp.string(), ErrorText(errno), false);

  std::string error;
  if (fault.At == SaveFault::Stage::Crash) {
    WriteAll(fd, text.data(), std::min(fault.BytesBeforeCrash, text.size()), error);
    ::close(fd);
    return fail("writing", "simulated crash", false);
  }
  if (fault.At == SaveFault::Stage::Write) {
    ::close(fd);
    return fail("writing", "injected fault", true);
  }
  if (!WriteAll(fd, text.data(), text.size(), error)) {
    ::close(fd);
    return fail("writing", error, true);
  }
  if (fault.At == SaveFault::Stage::Sync) {
    ::close(fd);
    return fail("flushing", "injected fault", true);
  }
  if (::fsync(fd) != 0) {
    const int syncError = errno;
    ::close(fd);
    return fail("flushing", ErrorText(syncError), true);
  }
  if (::close(fd) != 0) return fail("closing", ErrorText(errno), true);
  ++saves_;
  if (saveHook_) saveHook_(saves_, SavePoint::TempWritten);
  if (fault.At == SaveFault::Stage::Rename) return fail("renaming", "injected fault", true);
  if (::rename(temp.c_str(), file_.c_str()) != 0) return fail("renaming", ErrorText(errno), true);

  SyncFolder(folder);
  MarkSaved();
  fileStale_ = false;
  if (saveHook_) saveHook_(saves_, SavePoint::Renamed);
  return true;
}

fs::path FilePrefStore::TempPath() const { return TempPathFor(file_); }

fs::path FilePrefStore::FreeAsidePath() const {
  for (int n = 1; n <= kMaxAsideFiles; ++n) {
    fs::path candidate = file_;
    candidate += ".bad-" + std::to_string(n);
    std::error_code error;
    if (!fs::exists(fs::symlink_status(candidate, error))) {
      if (!error || error == std::errc::no_such_file_or_directory) return candidate;
    }
  }
  return {};
}

void FilePrefStore::Report(std::string message) {
  lastError_ = std::move(message);
  if (onError_) onError_(lastError_);
}

}  // namespace engine

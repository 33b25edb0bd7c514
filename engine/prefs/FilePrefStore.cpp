#include "engine/prefs/FilePrefStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/json/Json.h"
#include "engine/json/JsonRecord.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr int kFormatVersion = 1;
// Far above any real preference file; a bigger one is not ours and is not read into memory.
constexpr off_t kMaxFileBytes = off_t{64} << 20;
constexpr int kMaxAsideFiles = 1000;
constexpr size_t kMaxBadKeysNamed = 5;

std::string ErrorText(int error) { return std::generic_category().message(error); }

enum class ReadOutcome { Ok, Missing, Failed };

ReadOutcome ReadWholeFile(const fs::path& path, std::string& out, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadOutcome::Missing;
    error = ErrorText(errno);
    return ReadOutcome::Failed;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "not a regular file";
    ::close(fd);
    return ReadOutcome::Failed;
  }
  if (info.st_size > kMaxFileBytes) {
    error = "larger than any preference file";
    ::close(fd);
    return ReadOutcome::Failed;
  }
  out.clear();
  char buffer[16384];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      error = ErrorText(errno);
      ::close(fd);
      return ReadOutcome::Failed;
    }
    out.append(buffer, static_cast<size_t>(count));
    if (out.size() > static_cast<size_t>(kMaxFileBytes)) {
      error = "larger than any preference file";
      ::close(fd);
      return ReadOutcome::Failed;
    }
  }
  ::close(fd);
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
  // but whole, so the leftover goes.
  std::error_code ignored;
  fs::remove(TempPath(), ignored);

  std::string text;
  std::string error;
  switch (ReadWholeFile(file_, text, error)) {
    case ReadOutcome::Missing: loadStatus_ = PrefLoadStatus::NoFile; return;
    case ReadOutcome::Failed: MoveAside("could not be read (" + error + ")"); return;
    case ReadOutcome::Ok: break;
  }

  const ParseResult parsed = ParseJson(text);
  if (!parsed.ok) {
    MoveAside("is not valid JSON (" + parsed.error + ")");
    return;
  }
  PrefMap values;
  std::vector<std::string> badKeys;
  if (!Decode(parsed.value, values, badKeys, error)) {
    MoveAside(error);
    return;
  }
  ReplaceValues(std::move(values));
  if (badKeys.empty()) {
    loadStatus_ = PrefLoadStatus::Loaded;
    return;
  }
  CopyAside("has unusable entries " + NameKeys(badKeys));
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
  // The entries lost here were unusable anyway, so a failed copy does not stop later saves.
  if (aside.empty() || error) {
    Report("preferences: " + file_.string() + " " + reason + "; they were dropped and the file could not be copied (" +
           (aside.empty() ? std::string("no free name") : error.message()) + ")");
    return;
  }
  setAside_ = aside;
  Report("preferences: " + file_.string() + " " + reason + "; they were dropped, the file is copied to " +
         aside.string());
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
  const SaveFault fault = std::exchange(fault_, SaveFault{});
  std::string text = Encode();
  text += '\n';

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
  if (fault.At == SaveFault::Stage::Rename) return fail("renaming", "injected fault", true);
  if (::rename(temp.c_str(), file_.c_str()) != 0) return fail("renaming", ErrorText(errno), true);

  SyncFolder(folder);
  MarkSaved();
  return true;
}

fs::path FilePrefStore::TempPath() const {
  fs::path temp = file_;
  temp += ".tmp";
  return temp;
}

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

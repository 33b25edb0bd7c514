/*
 * Keeps a schedule of local notifications in memory and in one JSON file, and delivers what has
 * fallen due from a system that runs in the current world's frame. The state of the desktop
 * service sits in a shared block, which its public calls load on first use, change and mark dirty;
 * the frame then delivers due entries and writes the file if anything changed. The block outlives
 * the service for as long as someone holds it, so the frame system and the delivery loop can
 * notice that the service is gone. The fake at the end has neither file nor clock and records its
 * calls for tests.
 */
#include "engine/platform/Notifications.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/json/JsonRecord.h"
#include "engine/platform/FileRead.h"
#include "engine/platform/Platform.h"
#include "engine/time/Clock.h"

namespace engine {

// The kind is forced to Local before converting, so an Unspecified time is read as local too. With
// a wall clock two hours ahead of UTC, 10:00 Local or Unspecified becomes 08:00 UTC.
DateTime NotificationDeliveryUtc(const DateTime& deliveryTime) {
  if (deliveryTime.Kind() == DateTimeKind::Utc) return deliveryTime;
  return deliveryTime.WithKind(DateTimeKind::Local).ToUniversalTime(WallClock::LocalOffset());
}

namespace {

// Compared for equality on load: a file with another number is set aside, not converted, so
// raising this gives up the schedules already saved unless the load learns to read them.
constexpr int kScheduleVersion = 1;
// Far beyond any schedule this program writes; a larger file is not ours and is not read.
constexpr std::size_t kMaxScheduleBytes = std::size_t{4} << 20;
// Bounds the search for a free ".bad-<n>" name; once that many copies exist, a damaged file is no
// longer moved.
constexpr int kMaxAsideFiles = 1000;

// The saved form of the schedule. The maps are flattened to lists because each notification
// carries its own id, and loading builds the maps again from those ids.
struct ScheduleFile {
  int version = kScheduleVersion;
  std::vector<NotificationChannel> channels;
  std::vector<LocalNotification> scheduled;
  std::vector<LocalNotification> displayed;

  template <class V>
  void Fields(V& v) {
    // These strings are the keys in the file, and the same function serves writing and reading, so
    // renaming one loses that part of the existing schedules.
    v("version", version);
    v("channels", channels);
    v("scheduled", scheduled);
    v("displayed", displayed);
  }
};

std::string ErrorText(int error) { return std::generic_category().message(error); }

// Temporary file, flush, rename, flush the folder: the same discipline as the preference file,
// so a crash leaves either schedule whole.
bool WriteAtomically(const std::filesystem::path& file, const std::string& text, std::string& error) {
  // A bare file name has an empty parent; it needs no folder created, and "." stands in for it
  // when the folder is flushed below. A failure to create the folder is not reported here because
  // opening the temporary file then fails with the reason.
  const std::filesystem::path folder = file.parent_path();
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  const std::filesystem::path temp = TempPathFor(file);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "creating " + temp.string() + ": " + ErrorText(errno);
    return false;
  }
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    // A write may take fewer bytes than asked: if 4 of 10 go out, the pointer moves by 4 and the
    // loop continues with 6. An interrupted call wrote nothing and is repeated.
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      error = "writing " + temp.string() + ": " + ErrorText(errno);
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  // The data must be on the disk before the rename; otherwise a crash could leave the new name
  // pointing at incomplete contents.
  if (::fsync(fd) != 0) {
    error = "flushing " + temp.string() + ": " + ErrorText(errno);
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  // If closing reports an error the rename is not attempted, so the previous schedule stays in
  // place.
  if (::close(fd) != 0 || ::rename(temp.c_str(), file.c_str()) != 0) {
    error = "renaming " + temp.string() + ": " + ErrorText(errno);
    ::unlink(temp.c_str());
    return false;
  }
  // Flushing the folder makes the rename itself durable. Its result doesn't matter to the caller,
  // since the new file is already in place by now.
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- desktop

struct DesktopNotifications::Shared {
  // Back pointer to the service, cleared by its destructor; code that holds this block checks it
  // before calling the service.
  DesktopNotifications* Owner = nullptr;
  // Set at the start of the one load attempt, whatever its outcome.
  bool Loaded = false;
  // Empty means memory only: nothing is read or written.
  std::filesystem::path File;
  std::vector<NotificationChannel> Channels;
  std::map<int, LocalNotification> Pending;
  std::map<int, LocalNotification> Displayed;
  // Memory differs from the file; cleared by a successful write, or by a flush when there is no
  // file.
  bool Dirty = false;
  // Watches the token owned by the frame system's function. AttachedWorld and SystemId may be used
  // only while it has not expired, because the world may go away before the service does.
  std::weak_ptr<int> Attachment;
  World* AttachedWorld = nullptr;
  int SystemId = 0;
};

// Neither reads the file nor asks for the data folder. Platform::Notifications constructs this
// service while holding the lock that Platform::DataFolder also takes, so a look-up here would
// deadlock.
DesktopNotifications::DesktopNotifications(std::filesystem::path folder)
    : folder_(std::move(folder)), shared_(std::make_shared<Shared>()) {
  shared_->Owner = this;
}

DesktopNotifications::~DesktopNotifications() {
  // This may run while the process ends: no log, no platform look-up, only the write.
  if (shared_->Dirty && !shared_->File.empty()) {
    std::string error;
    ScheduleFile file;
    file.channels = shared_->Channels;
    for (const auto& [id, n] : shared_->Pending) file.scheduled.push_back(n);
    for (const auto& [id, n] : shared_->Displayed) file.displayed.push_back(n);
    WriteAtomically(shared_->File, ToJsonText(file) + "\n", error);
  }
  // Cleared before the system is removed, so a frame function that still holds the block finds no
  // owner and returns.
  shared_->Owner = nullptr;
  if (!shared_->Attachment.expired() && shared_->AttachedWorld != nullptr) {
    shared_->AttachedWorld->RemoveSystem(shared_->SystemId);
  }
}

const std::filesystem::path& DesktopNotifications::File() const {
  EnsureLoaded();
  return shared_->File;
}

// Runs at the start of the public calls, and is const so that queries can trigger it too; what
// changes is behind shared_. The folder is settled here once: if it is empty now, this service
// stays in memory even if a data folder is set later.
void DesktopNotifications::EnsureLoaded() const {
  if (shared_->Loaded) return;
  shared_->Loaded = true;
  // From the first use on, the frame delivers what falls due (also what did while closed).
  Attach();
  const std::filesystem::path folder = folder_.empty() ? Platform::DataFolder() : folder_;
  if (folder.empty()) return;
  shared_->File = folder / kFileName;

  RemoveStaleTemps(shared_->File);  // writes that never finished; the file itself is whole
  const FileReadResult read = ReadRegularFile(shared_->File, kMaxScheduleBytes);
  if (read.Status == FileReadStatus::Missing) return;

  // Moves a damaged file out of the way and warns. The maps stay empty, and no new file is written
  // until something changes.
  const auto setAside = [this](const std::string& why) {
    // Numbered, so a second damage never overwrites the copy of the first.
    std::filesystem::path aside;
    for (int n = 1; n <= kMaxAsideFiles && aside.empty(); ++n) {
      std::filesystem::path candidate = shared_->File;
      candidate += ".bad-" + std::to_string(n);
      std::error_code statError;
      // Looks at the entry itself without following links, so a link to a missing target also
      // counts as a taken name.
      if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, statError))) aside = candidate;
    }
    std::error_code renameError;
    if (aside.empty()) {
      renameError = std::make_error_code(std::errc::file_exists);
    } else {
      std::filesystem::rename(shared_->File, aside, renameError);
    }
    Log::Warning(
        "notifications: " + shared_->File.string() + " " + why + "; " +
        (renameError ? "it could not be moved aside (" + renameError.message() + ")" : "moved to " + aside.string()) +
        ", starting with no schedule");
  };
  if (!read.Ok()) {
    setAside(read.Status == FileReadStatus::TooLarge ? "is far too large to be a schedule" : read.Error);
    return;
  }
  const ParseResult parsed = ParseJson(read.Bytes);
  if (!parsed.ok || !parsed.value.is_object()) {
    setAside(parsed.ok ? "is not a JSON object" : "is not valid JSON (" + parsed.error + ")");
    return;
  }
  ScheduleFile file;
  JsonReadReport report;
  FromJson(parsed.value, file, &report);
  if (file.version != kScheduleVersion) {
    setAside("has format version " + std::to_string(file.version));
    return;
  }
  shared_->Channels = std::move(file.channels);
  size_t dropped = 0;
  // A pending entry without an id could not be cancelled or replaced, so it is dropped. If two
  // entries share an id, the later one wins.
  for (LocalNotification& n : file.scheduled) {
    if (!n.Id) {
      ++dropped;
      continue;
    }
    const int id = *n.Id;
    shared_->Pending[id] = std::move(n);
  }
  for (LocalNotification& n : file.displayed) {
    if (n.Id) shared_->Displayed[*n.Id] = std::move(n);
  }
  if (!report.Invalid.empty() || dropped > 0) {
    Log::Warning("notifications: " + shared_->File.string() + " has unusable entries (" +
                 (report.Invalid.empty() ? std::to_string(dropped) + " without an id" : report.Invalid.front()) +
                 "); they were dropped");
    // The next flush rewrites the file without the dropped entries, so the warning does not return
    // at the next start.
    shared_->Dirty = true;
  }
}

// Does nothing while the earlier system is still alive, or when there is no world yet; later
// changes call it again, which also covers a world that was replaced.
void DesktopNotifications::Attach() const {
  if (!shared_->Attachment.expired()) return;
  World* world = World::CurrentOrNull();
  if (world == nullptr) return;
  auto token = std::make_shared<int>(0);
  std::weak_ptr<Shared> weak = shared_;
  shared_->Attachment = token;
  shared_->AttachedWorld = world;
  // The function owns the token but holds the block weakly: the token expires when the world lets
  // go of the function, and the world does not keep the state of an ended service alive.
  shared_->SystemId = world->AddSystem(FramePhase::Assets, [weak, token] {
    const auto shared = weak.lock();
    if (!shared || shared->Owner == nullptr) return;
    shared->Owner->DeliverDue();
    // A handler run by DeliverDue may have destroyed the service, hence the second check.
    if (shared->Owner != nullptr) shared->Owner->Flush();
  });
}

void DesktopNotifications::Changed() {
  shared_->Dirty = true;
  Attach();
}

void DesktopNotifications::RegisterChannel(const NotificationChannel& channel) {
  EnsureLoaded();
  for (NotificationChannel& known : shared_->Channels) {
    if (known.Id == channel.Id) {
      // Registering an identical channel again causes no write, so a program may do it at each
      // start.
      if (known == channel) return;
      known = channel;
      Changed();
      return;
    }
  }
  shared_->Channels.push_back(channel);
  Changed();
}

int DesktopNotifications::Schedule(const LocalNotification& notification) {
  EnsureLoaded();
  LocalNotification stored = notification;
  // Takes the lowest number free in both maps: with 1 and 2 pending and 3 displayed, the new one
  // gets 4. Skipping displayed ids keeps a later delivery from overwriting one still shown.
  if (!stored.Id) {
    int id = 1;
    while (shared_->Pending.contains(id) || shared_->Displayed.contains(id)) ++id;
    stored.Id = id;
  }
  // Without a time it becomes due now, so the next delivery pass picks it up.
  stored.DeliveryTime = stored.DeliveryTime ? NotificationDeliveryUtc(*stored.DeliveryTime) : WallClock::UtcNow();
  const int id = *stored.Id;
  shared_->Pending[id] = std::move(stored);
  Changed();
  return id;
}

void DesktopNotifications::Cancel(int id) {
  EnsureLoaded();
  // Attaches even if the id turns out to be unknown, since the first load may have happened before
  // there was a world.
  Attach();
  if (shared_->Pending.erase(id) > 0) Changed();
}

void DesktopNotifications::Dismiss(int id) {
  EnsureLoaded();
  Attach();
  if (shared_->Displayed.erase(id) > 0) Changed();
}

void DesktopNotifications::CancelAllScheduled() {
  EnsureLoaded();
  Attach();
  if (shared_->Pending.empty()) return;
  shared_->Pending.clear();
  Changed();
}

void DesktopNotifications::DismissAllDisplayed() {
  EnsureLoaded();
  Attach();
  if (shared_->Displayed.empty()) return;
  shared_->Displayed.clear();
  Changed();
}

std::vector<LocalNotification> DesktopNotifications::Scheduled() const {
  EnsureLoaded();
  std::vector<LocalNotification> list;
  for (const auto& [id, n] : shared_->Pending) list.push_back(n);
  return list;
}

std::vector<LocalNotification> DesktopNotifications::Displayed() const {
  EnsureLoaded();
  std::vector<LocalNotification> list;
  for (const auto& [id, n] : shared_->Displayed) list.push_back(n);
  return list;
}

std::vector<NotificationChannel> DesktopNotifications::Channels() const {
  EnsureLoaded();
  return shared_->Channels;
}

// Works in two passes: the first moves due entries between the maps and collects copies, the
// second logs and raises them. Handlers may therefore schedule or cancel freely, as no map is
// being iterated. A copy already collected is still raised if an earlier handler dismisses it.
void DesktopNotifications::DeliverDue() {
  EnsureLoaded();
  const DateTime now = WallClock::UtcNow();
  std::vector<LocalNotification> delivered;
  for (auto it = shared_->Pending.begin(); it != shared_->Pending.end();) {
    LocalNotification& n = it->second;
    if (n.DeliveryTime && *n.DeliveryTime > now) {
      ++it;
      continue;
    }
    delivered.push_back(n);
    // Copied before the time is advanced, so the displayed entry keeps the time of the occurrence
    // that was due.
    shared_->Displayed[it->first] = n;
    const bool repeats = n.RepeatInterval && n.RepeatInterval->Ticks() > 0 && n.DeliveryTime;
    if (repeats) {
      // Only the latest missed occurrence is shown; the next one is the first still ahead.
      const int64_t interval = n.RepeatInterval->Ticks();
      const int64_t late = (now - *n.DeliveryTime).Ticks();
      // Whole intervals missed, plus one. Due at tick 100 with interval 10 and now 125: late is
      // 25, steps is 3, and the next time is 130. The check below keeps the product from
      // overflowing.
      const int64_t steps = late / interval + 1;
      n.DeliveryTime = n.DeliveryTime->AddTicks(steps > INT64_MAX / interval ? INT64_MAX : steps * interval);
      if (*n.DeliveryTime > now) {
        ++it;
        continue;
      }
    }
    // One-shot entries end here, as does a repeating one whose advanced time is still not ahead of
    // now.
    it = shared_->Pending.erase(it);
  }
  if (delivered.empty()) return;
  // Marked before any handler runs, so the destructor saves the deliveries if a handler ends the
  // service.
  shared_->Dirty = true;
  // Keeps the block readable after a handler has destroyed this object; the owner checks then
  // leave without touching any member.
  const std::shared_ptr<Shared> keep = shared_;
  for (const LocalNotification& n : delivered) {
    Log::Info("Notification " + std::to_string(n.Id.value_or(0)) + ": " + n.Title + " | " + n.Body);
    if (keep->Owner == nullptr) return;
    NotificationReceived.Raise(n);
    if (keep->Owner == nullptr) return;
  }
}

// Cheap to call each frame: without changes it returns true at once. With no file the change mark
// is simply cleared.
bool DesktopNotifications::Flush() {
  EnsureLoaded();
  if (!shared_->Dirty || shared_->File.empty()) {
    shared_->Dirty = false;
    return true;
  }
  ScheduleFile file;
  file.channels = shared_->Channels;
  for (const auto& [id, n] : shared_->Pending) file.scheduled.push_back(n);
  for (const auto& [id, n] : shared_->Displayed) file.displayed.push_back(n);
  std::string error;
  if (!WriteAtomically(shared_->File, ToJsonText(file) + "\n", error)) {
    // Kept dirty: the next frame tries again.
    Log::Warning("notifications: saving the schedule failed at " + error);
    return false;
  }
  shared_->Dirty = false;
  return true;
}

// ---------------------------------------------------------------- fake

void FakeNotifications::RegisterChannel(const NotificationChannel& channel) { channels_.push_back(channel); }

// Chosen ids only count upwards and skip pending ones: if a test scheduled id 1 itself, the next
// notification without an id gets 2. The call is recorded after the id is filled in.
int FakeNotifications::Schedule(const LocalNotification& notification) {
  LocalNotification stored = notification;
  if (!stored.Id) {
    while (pending_.contains(nextId_)) ++nextId_;
    stored.Id = nextId_++;
  }
  scheduleCalls_.push_back(stored);
  const int id = *stored.Id;
  pending_[id] = std::move(stored);
  return id;
}

void FakeNotifications::Cancel(int id) {
  cancelled_.push_back(id);
  pending_.erase(id);
}

void FakeNotifications::Dismiss(int id) {
  dismissed_.push_back(id);
  displayed_.erase(id);
}

// Counted separately; the ids removed this way do not appear among the cancelled ones.
void FakeNotifications::CancelAllScheduled() {
  ++cancelAll_;
  pending_.clear();
}

void FakeNotifications::DismissAllDisplayed() {
  ++dismissAll_;
  displayed_.clear();
}

std::vector<LocalNotification> FakeNotifications::Scheduled() const {
  std::vector<LocalNotification> list;
  for (const auto& [id, n] : pending_) list.push_back(n);
  return list;
}

// Points into the map, so the result is valid until that entry is cancelled, delivered or cleared.
const LocalNotification* FakeNotifications::Find(int id) const {
  const auto it = pending_.find(id);
  return it == pending_.end() ? nullptr : &it->second;
}

// Ignores the delivery time and does not reschedule a repeating notification. The entry leaves the
// pending map before the event is raised, so a handler may schedule the same id again, and the
// local copy stays valid whatever the handler does.
bool FakeNotifications::Deliver(int id) {
  const auto it = pending_.find(id);
  if (it == pending_.end()) return false;
  LocalNotification n = std::move(it->second);
  pending_.erase(it);
  displayed_[id] = n;
  NotificationReceived.Raise(n);
  return true;
}

// Forgets the recorded calls only: channels, pending and displayed notifications and the id
// counter stay as they are.
void FakeNotifications::ClearCalls() {
  scheduleCalls_.clear();
  cancelled_.clear();
  dismissed_.clear();
  cancelAll_ = 0;
  dismissAll_ = 0;
}

}  // namespace engine

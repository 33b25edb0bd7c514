// Runs the real `quorvel` executable and kills it with SIGKILL at many points of a new player's
// first start and of a returning player's later saves, then checks what the kill left on disk:
// the preference file loads whole, every record decodes, and every part the stored mech equips is
// in the stored inventory. A fixed set of kill points (at each store save, before and after its
// rename) makes failures repeatable; a seeded set of kills at random moments covers the rest.
//
//   qv_crash_drill crashes <quorvel> <assets folder> <work folder> [seed]
//   qv_crash_drill instances <quorvel> <assets folder> <work folder>
//
// Prints "crash drill: <kills> kills tried, <bad> inconsistent states" and fails unless bad is 0.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/json/Json.h"
#include "engine/platform/FileRead.h"
#include "engine/prefs/FilePrefStore.h"
#include "engine/prefs/Prefs.h"
#include "framework/persistence/Persistence.h"
#include "game/core/profile/Inventory.h"
#include "game/core/profile/User.h"

namespace {

namespace fs = std::filesystem;

struct Setup {
  std::string Quorvel;
  fs::path Assets;
  fs::path Work;
  /// A tap on the terms panel's accept button, so that a new player's run goes on past it
  /// (one more save) into the request for the first battle.
  fs::path Script;
};

struct Run {
  pid_t Pid = -1;
  fs::path Output;
};

/// Starts quorvel on `data` with the drill's variable set to `killAt` (none when empty); its
/// output goes to a file in the work folder.
Run Start(const Setup& setup, const fs::path& data, const std::string& killAt, double seconds, const char* tag) {
  Run run;
  run.Output = setup.Work / (std::string(tag) + ".log");
  run.Pid = ::fork();
  if (run.Pid == 0) {
    const int out = ::open(run.Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    if (killAt.empty()) {
      ::unsetenv("QUORVEL_KILL_AT_SAVE");
    } else {
      ::setenv("QUORVEL_KILL_AT_SAVE", killAt.c_str(), 1);
    }
    const std::string secondsText = std::to_string(seconds);
    const std::string assets = setup.Assets.string();
    const std::string folder = data.string();
    const std::string script = setup.Script.string();
    ::execl(setup.Quorvel.c_str(), setup.Quorvel.c_str(), "--headless", "--seconds", secondsText.c_str(), "--seed",
            "7", "--assets", assets.c_str(), "--data-dir", folder.c_str(), "--script", script.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return run;
}

/// The exit status as a shell gives it (128 + signal for a kill).
int Wait(const Run& run) {
  int status = 0;
  while (::waitpid(run.Pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TextOf(const fs::path& file) {
  const engine::FileReadResult read = engine::ReadRegularFile(file, std::size_t{16} << 20);
  return read.Ok() ? read.Bytes : std::string();
}

/// What is wrong with the data folder as a kill left it; empty when it is consistent.
std::string Inspect(const Setup& setup, const fs::path& data) {
  const fs::path file = engine::FilePrefStore::FileIn(data);
  std::string problems;
  std::vector<std::string> messages;
  auto store = std::make_shared<engine::FilePrefStore>(
      file, [&](std::string_view message) { messages.emplace_back(message); });
  const engine::PrefLoadStatus status = store->LoadStatus();
  if (status != engine::PrefLoadStatus::Loaded && status != engine::PrefLoadStatus::NoFile) {
    problems += "the store did not load whole (" + (messages.empty() ? std::string("?") : messages.front()) + "); ";
  }
  engine::ScopedPrefs scoped(store);
  HBPlugin::Persistence::LoadSettings(setup.Assets / HBPlugin::Persistence::kSettingsFile);

  const std::string suffix = HBPlugin::Persistence::kEncryptedSuffix;
  bool anyRecord = false;
  for (const std::string& key : store->Keys()) {
    if (key.find("_bad") != std::string::npos) problems += "a damaged record was kept aside (" + key + "); ";
    if (key.size() <= suffix.size() || key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    anyRecord = true;
  }
  if (anyRecord && !store->HasKey(HBPlugin::Persistence::kInstallIdKey)) {
    problems += "records without the install identifier; ";
    return problems;
  }
  for (const std::string& key : store->Keys()) {
    if (key.size() <= suffix.size() || key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    const std::string record = key.substr(0, key.size() - suffix.size());
    const std::string json = HBPlugin::Persistence::LoadEncryptedText(record);
    if (json.empty() || !engine::ParseJson(json).ok) problems += "record '" + record + "' does not decode; ";
  }

  const std::optional<QV::FUser> user = QV::User::LoadFUser();
  if (user && user->MyMech) {
    const std::unique_ptr<QV::Inventory> inventory = QV::Inventory::Load();
    const Davud::FMech& mech = *user->MyMech;
    for (const Davud::FMech::Place* place : {&mech.Base, &mech.Cockpit, &mech.Backpack, &mech.LGun, &mech.TGun,
                                             &mech.RGun}) {
      if (!*place || (*place)->IsEmpty()) continue;
      if (!inventory || !inventory->HasPart(&**place)) {
        problems += "the mech equips " + (*place)->UID + ", which the inventory does not hold; ";
      }
    }
  }
  return problems;
}

struct Tally {
  int Kills = 0;
  int Bad = 0;
};

/// One kill and its checks: the folder as the kill left it, and again after a normal restart,
/// whose log must not name an unowned part.
void Drill(const Setup& setup, Tally& tally, const std::string& name, const fs::path& data,
           const std::function<int(const fs::path&)>& kill) {
  const int code = kill(data);
  if (code != 128 + SIGKILL) {
    // The run ended before the kill point: nothing to count.
    return;
  }
  ++tally.Kills;
  std::string problems = Inspect(setup, data);
  const Run restart = Start(setup, data, "", 0.2, "restart");
  const int restartCode = Wait(restart);
  const std::string log = TextOf(restart.Output);
  if (restartCode != 0) problems += "the restart exited with " + std::to_string(restartCode) + "; ";
  if (log.find("User don't have part!") != std::string::npos) problems += "the restart found an unowned part; ";
  problems += Inspect(setup, data);
  for (const auto& entry : fs::directory_iterator(data)) {
    if (entry.path().filename().string().find(".tmp") != std::string::npos) {
      problems += "a temporary file outlived the restart (" + entry.path().filename().string() + "); ";
    }
  }
  if (!problems.empty()) {
    ++tally.Bad;
    std::cout << "  " << name << ": " << problems << "\n";
  }
}

fs::path FreshFolder(const Setup& setup, const std::string& name) {
  const fs::path data = setup.Work / name;
  fs::remove_all(data);
  fs::create_directories(data);
  return data;
}

int Crashes(const Setup& setup, unsigned seed) {
  Tally tally;
  // A returning player's folder, made once by a whole run and copied for each kill.
  const fs::path returningPlayer = FreshFolder(setup, "returning-player");
  Wait(Start(setup, returningPlayer, "", 1.0, "setup"));
  const auto prepare = [&](bool returning, const std::string& name) {
    const fs::path data = FreshFolder(setup, name);
    if (returning) {
      for (const auto& entry : fs::directory_iterator(returningPlayer)) {
        if (entry.path().filename() != "quorvel.lock") fs::copy(entry.path(), data / entry.path().filename());
      }
    }
    return data;
  };
  // The fixed set: every save of a new player's first run (an older start-up saved up to 14
  // times) and of a returning player's run, killed once its temporary file is written and once it
  // has been renamed into place.
  struct Point {
    bool Returning;
    int Save;
    const char* At;
  };
  std::vector<Point> points;
  for (int save = 1; save <= 9; ++save) points.push_back({false, save, "renamed"});
  for (int save = 1; save <= 4; ++save) points.push_back({false, save, "temp"});
  for (int save = 1; save <= 5; ++save) {
    for (const char* at : {"temp", "renamed"}) points.push_back({true, save, at});
  }
  for (const Point& point : points) {
    const std::string name = std::string(point.Returning ? "returning" : "new") + "-save" + std::to_string(point.Save) +
                             "-" + point.At;
    const fs::path data = prepare(point.Returning, "fixed");
    Drill(setup, tally, name, data, [&](const fs::path& folder) {
      return Wait(Start(setup, folder, std::to_string(point.Save) + ":" + point.At, 1.5, "killed"));
    });
  }
  // The seeded set: a kill from outside at a random moment of a run.
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay(0, 700);
  for (int i = 0; i < 14; ++i) {
    const bool returning = i % 2 == 1;
    const int ms = delay(random);
    const std::string name = std::string(returning ? "returning" : "new") + "-after-" + std::to_string(ms) + "ms";
    const fs::path data = prepare(returning, "random");
    Drill(setup, tally, name, data, [&](const fs::path& folder) {
      const Run run = Start(setup, folder, "", 2.0, "killed");
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      ::kill(run.Pid, SIGKILL);
      return Wait(run);
    });
  }
  std::cout << "crash drill: " << tally.Kills << " kills tried, " << tally.Bad << " inconsistent states (seed "
            << seed << ")\n";
  if (tally.Kills < 12) {
    std::cout << "crash drill: too few kills landed; the runs end before the kill points\n";
    return 1;
  }
  return tally.Bad == 0 ? 0 : 1;
}

// Two instances on one data folder: the second is refused with a message naming the folder, and
// the first runs to its end and saves.
int Instances(const Setup& setup) {
  const fs::path data = FreshFolder(setup, "shared");
  const Run first = Start(setup, data, "", 4.0, "first");
  // The first holds the lock once its process id is in the lock file.
  const fs::path lockFile = data / "quorvel.lock";
  const std::string firstPid = std::to_string(first.Pid);
  for (int i = 0; i < 400 && TextOf(lockFile).find(firstPid) == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const Run second = Start(setup, data, "", 1.0, "second");
  const int secondCode = Wait(second);
  const std::string secondLog = TextOf(second.Output);
  const int firstCode = Wait(first);
  const std::string firstLog = TextOf(first.Output);

  int failures = 0;
  const auto expect = [&](bool ok, const std::string& what) {
    if (!ok) {
      ++failures;
      std::cout << "  " << what << "\n";
    }
  };
  expect(secondCode == 1, "the second instance exited with " + std::to_string(secondCode) + ", not 1");
  expect(secondLog.find("another instance (process " + firstPid + ") is already running on the data folder") !=
             std::string::npos,
         "the second instance's message is missing: " + secondLog);
  expect(firstCode == 0, "the first instance exited with " + std::to_string(firstCode));
  expect(firstLog.find(", run 1\n") != std::string::npos && firstLog.find("not saved") == std::string::npos,
         "the first instance did not save normally: " + firstLog);
  expect(Inspect(setup, data).empty(), "the first instance's data is not consistent: " + Inspect(setup, data));
  // Once the first has ended, the folder is free again.
  const Run third = Start(setup, data, "", 0.2, "third");
  expect(Wait(third) == 0 && TextOf(third.Output).find(", run 2\n") != std::string::npos,
         "a later instance could not use the folder: " + TextOf(third.Output));
  std::cout << "instance drill: " << (failures == 0 ? "the second instance was refused and the first saved"
                                                     : std::to_string(failures) + " failures")
            << "\n";
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: qv_crash_drill crashes|instances <quorvel> <assets> <work folder> [seed]\n";
    return 2;
  }
  const std::string mode = argv[1];
  Setup setup{argv[2], fs::absolute(argv[3]), fs::absolute(argv[4]), {}};
  fs::remove_all(setup.Work);
  fs::create_directories(setup.Work);
  setup.Script = setup.Work / "accept-terms.txt";
  {
    const int fd = ::open(setup.Script.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string tap = "0.5 pointer 960 270 down\n0.6 pointer 960 270 up\n";
    if (fd < 0 || ::write(fd, tap.data(), tap.size()) != static_cast<ssize_t>(tap.size())) {
      std::cerr << "qv_crash_drill: cannot write " << setup.Script << "\n";
      return 2;
    }
    ::close(fd);
  }
  if (mode == "crashes") return Crashes(setup, argc > 5 ? static_cast<unsigned>(std::strtoul(argv[5], nullptr, 10)) : 12);
  if (mode == "instances") return Instances(setup);
  std::cerr << "qv_crash_drill: unknown mode '" << mode << "'\n";
  return 2;
}

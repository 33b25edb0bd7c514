/*
 * Runs a connection attempt on a detached thread while the caller polls a handle. Handle and
 * thread share one State through copies of ConnectivityCheck: the thread ends it with Finish, and
 * each status or error query first settles an expired deadline under the lock. No timer runs, so a
 * time-out is noticed only when someone asks or an answer arrives. The fake hands out the same
 * handles but drives them from its own clock and scripted answers.
 */
#include "engine/platform/Connectivity.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace engine {

// The background connector and the polling frame share this; the mutex keeps the first outcome.
struct ConnectivityCheck::State {
  mutable std::mutex Mutex;
  SteadyClock Clock;
  // A point on Clock's own scale, not a duration: a clock reading 100 with a time-out of 5 gives
  // 105.
  double Deadline = 0.0;
  ConnectivityStatus Status = ConnectivityStatus::Checking;
  std::string Error;

  // Settles a time-out once the deadline has passed; called under the lock.
  void Poll() {
    // Without a clock the check cannot time out; only Finish ends it.
    if (Status != ConnectivityStatus::Checking || !Clock) return;
    if (Clock() >= Deadline) {
      Status = ConnectivityStatus::TimedOut;
      Error = "timed out";
    }
  }
};

namespace {

constexpr double kLongestTimeout = 3600.0;

// NaN needs its own test: it would pass through std::min, and a NaN deadline makes every `Clock()
// >= Deadline` false, so the check would never time out.
double SaneTimeout(float seconds) {
  if (std::isnan(seconds) || seconds <= 0.0f) return 0.0;
  return std::min(static_cast<double>(seconds), kLongestTimeout);
}

}  // namespace

ConnectivityCheck::ConnectivityCheck() : state_(std::make_shared<State>()) {
  state_->Status = ConnectivityStatus::NoConnection;
  state_->Error = "no check was made";
}

ConnectivityCheck::ConnectivityCheck(float timeoutSeconds, SteadyClock clock) : state_(std::make_shared<State>()) {
  state_->Clock = std::move(clock);
  state_->Deadline = (state_->Clock ? state_->Clock() : 0.0) + SaneTimeout(timeoutSeconds);
}

bool ConnectivityCheck::IsDone() const { return Status() != ConnectivityStatus::Checking; }

ConnectivityStatus ConnectivityCheck::Status() const {
  std::lock_guard lock(state_->Mutex);
  state_->Poll();
  return state_->Status;
}

std::string ConnectivityCheck::Error() const {
  std::lock_guard lock(state_->Mutex);
  state_->Poll();
  return state_->Error;
}

void ConnectivityCheck::Finish(ConnectivityStatus status, std::string error) const {
  std::lock_guard lock(state_->Mutex);
  // Settles the deadline before looking at the answer, so a late answer loses even if nobody
  // polled in between: with a deadline of 5, an answer at 6 leaves TimedOut.
  state_->Poll();
  if (state_->Status != ConnectivityStatus::Checking || status == ConnectivityStatus::Checking) return;
  state_->Status = status;
  state_->Error = status == ConnectivityStatus::Connected ? std::string() : std::move(error);
}

// ---------------------------------------------------------------- desktop

DesktopConnectivity::DesktopConnectivity() : DesktopConnectivity(TcpConnect) {}

DesktopConnectivity::DesktopConnectivity(Connector connector, ConnectivityCheck::SteadyClock clock)
    : connector_(std::move(connector)),
      clock_(clock ? std::move(clock) : ConnectivityCheck::SteadyClock(SteadySeconds)) {}

double DesktopConnectivity::SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ConnectivityCheck DesktopConnectivity::Check(const ConnectivityTarget& target, float timeoutSeconds) {
  ConnectivityCheck check(timeoutSeconds, clock_);
  if (target.Host.empty()) {
    check.Finish(ConnectivityStatus::NoConnection, "no host to check");
    return check;
  }
  if (!connector_) {
    check.Finish(ConnectivityStatus::NoConnection, "no connector");
    return check;
  }
  // The connector gets the same bounded duration as the handle, so NaN or infinity never reaches
  // it.
  const double timeout = SaneTimeout(timeoutSeconds);
  try {
    // Detached: the check may be abandoned (its handle dropped, the game closed) while a name
    // look-up still hangs; the thread holds its own copies and ends on its own.
    std::thread([connector = connector_, target, timeout, check] {
      Outcome outcome;
      // An exception leaving a thread's function would end the whole program, so any throw becomes
      // a failed outcome.
      try {
        outcome = connector(target, timeout);
      } catch (...) {
        outcome = {false, "the connector failed"};
      }
      check.Finish(outcome.Connected ? ConnectivityStatus::Connected : ConnectivityStatus::NoConnection,
                   std::move(outcome.Error));
    }).detach();
  } catch (const std::system_error& e) {
    // std::thread throws when no thread can be started; finishing here gives the reason at once
    // instead of leaving the caller to wait for the time-out.
    check.Finish(ConnectivityStatus::NoConnection, std::string("no thread for the check: ") + e.what());
  }
  return check;
}

DesktopConnectivity::Outcome DesktopConnectivity::TcpConnect(const ConnectivityTarget& target, double timeoutSeconds) {
  addrinfo hints{};
  // Accepts both IPv4 and IPv6 addresses; the loop below tries them in the order the look-up
  // returned.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(target.Port);
  const int lookup = ::getaddrinfo(target.Host.c_str(), port.c_str(), &hints, &found);
  if (lookup != 0) return {false, std::string("cannot resolve ") + target.Host + ": " + ::gai_strerror(lookup)};

  const double seconds = timeoutSeconds > 0.0 ? std::min(timeoutSeconds, kLongestTimeout) : 0.0;
  // poll takes whole milliseconds in an int: 2.5 s becomes 2500, and the one-hour cap gives
  // 3600000, which still fits.
  const int waitMs = static_cast<int>(std::lround(seconds * 1000.0));
  Outcome outcome{false, "no address of " + target.Host};
  for (addrinfo* address = found; address != nullptr; address = address->ai_next) {
    const int fd =
        ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address->ai_protocol);
    if (fd < 0) {
      outcome.Error = "socket: " + std::generic_category().message(errno);
      continue;
    }
    int error = 0;
    if (::connect(fd, address->ai_addr, address->ai_addrlen) != 0) {
      error = errno;
      // A non-blocking connect normally reports EINPROGRESS; any other error is final for this
      // address and skips the wait.
      if (error == EINPROGRESS) {
        pollfd waiting{fd, POLLOUT, 0};
        int ready = 0;
        do {
          ready = ::poll(&waiting, 1, waitMs);
        } while (ready < 0 && errno == EINTR);
        if (ready == 0) {
          error = ETIMEDOUT;
        } else if (ready < 0) {
          error = errno;
        } else {
          // Becoming ready only means the attempt has ended. SO_ERROR tells how: it overwrites
          // `error` with 0 on success or with the reason for the failure.
          socklen_t length = sizeof error;
          if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
        }
      }
    }
    ::close(fd);
    if (error == 0) {
      outcome = {true, {}};
      break;
    }
    // Overwritten by each failing address, so the caller sees the last failure when none connects.
    outcome.Error = "connecting to " + target.Host + ":" + port + ": " + std::generic_category().message(error);
  }
  ::freeaddrinfo(found);
  return outcome;
}

// ---------------------------------------------------------------- fake

ConnectivityCheck FakeConnectivity::Check(const ConnectivityTarget& target, float timeoutSeconds) {
  requests_.push_back({target, timeoutSeconds});
  // The lambda owns a share of the clock, so a handle that outlives the fake can still read it,
  // and Advance moves time for checks already open.
  std::shared_ptr<double> clock = clock_;
  ConnectivityCheck check(timeoutSeconds, [clock] { return *clock; });
  if (automatic_ != ConnectivityStatus::Checking) {
    check.Finish(automatic_, automatic_ == ConnectivityStatus::Connected ? "" : "scripted: no connection");
  } else {
    open_.push_back(check);
  }
  return check;
}

void FakeConnectivity::Resolve(ConnectivityStatus status) {
  // Empties the list before finishing, so a later Resolve touches only newer checks. One that has
  // already timed out keeps TimedOut.
  for (const ConnectivityCheck& check : std::exchange(open_, {})) {
    check.Finish(status, status == ConnectivityStatus::Connected ? "" : "scripted: no connection");
  }
}

}  // namespace engine

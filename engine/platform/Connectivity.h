#pragma once
// A connectivity check that never blocks the frame: it starts at once and is polled (or awaited
// by a routine) through its handle, which ends by itself once the time-out has passed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Where the check tries to connect.
struct ConnectivityTarget {
  std::string Host;
  uint16_t Port = 80;
};

enum class ConnectivityStatus { Checking, Connected, NoConnection, TimedOut };

/// A check in progress. Copies share the same check. A default-constructed handle is finished
/// with NoConnection.
class ConnectivityCheck {
 public:
  /// Reads the time in seconds on a steady clock.
  using SteadyClock = std::function<double()>;

  ConnectivityCheck();
  /// A check that ends with whichever comes first: Finish or `timeoutSeconds` on `clock`
  /// (a time-out that is NaN or not positive counts as zero; one longer than an hour, infinity
  /// included, as an hour).
  ConnectivityCheck(float timeoutSeconds, SteadyClock clock);

  /// True once the answer is known or the time-out has passed.
  bool IsDone() const;
  /// Checking until done; the first outcome sticks (a late answer after a time-out is ignored).
  ConnectivityStatus Status() const;
  bool Connected() const { return Status() == ConnectivityStatus::Connected; }
  /// Why there was no connection; empty otherwise.
  std::string Error() const;

  /// Gives the answer; ignored when the check has already ended. Safe from any thread.
  void Finish(ConnectivityStatus status, std::string error = {}) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

class IConnectivity {
 public:
  virtual ~IConnectivity() = default;

  /// Starts a check of `target` that gives up after `timeoutSeconds`; returns at once.
  virtual ConnectivityCheck Check(const ConnectivityTarget& target, float timeoutSeconds) = 0;
};

/// Tries a TCP connection to the target on a background thread (name look-up included), so the
/// frame never waits; the handle times out on its own even while the look-up still hangs. An
/// empty host fails at once.
class DesktopConnectivity : public IConnectivity {
 public:
  struct Outcome {
    bool Connected = false;
    std::string Error;
  };
  /// Runs on the background thread; must not touch the scene.
  using Connector = std::function<Outcome(const ConnectivityTarget& target, double timeoutSeconds)>;

  /// The real TCP connector and std::chrono::steady_clock.
  DesktopConnectivity();
  /// For tests: another connector, another clock (empty: the steady clock).
  explicit DesktopConnectivity(Connector connector, ConnectivityCheck::SteadyClock clock = {});

  ConnectivityCheck Check(const ConnectivityTarget& target, float timeoutSeconds) override;

  /// Resolves the host and tries each address with a non-blocking connect, waiting at most
  /// `timeoutSeconds` for each.
  static Outcome TcpConnect(const ConnectivityTarget& target, double timeoutSeconds);
  static double SteadySeconds();

 private:
  Connector connector_;
  ConnectivityCheck::SteadyClock clock_;
};

/// Scripted service for tests. Each check stays open until Resolve, unless an automatic answer
/// is set; a check left open still times out on the fake's own clock (moved with Advance).
class FakeConnectivity : public IConnectivity {
 public:
  struct Request {
    ConnectivityTarget Target;
    float TimeoutSeconds = 0.0f;
  };

  ConnectivityCheck Check(const ConnectivityTarget& target, float timeoutSeconds) override;

  /// Every check from now on ends at once with this (Connected or NoConnection); Checking
  /// switches the automatic answer off.
  void SetAutomaticAnswer(ConnectivityStatus status) { automatic_ = status; }
  /// Ends every open check with `status`.
  void Resolve(ConnectivityStatus status);
  /// Moves the fake clock that open checks time out on.
  void Advance(double seconds) { *clock_ += seconds; }

  const std::vector<Request>& Requests() const { return requests_; }
  int CheckCount() const { return static_cast<int>(requests_.size()); }

 private:
  ConnectivityStatus automatic_ = ConnectivityStatus::Checking;
  std::vector<Request> requests_;
  std::vector<ConnectivityCheck> open_;
  std::shared_ptr<double> clock_ = std::make_shared<double>(0.0);
};

}  // namespace engine

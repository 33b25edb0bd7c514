/*
 * Covers connectivity checks from the shared handle up to the platform service. Asking the desktop
 * service for a check returns a handle at once while a connector works in the background, and the
 * handle ends with whichever comes first, the connector's answer or the time-out. Most time-outs
 * are driven by a clock moved by hand, so they need no real waiting. One test uses real loopback
 * sockets, and the last ones cover the scripted fake and its installation in Platform.
 */
#include "engine/platform/Connectivity.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/platform/Platform.h"

namespace engine {
namespace {

// A steady clock the test moves by hand.
struct ManualClock {
  // Shared with the function handed to the check, so moving the time here is seen there. It starts
  // at 100 rather than 0, so a time-out measured from zero instead of from the check's start would
  // show up at once.
  std::shared_ptr<double> now = std::make_shared<double>(100.0);
  ConnectivityCheck::SteadyClock Function() const {
    return [now = now] { return *now; };
  }
};

// Polls until the check ends; the background connector answers within moments.
bool WaitDone(const ConnectivityCheck& check) {
  // Bounded at 5000 sleeps of at least a millisecond, so a check that never ends fails the test
  // after some seconds instead of hanging it.
  for (int i = 0; i < 5000 && !check.IsDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return check.IsDone();
}

TEST(ConnectivityCheckTest, TheFirstOutcomeSticks) {
  ManualClock clock;
  ConnectivityCheck check(3.0f, clock.Function());
  EXPECT_FALSE(check.IsDone());
  EXPECT_EQ(check.Status(), ConnectivityStatus::Checking);
  check.Finish(ConnectivityStatus::Connected);
  // Differs from the first call in both status and error text, so overwriting either one would be
  // noticed.
  check.Finish(ConnectivityStatus::NoConnection, "late");
  EXPECT_EQ(check.Status(), ConnectivityStatus::Connected);
  EXPECT_TRUE(check.Error().empty());

  ConnectivityCheck copy = check;
  EXPECT_TRUE(copy.Connected()) << "copies share the check";
  EXPECT_EQ(ConnectivityCheck().Status(), ConnectivityStatus::NoConnection) << "an empty handle never connects";
}

// The limit itself counts as expired: started at 100 with 3 seconds, a check is still open at
// 102.9 and timed out at 103. Zero, negative and NaN time-outs expire at once, and an infinite one
// is held to 3600 seconds.
TEST(ConnectivityCheckTest, TimesOutOnItsClockAndIgnoresALateAnswer) {
  const struct {
    float timeout;
    double waitBefore;  // still checking after this
    double waitAfter;   // timed out after this
  } cases[] = {
      {3.0f, 2.9, 3.0},
      {0.0f, -1.0, 0.0},
      {-5.0f, -1.0, 0.0},
      {std::numeric_limits<float>::quiet_NaN(), -1.0, 0.0},
      {std::numeric_limits<float>::infinity(), 3599.0, 3600.0},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    const double start = *clock.now;
    ConnectivityCheck check(c.timeout, clock.Function());
    // The rows with -1 expire immediately, so they have no moment at which the check is still
    // open.
    if (c.waitBefore >= 0.0) {
      *clock.now = start + c.waitBefore;
      EXPECT_FALSE(check.IsDone()) << c.timeout;
    }
    *clock.now = start + c.waitAfter;
    EXPECT_EQ(check.Status(), ConnectivityStatus::TimedOut) << c.timeout;
    check.Finish(ConnectivityStatus::Connected);
    EXPECT_EQ(check.Status(), ConnectivityStatus::TimedOut) << "an answer after the time-out is ignored";
  }
}

TEST(DesktopConnectivityTest, ReportsTheConnectorsAnswer) {
  for (const bool connected : {true, false}) {
    // The connector must receive the host, port and time-out as given to Check. The time-out
    // widens from float to double, which is exact for 3.0.
    DesktopConnectivity connectivity([connected](const ConnectivityTarget& target, double timeout) {
      EXPECT_EQ(target.Host, "probe.example");
      EXPECT_EQ(target.Port, 8080);
      EXPECT_DOUBLE_EQ(timeout, 3.0);
      return DesktopConnectivity::Outcome{connected, connected ? "" : "refused"};
    });
    const ConnectivityCheck check = connectivity.Check({"probe.example", 8080}, 3.0f);
    // The answer arrives from the background, so reading the status without waiting could still
    // find Checking.
    ASSERT_TRUE(WaitDone(check));
    EXPECT_EQ(check.Status(), connected ? ConnectivityStatus::Connected : ConnectivityStatus::NoConnection);
    EXPECT_EQ(check.Error(), connected ? "" : "refused");
  }
}

TEST(DesktopConnectivityTest, AnEmptyHostFailsAtOnceWithoutTrying) {
  bool called = false;
  DesktopConnectivity connectivity([&called](const ConnectivityTarget&, double) {
    // This connector would report success, so NoConnection below can only come from the empty host
    // being turned down beforehand.
    called = true;
    return DesktopConnectivity::Outcome{true, {}};
  });
  const ConnectivityCheck check = connectivity.Check({"", 80}, 3.0f);
  // Read without waiting: the verdict has to stand by the time Check returns.
  EXPECT_EQ(check.Status(), ConnectivityStatus::NoConnection);
  EXPECT_FALSE(called);
}

TEST(DesktopConnectivityTest, AHangingLookUpTimesOutWithoutHoldingTheCaller) {
  // The connector waits until released, as a name look-up with no network can.
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool finished = false;
  };
  // Held by the connector as well as the test, because the background call may still be using the
  // mutex after the test function has returned.
  auto gate = std::make_shared<Gate>();
  ManualClock clock;
  DesktopConnectivity connectivity(
      [gate](const ConnectivityTarget&, double) {
        std::unique_lock lock(gate->mutex);
        // The condition is tested under the lock, so a release that comes before the wait begins
        // is not lost and a spurious wake-up does not let the connector through.
        gate->changed.wait(lock, [&] { return gate->open; });
        return DesktopConnectivity::Outcome{true, {}};
      },
      clock.Function());
  const ConnectivityCheck check = connectivity.Check({"probe.example", 80}, 3.0f);
  // Getting this far already shows that Check did not wait for the connector, which is blocked
  // until the gate opens.
  EXPECT_FALSE(check.IsDone());
  *clock.now += 3.0;
  EXPECT_EQ(check.Status(), ConnectivityStatus::TimedOut);
  {
    std::lock_guard lock(gate->mutex);
    gate->open = true;
  }
  // Lets the blocked connector finish with a success that comes too late; without it the
  // background call would wait forever.
  gate->changed.notify_all();
  // The late connection does not change the verdict.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(check.Status(), ConnectivityStatus::TimedOut);
}

TEST(DesktopConnectivityTest, TcpConnectReachesAListeningPortAndNotAClosedOne) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the system for any free port, which avoids clashes with other programs. The number
  // it chose is read back with getsockname, in network byte order.
  address.sin_port = 0;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The system completes connections into this queue by itself, so no accept is needed. Its length
  // of 4 leaves room for the two connections made below.
  ASSERT_EQ(::listen(listener, 4), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const uint16_t port = ntohs(address.sin_port);

  const DesktopConnectivity::Outcome open = DesktopConnectivity::TcpConnect({"127.0.0.1", port}, 3.0);
  EXPECT_TRUE(open.Connected) << open.Error;

  DesktopConnectivity connectivity;
  const ConnectivityCheck check = connectivity.Check({"127.0.0.1", port}, 3.0f);
  ASSERT_TRUE(WaitDone(check));
  EXPECT_TRUE(check.Connected()) << check.Error();

  ::close(listener);
  // Nothing listens on the port any more, so the same address must now fail, with an error that
  // names it.
  const DesktopConnectivity::Outcome closed = DesktopConnectivity::TcpConnect({"127.0.0.1", port}, 3.0);
  EXPECT_FALSE(closed.Connected);
  EXPECT_NE(closed.Error.find("127.0.0.1"), std::string::npos) << closed.Error;
}

TEST(FakeConnectivityTest, AnswersWhenScriptedAndTimesOutOnItsOwnClock) {
  FakeConnectivity connectivity;
  const ConnectivityCheck open = connectivity.Check({"probe.example", 80}, 3.0f);
  EXPECT_FALSE(open.IsDone());
  connectivity.Advance(3.0);
  EXPECT_EQ(open.Status(), ConnectivityStatus::TimedOut);

  // Starts when the fake's clock already stands at 3, so its own 3 seconds are counted from there
  // and it is still open when the answer is given.
  const ConnectivityCheck resolved = connectivity.Check({"probe.example", 80}, 3.0f);
  connectivity.Resolve(ConnectivityStatus::Connected);
  EXPECT_TRUE(resolved.Connected());

  // From here a check is answered as it is made, so its status can be read straight from the
  // returned handle.
  connectivity.SetAutomaticAnswer(ConnectivityStatus::NoConnection);
  EXPECT_EQ(connectivity.Check({"probe.example", 80}, 3.0f).Status(), ConnectivityStatus::NoConnection);
  // Counts the checks asked for, however they ended: one timed out, one resolved, one answered
  // automatically.
  EXPECT_EQ(connectivity.CheckCount(), 3);
}

TEST(PlatformConnectivityTest, HandsOutTheInstalledServiceAndFallsBackToTheDesktopOne) {
  auto fake = std::make_shared<FakeConnectivity>();
  Platform::SetConnectivity(fake);
  EXPECT_EQ(Platform::Connectivity(), fake);
  Platform::SetConnectivity(nullptr);
  EXPECT_NE(dynamic_cast<DesktopConnectivity*>(Platform::Connectivity().get()), nullptr);
}

}  // namespace
}  // namespace engine

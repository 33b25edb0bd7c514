#pragma once
// Routines: C++20 coroutines owned by a component and stepped by the frame loop.
//
//   Routine Blink() {
//     for (int i = 0; i < 3; ++i) { Show(false); co_await WaitSeconds{0.1f}; Show(true); co_await NextFrame{}; }
//   }
//   handle_ = StartRoutine(Blink());
//
// Starting runs the body at once up to its first wait. Every wait ends at the earliest in the
// routine phase of a later frame; a nested routine that already finished does not wait at all.
// A routine ends with its component's object being deactivated or destroyed; if that happens
// while the routine itself is running, the current step runs on to its next wait and stops there.
// Write routines as member functions or free functions taking arguments by value: a coroutine
// lambda's captures die with the lambda.

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class World;
class Component;

/// Names a started routine; empty when the start was refused or the routine was stopped through it.
struct RoutineHandle {
  uint64_t Id = 0;
  explicit operator bool() const { return Id != 0; }
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

struct NextFrame {};
/// Seconds of scaled game time.
struct WaitSeconds {
  float Seconds = 0.0f;
};
/// Seconds of unscaled time (unaffected by the time scale).
struct WaitRealSeconds {
  float Seconds = 0.0f;
};
struct WaitUntil {
  std::function<bool()> Condition;
};
struct WaitWhile {
  std::function<bool()> Condition;
};

/// Anything that can be polled for completion (asset handles, for instance) can be awaited.
template <class T>
concept Pollable = requires(const T& t) {
  { t.IsDone() } -> std::convertible_to<bool>;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class WaitKind { None, Frame, ScaledTime, RealTime, Condition, Child };

  struct Suspend {
    bool Ready = false;
    bool await_ready() const noexcept { return Ready; }
    void await_suspend(Handle) const noexcept {}
    void await_resume() const noexcept {}
  };

  struct promise_type {
    World* Owner = nullptr;
    Component* OwnerComponent = nullptr;
    WaitKind Kind = WaitKind::None;
    uint64_t SuspendFrame = 0;
    double ResumeAt = 0.0;
    std::function<bool()> Condition;
    uint64_t ChildId = 0;
    bool Failed = false;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    Suspend await_transform(NextFrame);
    Suspend await_transform(WaitSeconds wait);
    Suspend await_transform(WaitRealSeconds wait);
    Suspend await_transform(WaitUntil wait);
    Suspend await_transform(WaitWhile wait);
    Suspend await_transform(Routine&& child);
    Suspend await_transform(Routine& child) { return await_transform(std::move(child)); }
    template <Pollable P>
    Suspend await_transform(const P& pollable) {
      const P* p = &pollable;  // lives in the awaiting frame (or its full expression) until resumed
      return await_transform(WaitUntil{[p] { return static_cast<bool>(p->IsDone()); }});
    }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  /// Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

}  // namespace engine

#pragma once
// Input that is decided frame by frame rather than written down beforehand: a bot that plays, a
// replay, a test's hand. Each policy is asked once a frame, by the frame loop, just before
// Input::BeginFrame, to feed that frame's keys, joystick and pointer through Input's feeding calls.
// A timed script keeps working beside it: the loop applies the script first, then the feeder, so
// when both set the joystick in one frame the policy's value counts.
//
// Wiring (the runner's Input phase):
//     player.ApplyUntil(time);
//     InputFeeder::Of(world).FeedFrame(time);
//     Input::BeginFrame();

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class World;

class IInputPolicy {
 public:
  virtual ~IInputPolicy() = default;
  /// Feeds this frame's input (Input::PressKey, ReleaseKey, SetJoystick, SetPointer). `timeSeconds`
  /// is the run's unscaled time since start. Must not add or remove policies of its own feeder
  /// other than itself.
  virtual void FeedFrame(double timeSeconds) = 0;
};

class InputFeeder {
 public:
  /// The feeder of `world`, made on first use; it ends with the world.
  static InputFeeder& Of(World& world);
  /// The feeder of `world` if one was made; never makes one.
  static InputFeeder* Find(const World& world);

  ~InputFeeder();
  InputFeeder(const InputFeeder&) = delete;
  InputFeeder& operator=(const InputFeeder&) = delete;

  /// Adds a policy, asked after those added before it; null is ignored (returns 0). Returns an id
  /// for Remove (never 0).
  int Add(std::shared_ptr<IInputPolicy> policy);
  /// Removes the policy with that id; an unknown id does nothing. Allowed from inside FeedFrame.
  void Remove(int id);
  std::size_t PolicyCount() const { return policies_.size(); }

  /// Asks every policy, in the order added, to feed this frame. A policy added meanwhile is first
  /// asked in the next frame; one removed meanwhile is not asked again.
  void FeedFrame(double timeSeconds);
  /// Frames fed so far.
  std::size_t FramesFed() const { return frames_; }

 private:
  struct Token {};

 public:
  /// Made only through Of.
  InputFeeder(Token, World& world);

 private:
  struct Entry {
    int Id = 0;
    std::shared_ptr<IInputPolicy> Policy;
  };
  World& world_;
  std::vector<Entry> policies_;
  int nextId_ = 1;
  std::size_t frames_ = 0;
};

}  // namespace engine

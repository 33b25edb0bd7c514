#include "engine/input/InputFeeder.h"

#include <algorithm>
#include <map>

#include "engine/core/World.h"

namespace engine {

namespace {

std::map<const World*, InputFeeder*>& Feeders() {
  // Never freed: a world may end during static destruction, after a local static map is gone.
  static auto* feeders = new std::map<const World*, InputFeeder*>();
  return *feeders;
}

}  // namespace

InputFeeder::InputFeeder(Token, World& world) : world_(world) {}

InputFeeder::~InputFeeder() {
  auto& feeders = Feeders();
  if (auto it = feeders.find(&world_); it != feeders.end() && it->second == this) feeders.erase(it);
}

InputFeeder& InputFeeder::Of(World& world) {
  auto& feeders = Feeders();
  if (auto it = feeders.find(&world); it != feeders.end()) return *it->second;
  auto feeder = std::make_shared<InputFeeder>(Token{}, world);
  feeders[&world] = feeder.get();
  // The world's systems end with it; holding the feeder there ties the two lives together. The
  // frame loop, not this system, asks the feeder, so that it runs before the frame's input is taken.
  world.AddSystem(FramePhase::Input, [feeder] { (void)feeder; });
  return *feeder;
}

InputFeeder* InputFeeder::Find(const World& world) {
  auto& feeders = Feeders();
  const auto it = feeders.find(&world);
  return it != feeders.end() ? it->second : nullptr;
}

int InputFeeder::Add(std::shared_ptr<IInputPolicy> policy) {
  if (!policy) return 0;
  const int id = nextId_++;
  policies_.push_back(Entry{id, std::move(policy)});
  return id;
}

void InputFeeder::Remove(int id) {
  std::erase_if(policies_, [id](const Entry& e) { return e.Id == id; });
}

void InputFeeder::FeedFrame(double timeSeconds) {
  ++frames_;
  // A copy: a policy may remove itself (or be joined by another) while it feeds.
  const std::vector<Entry> asked = policies_;
  for (const Entry& entry : asked) {
    const bool stillThere =
        std::any_of(policies_.begin(), policies_.end(), [&](const Entry& e) { return e.Id == entry.Id; });
    if (stillThere) entry.Policy->FeedFrame(timeSeconds);
  }
}

}  // namespace engine

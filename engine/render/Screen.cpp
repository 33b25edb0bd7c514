#include "engine/render/Screen.h"

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

struct ScreenSize {
  int Width = Screen::kDefaultWidth;
  int Height = Screen::kDefaultHeight;
};

// The size lives as long as its world: a do-nothing Render system owns it, and the world frees its
// systems when it ends. Keying by address alone would hand a new world at a reused address the
// size of the old one.
struct WorldScreen;
std::unordered_map<const World*, WorldScreen*>& Screens() {
  // Never freed: a world may end during static destruction, after a local static map is gone.
  static auto* screens = new std::unordered_map<const World*, WorldScreen*>();
  return *screens;
}

struct WorldScreen {
  explicit WorldScreen(const World& world) : Owner(&world) {}
  ~WorldScreen() {
    auto& screens = Screens();
    if (auto it = screens.find(Owner); it != screens.end() && it->second == this) screens.erase(it);
  }
  WorldScreen(const WorldScreen&) = delete;
  WorldScreen& operator=(const WorldScreen&) = delete;

  const World* Owner;
  ScreenSize Size;
};

// Outside any world (start-up code, a tool) the size is process-wide.
ScreenSize g_noWorld;

const ScreenSize& Read() {
  const World* world = World::CurrentOrNull();
  if (world == nullptr) return g_noWorld;
  static const ScreenSize kDefault;
  const auto& screens = Screens();
  auto it = screens.find(world);
  return it == screens.end() ? kDefault : it->second->Size;
}

ScreenSize& Write() {
  World* world = World::CurrentOrNull();
  if (world == nullptr) return g_noWorld;
  auto& screens = Screens();
  if (auto it = screens.find(world); it != screens.end()) return it->second->Size;
  auto state = std::make_shared<WorldScreen>(*world);
  screens[world] = state.get();
  world->AddSystem(FramePhase::Render, [state] {});
  return state->Size;
}

}  // namespace

int Screen::Width() { return Read().Width; }
int Screen::Height() { return Read().Height; }
float Screen::Aspect() {
  const ScreenSize& size = Read();
  return static_cast<float>(size.Width) / static_cast<float>(size.Height);
}

void Screen::SetSize(int width, int height) {
  if (width < 1 || height < 1) {
    Log::Warning("Screen size " + std::to_string(width) + "x" + std::to_string(height) + " refused");
    return;
  }
  ScreenSize& size = Write();
  size.Width = width;
  size.Height = height;
}

}  // namespace engine

#pragma once
// What the panel stack needs of a screen: show it, close it, know whether it is animating, and
// be told how to report the start and end of its close.

#include <functional>

namespace engine {
class GameObject;
}

namespace HBPlugin {

class IPanel {
 public:
  /// Told when a close starts.
  using CloseStartCallback = std::function<void(IPanel*)>;
  /// Told when a close has finished, with whether the panel wants its object deleted.
  using CloseFinishCallback = std::function<void(IPanel*, bool)>;

  virtual ~IPanel() = default;

  virtual void Show() = 0;
  virtual void Close() = 0;
  /// The panel's scene object.
  virtual engine::GameObject* GetGameObject() = 0;
  /// The show animation is running.
  virtual bool IsShowing() const = 0;
  /// The close animation is running.
  virtual bool IsClosing() const = 0;
  virtual bool IsCanCloseByBack() const = 0;
  /// Stores both callbacks, replacing earlier ones; either may be empty.
  virtual void InitCloseCallbacksInUIManager(CloseStartCallback onCloseStart, CloseFinishCallback onCloseFinish) = 0;
};

}  // namespace HBPlugin

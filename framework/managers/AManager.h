#pragma once
// Base of the scene-wide managers: one registered instance per manager type, reached through `I`.
//
// Registration happens in the creation hook (Awake), after the manager's own initialisation:
// keep-across-loads flag, `Init`, `bInitialized`, the init-complete event, then registration.
// Code running inside `Init` therefore finds no registered instance; asking for `I` there hands
// back the instance being initialised instead of creating a second one (which would initialise,
// ask for `I` again, and never end).

#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace HBPlugin {

/// The short name of a type ("QV::Configs" gives "Configs"), used to name created managers.
std::string ShortTypeName(const char* mangled);

template <class T>
class AManager : public engine::Component {
 public:
  /// Raised each time an instance of this manager type has finished its initialisation.
  static inline engine::Event<> EventInitComplete;

  /// The registered instance, created on an object named after the type when none is registered.
  static T* I() {
    if (Instance) return Instance.Get();
    if (Initializing) return Initializing;
    Create();
    return Instance.Get();
  }
  /// Whether a registered instance exists; never creates one.
  static bool Exist() { return static_cast<bool>(Instance); }
  /// Makes a new object carrying a fresh manager component and registers it.
  static void Create() {
    engine::GameObject* go = engine::GameObject::Create(ShortTypeName(typeid(T).name()));
    T* added = go->AddComponent<T>();
    if (added != nullptr && !Instance) Instance = engine::Ref<T>(added);
  }
  /// Destroys the registered instance's object (at once or at the end of the frame), then forgets it.
  static void Destroy(bool immediate) {
    if (T* instance = Instance.Get()) {
      engine::GameObject* go = &instance->Owner();
      if (immediate) {
        engine::DestroyImmediate(go);
      } else {
        engine::Destroy(go);
      }
    }
    Instance.Reset();
  }
  /// The registered handle (may read absent).
  static const engine::Ref<T>& Registered() { return Instance; }

  /// Whether the manager's object is kept across scene loads.
  virtual bool DontDOnLoad() const { return false; }
  /// Start-up work, called explicitly by the game, never by this base.
  virtual void StartUp() {}

  bool IsInitialized() const { return bInitialized; }

 protected:
  AManager() = default;

  virtual void Init() {}

  /// Derived managers that override Awake must call this first.
  void Awake() override {
    T* self = static_cast<T*>(this);
    if (!Instance) {
      if (!bInitialized) InternalInit();
      if (!Instance) Instance = engine::Ref<T>(self);
      return;
    }
    if (Instance.Get() != self) {
      engine::Log::Error("Two singletons at a time!", Instance.Get());
      engine::Destroy(&Owner());
    }
  }

  bool bInitialized = false;

 private:
  void InternalInit() {
    T* self = static_cast<T*>(this);
    if (DontDOnLoad()) engine::DontDestroyOnLoad(&Owner());
    T* outer = Initializing;
    Initializing = self;
    Init();
    Initializing = outer;
    bInitialized = true;
    if (EventInitComplete.HasSubscribers()) EventInitComplete.Raise();
  }

  static inline engine::Ref<T> Instance;
  static inline T* Initializing = nullptr;
};

}  // namespace HBPlugin

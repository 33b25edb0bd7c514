#pragma once
// A set of post-processing effects, at most one of each type, in the order they were added. An
// asset: volumes share it through std::shared_ptr, so changing an effect changes it for all.

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/render/PostProcessEffectSettings.h"

namespace engine {

class PostProcessProfile {
 public:
  /// Every effect, in the order added.
  const std::vector<std::shared_ptr<PostProcessEffectSettings>>& Settings() const { return settings_; }

  /// Adds an effect of type T (enabled, at its defaults) and returns it; the one already there
  /// when the profile has one.
  template <class T>
  T* AddSettings() {
    static_assert(std::is_base_of_v<PostProcessEffectSettings, T>);
    if (T* existing = GetSetting<T>()) return existing;
    auto effect = std::make_shared<T>();
    T* raw = effect.get();
    settings_.push_back(std::move(effect));
    return raw;
  }

  /// The effect of type T; null when the profile has none.
  template <class T>
  T* GetSetting() const {
    for (const auto& s : settings_) {
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  bool TryGetSettings(T*& out) const {
    out = GetSetting<T>();
    return out != nullptr;
  }
  template <class T>
  bool HasSettings() const {
    return GetSetting<T>() != nullptr;
  }
  template <class T>
  void RemoveSettings() {
    std::erase_if(settings_, [](const auto& s) { return dynamic_cast<T*>(s.get()) != nullptr; });
  }

 private:
  std::vector<std::shared_ptr<PostProcessEffectSettings>> settings_;
};

}  // namespace engine

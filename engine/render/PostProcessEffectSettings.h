#pragma once
// One effect of a post-processing profile: its name (the type's, "Vignette") and whether it is on.
// Each effect keeps its parameters within its own bounds: setters clamp.

#include <string>

namespace engine {

class PostProcessEffectSettings {
 public:
  virtual ~PostProcessEffectSettings() = default;

  virtual const char* Name() const = 0;
  bool Enabled = true;

 protected:
  PostProcessEffectSettings() = default;
  PostProcessEffectSettings(const PostProcessEffectSettings&) = default;
  PostProcessEffectSettings& operator=(const PostProcessEffectSettings&) = default;
};

}  // namespace engine

#pragma once
// The hub's short notice ("toast"): a text and a coloured badge that slides in and hides itself
// 1.2 s after its last initialisation. The hub keeps at most three and reuses the oldest.

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Object.h"
#include "framework/ui/Panel.h"

namespace engine {
class Gradient4;
class Text;
}  // namespace engine

namespace HBPlugin {

class UIShowHideElement;

enum class InfoPanelType : int { NO_ADS = 0, ADSFREE = 1, NO_INTERNET = 2, COMING_SOON = 3, ERROR = 4, NO_LEVELS = 5, NO_RES = 6 };

/// "NO_ADS", "COMING_SOON", ...
const char* InfoPanelTypeName(InfoPanelType type);

}  // namespace HBPlugin

namespace QV {

class InfoPanel : public HBPlugin::Panel {
 public:
  static constexpr float kHideAfterSeconds = 1.2f;
  static constexpr const char* kHideCall = "InfoPanelHide";

  engine::Ref<engine::Text> Description;
  engine::Ref<engine::Gradient4> Grad;
  engine::Ref<engine::Text> SymbolImage;
  /// At least four colours.
  std::vector<glm::vec4> GradColors{{1, 0.3f, 0.3f, 1}, {0.8f, 0.1f, 0.1f, 1}, {0.2f, 0.6f, 1, 1}, {0.1f, 0.3f, 0.8f, 1}};
  engine::Ref<HBPlugin::UIShowHideElement> SHE;

  /// The text: the key `LocaledText` when given; for COMING_SOON with Seconds > 0 "SID_OPENS_IN"
  /// and the short time; else "SID_" + the type's name. Shows, and hides 1.2 s later.
  void Init(HBPlugin::InfoPanelType Type, int Seconds, const std::string& LocaledText);
  /// The description of an effect ("SID_DESC_" + Effect) in the NO_ADS colours.
  void ShowEffectDescription(const std::string& Effect);
  void Hide();

 private:
  void Colour(bool bWarning);
  void ShowNow();
};

}  // namespace QV

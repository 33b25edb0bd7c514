/*
 * Fills and times the hub's short notice. Init and ShowEffectDescription follow the same order:
 * cancel the pending hide, set the text, colour the badge, then ShowNow, which shows the panel and
 * starts the hide timer again.
 */
#include "game/lobby/InfoPanel.h"

#include "engine/ui/Gradient4.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "framework/ui/UIShowHideElement.h"
#include "framework/utils/TimerFormat.h"

namespace HBPlugin {

const char* InfoPanelTypeName(InfoPanelType type) {
  switch (type) {
    case InfoPanelType::NO_ADS: return "NO_ADS";
    case InfoPanelType::ADSFREE: return "ADSFREE";
    case InfoPanelType::NO_INTERNET: return "NO_INTERNET";
    case InfoPanelType::COMING_SOON: return "COMING_SOON";
    case InfoPanelType::ERROR: return "ERROR";
    case InfoPanelType::NO_LEVELS: return "NO_LEVELS";
    case InfoPanelType::NO_RES: return "NO_RES";
  }
  // Reached only by a value outside the enumeration, for instance one cast from an integer.
  return "ERROR";
}

}  // namespace HBPlugin

namespace QV {

using HBPlugin::InfoPanelType;

void InfoPanel::Init(InfoPanelType Type, int Seconds, const std::string& LocaledText) {
  // A panel can be reused while still showing. Without this, one shown at 0 s and filled again at
  // 1.0 s would vanish at 1.2 s instead of 2.2 s.
  CancelInvoke(kHideCall);
  std::string text;
  if (!LocaledText.empty()) {
    text = HBPlugin::Locale::GetText(LocaledText);
  } else if (Type == InfoPanelType::COMING_SOON && Seconds > 0) {
    text = HBPlugin::Locale::GetText("SID_OPENS_IN") + " " + HBPlugin::TimerFormat::ShortTime(Seconds);
  } else {
    text = HBPlugin::Locale::GetText(std::string("SID_") + HBPlugin::InfoPanelTypeName(Type));
  }
  if (engine::Text* d = Description.Get()) d->SetText(text);
  Colour(Type == InfoPanelType::NO_ADS || Type == InfoPanelType::COMING_SOON);
  ShowNow();
}

void InfoPanel::ShowEffectDescription(const std::string& Effect) {
  CancelInvoke(kHideCall);
  if (engine::Text* d = Description.Get()) d->SetText(HBPlugin::Locale::GetText("SID_DESC_" + Effect));
  Colour(true);
  ShowNow();
}

void InfoPanel::Hide() {
  if (HBPlugin::UIShowHideElement* she = SHE.Get()) she->Hide(false);
}

// Colours 0 and 1 form the warning gradient, 2 and 3 the other; the symbol takes the first colour
// of the opposite pair to stand out. With fewer than four colours nothing is changed.
void InfoPanel::Colour(bool bWarning) {
  if (GradColors.size() < 4) return;
  const glm::vec4& from = bWarning ? GradColors[0] : GradColors[2];
  const glm::vec4& to = bWarning ? GradColors[1] : GradColors[3];
  if (engine::Gradient4* g = Grad.Get()) g->SetColors(from, from, to, to);
  if (engine::Text* s = SymbolImage.Get()) s->SetColor(bWarning ? GradColors[2] : GradColors[0]);
}

void InfoPanel::ShowNow() {
  if (HBPlugin::UIShowHideElement* she = SHE.Get()) she->Show(true);
  Invoke(kHideCall, kHideAfterSeconds, [this] { Hide(); });
}

}  // namespace QV

#pragma once
// The settings of an ordinary arcade stage: the base settings as they are; the stage itself says
// how many mechs fight and how strong they are.

#include "game/core/config/CombatSettingsSO.h"

namespace QV {

class ArcadeCombatSettingsSO : public CombatSettingsSO {
 public:
  const char* ClassName() const override { return "ArcadeCombatSettingsSO"; }

  template <class V>
  void Fields(V& v) {
    CombatSettingsSO::Fields(v);
  }
};

}  // namespace QV

#pragma once
// Builds the behaviour of an effect record's kind (ImplUID, exact text).

#include <memory>
#include <string>

#include "game/combat/effects/EffectBase.h"

namespace QV {

class EffectsFactory {
 public:
  EffectsFactory() = delete;
  /// The kind's behaviour, initialised from the record; null for a missing record, an empty or
  /// unknown kind, and for a multiplier of 0 that could not be undone (speed, range, damage,
  /// reload, relative max HP), which is logged as an error. The record must outlive the effect.
  static std::unique_ptr<EffectBase> GetImplementation(const FEffect* Data);
  /// Why the record cannot be built (empty when it can).
  static std::string Refusal(const FEffect& Data);
};

}  // namespace QV

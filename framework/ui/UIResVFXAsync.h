#pragma once
// The flying icon of UIResVFXBunchAsync: the same fields and the same flight as UIResVFX, as the
// component of icons instantiated from an asset address rather than taken from the pool. Being
// an asset instance, a landed icon is released rather than pooled.

#include "framework/ui/UIResVFX.h"

namespace HBPlugin {

class UIResVFXAsync : public UIResVFX {};

}  // namespace HBPlugin

#include "engine/ui/UIBehaviour.h"

#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform& UIBehaviour::GetRectTransform() const { return RectTransform::Of(Owner()); }

void UIBehaviour::Awake() { (void)GetRectTransform(); }

}  // namespace engine

/*
 * Switches views by setting every listed camera's priority again; list positions must match EView,
 * and empty entries are skipped.
 */
#include "game/lobby/LobbyCamera.h"

#include "engine/render/VirtualCamera.h"

namespace QV {

void LobbyCamera::Choose(EView view) {
  current_ = view;
  for (size_t i = 0; i < VMCameras.size(); ++i) {
    if (engine::VirtualCamera* cam = VMCameras[i].Get()) {
      cam->SetPriority(static_cast<int>(i) == static_cast<int>(view) ? kChosenPriority : 0);
    }
  }
}

}  // namespace QV

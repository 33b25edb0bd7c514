#pragma once
// The subscription step shared by the game's task kinds: find the master as the game's master,
// and move a handler on or off one of its relays, remembering where it went so the handler is
// taken off the same master even if the kind is ended after its master changed.

#include "engine/core/Log.h"
#include "framework/tasks/ATaskMaster.h"
#include "game/core/tasks/DavudTaskMaster.h"

namespace QV::TaskKindSupport {

/// `relay` picks the event on the master; `bLogMismatch` logs when the master is not the game's.
template <class Kind, class RelayOf, class Handler>
void Toggle(Kind* kind, DavudTaskMaster*& subscribedTo, bool bSubscribe, RelayOf relay, Handler handler,
            bool bLogMismatch) {
  if (!bSubscribe) {
    if (subscribedTo != nullptr) relay(*subscribedTo).Remove(kind, handler);
    subscribedTo = nullptr;
    return;
  }
  auto* master = dynamic_cast<DavudTaskMaster*>(kind->MyMaster);
  if (master == nullptr) {
    if (bLogMismatch) engine::Log::Error("Unable to cast Task Master to proper object type!");
    return;
  }
  if (subscribedTo != nullptr) return;
  relay(*master).Add(kind, handler);
  subscribedTo = master;
}

}  // namespace QV::TaskKindSupport

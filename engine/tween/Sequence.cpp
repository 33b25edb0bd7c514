/*
 * Forwards the building calls of the handle to the shared timeline core. Each call first resolves
 * the handle to a live core and, when a tween is added, the tween's own core, then returns the
 * same handle so calls chain. Placing and refusing are up to the timeline core, whose bool result
 * is dropped here.
 */
#include "engine/tween/Sequence.h"

#include "engine/core/Log.h"
#include "engine/tween/SequenceCore.h"

namespace engine {

Sequence::Sequence(const std::shared_ptr<detail::SequenceCore>& core) { core_ = core; }

Sequence Sequence::Create() {
  auto core = std::make_shared<detail::SequenceCore>();
  // Registered with no length: the duration grows as items are placed.
  if (!detail::Register(core, 0.0f)) return {};
  return Sequence(core);
}

std::shared_ptr<detail::SequenceCore> Sequence::Timeline() const {
  auto core = core_.lock();
  if (!core || core->Killed) return nullptr;
  // The cast needs core_ to hold a SequenceCore, the type the private constructor takes.
  return std::static_pointer_cast<detail::SequenceCore>(core);
}

namespace {

std::shared_ptr<detail::TweenCore> ChildOf(const Tween& tween) {
  auto core = tween.Core();
  if (!core) Log::Warning("Sequence: tween not added: the handle is empty or its tween has died");
  return core;
}

}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
  if (auto timeline = Timeline()) {
    if (auto child = ChildOf(tween)) timeline->Append(child);
  }
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  if (auto timeline = Timeline()) {
    if (auto child = ChildOf(tween)) timeline->Join(child);
  }
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
  if (auto timeline = Timeline()) {
    if (auto child = ChildOf(tween)) timeline->Insert(static_cast<double>(atSeconds), child);
  }
  return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
  if (auto timeline = Timeline()) {
    if (auto child = ChildOf(tween)) timeline->Prepend(child);
  }
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  // An interval lengthens the timeline but leaves the last start alone: after a 0.5 s tween at 0
  // and an interval of 1 s, Append places at 1.5 while Join still places at 0.
  if (auto timeline = Timeline()) timeline->AppendInterval(static_cast<double>(seconds));
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (auto timeline = Timeline()) timeline->PrependInterval(static_cast<double>(seconds));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (auto timeline = Timeline()) timeline->AppendCallback(std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
  if (auto timeline = Timeline()) timeline->InsertCallback(static_cast<double>(atSeconds), std::move(callback));
  return *this;
}

}  // namespace engine

/*
 * Two test components turn the pointer callbacks an object receives into lines of a journal, so
 * that a test can compare the order of events as plain strings. Lines are appended as the events
 * arrive, under the name of the object that owns the component. A clone is handed its original's
 * journal, so both write into one sequence.
 */
#pragma once
// A component that writes every pointer event it receives into a journal as "<object>.<event>".

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UIBehaviour.h"
#include "support/Probe.h"

namespace qvtest {

class PointerRecorder : public engine::UIBehaviour,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerClickHandler,
                        public engine::IPointerEnterHandler,
                        public engine::IPointerExitHandler {
 public:
  explicit PointerRecorder(Journal journal) : journal_(std::move(journal)) {}

  void OnPointerDown(engine::PointerEventData&) override { Note("Down"); }
  void OnPointerUp(engine::PointerEventData&) override { Note("Up"); }
  // The click count becomes part of the event: a ClickCount of 2 on an object named Ok is written
  // as "Ok.Click2".
  void OnPointerClick(engine::PointerEventData& e) override { Note("Click" + std::to_string(e.ClickCount)); }
  void OnPointerEnter(engine::PointerEventData&) override { Note("Enter"); }
  void OnPointerExit(engine::PointerEventData& e) override { Note(e.Dragging ? "ExitDragging" : "Exit"); }

  engine::Component* CloneOnto(engine::GameObject& target) const override {
    return target.AddComponent<PointerRecorder>(journal_);
  }

 private:
  // The name is looked up when the event arrives, so a renamed object is recorded under its new
  // name.
  void Note(const std::string& what) { journal_->push_back(Owner().Name() + "." + what); }
  Journal journal_;
};

/// Records drags only.
class DragRecorder : public engine::UIBehaviour,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
 public:
  explicit DragRecorder(Journal journal) : journal_(std::move(journal)) {}

  // Sum of the deltas of the drag events. A new drag does not reset it, and a clone starts again
  // from zero.
  glm::vec2 Travelled{0.0f};

  void OnBeginDrag(engine::PointerEventData&) override { journal_->push_back(Owner().Name() + ".BeginDrag"); }
  void OnDrag(engine::PointerEventData& e) override {
    Travelled += e.Delta;
    journal_->push_back(Owner().Name() + ".Drag");
  }
  void OnEndDrag(engine::PointerEventData&) override { journal_->push_back(Owner().Name() + ".EndDrag"); }

  engine::Component* CloneOnto(engine::GameObject& target) const override {
    return target.AddComponent<DragRecorder>(journal_);
  }

 private:
  Journal journal_;
};

}  // namespace qvtest

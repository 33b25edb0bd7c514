#pragma once
// Makes the implementation of a task by its ImplUID. The game derives its own factory; the
// base makes none, so a task it is asked about runs without an implementation and never
// advances.

#include <memory>

#include "framework/tasks/ATaskImplementation.h"
#include "framework/tasks/FTask.h"

namespace HBPlugin {

class TaskImplementationFactory {
 public:
  virtual ~TaskImplementationFactory() = default;

  /// A new implementation bound to `InitialState` (which must outlive it), or null.
  virtual std::unique_ptr<ATaskImplementation> GetImplementation(FTask& InitialState);
};

}  // namespace HBPlugin

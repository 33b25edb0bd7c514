/*
 * Answers every request with null and leaves the task passed in untouched.
 */
#include "framework/tasks/TaskImplementationFactory.h"

namespace HBPlugin {

std::unique_ptr<ATaskImplementation> TaskImplementationFactory::GetImplementation(FTask& /*InitialState*/) {
  return nullptr;
}

}  // namespace HBPlugin

/*
 * Each object gets a fresh id and a life token, cleared in the destructor.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {
uint64_t g_nextId = 1;
}

Object::Object() : life_(std::make_shared<detail::LifeToken>()), id_(g_nextId++) { life_->Target = this; }

Object::~Object() { life_->Target = nullptr; }

}  // namespace engine

/*
 * Builds one-collider game objects for the collision tests and records what their trigger hooks
 * hear. Place creates and positions an object from a Placement, the box and circle helpers put a
 * collider on it, and a TriggerLog added afterwards turns callbacks into text lines. Logs that
 * share a journal leave one sequence whose order a test can compare.
 */
#pragma once
// Scene builders and a trigger journal shared by the 2D collision tests.

#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "support/Probe.h"

namespace physics2d_test {

struct Placement {
  glm::vec2 Position{0.0f};
  float Degrees = 0.0f;
  glm::vec2 Scale{1.0f, 1.0f};
  int Layer = 0;
  bool Trigger = false;
};

// Leaves Placement.Trigger unapplied, because the flag belongs to a collider; MakeBox and
// MakeCircle pass it on.
inline engine::GameObject* Place(const std::string& name, const Placement& p, engine::GameObject* parent = nullptr) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  go->SetLayer(p.Layer);
  go->GetTransform().SetLocalPosition(glm::vec3(p.Position, 0.0f));
  go->GetTransform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, p.Degrees));
  go->GetTransform().SetLocalScale(glm::vec3(p.Scale, 1.0f));
  return go;
}

inline engine::BoxCollider2D* AddBox(engine::GameObject* go, bool trigger = false) {
  auto* box = go->AddComponent<engine::BoxCollider2D>();
  box->SetIsTrigger(trigger);
  return box;
}

inline engine::BoxCollider2D* MakeBox(const std::string& name, const Placement& p) {
  return AddBox(Place(name, p), p.Trigger);
}

inline engine::CircleCollider2D* MakeCircle(const std::string& name, const Placement& p, float radius) {
  auto* circle = Place(name, p)->AddComponent<engine::CircleCollider2D>(radius);
  circle->SetIsTrigger(p.Trigger);
  return circle;
}

/// Writes "<object> enter <other>" / "<object> exit <other>" for every trigger hook it gets,
/// then runs the optional reaction.
class TriggerLog : public engine::Component {
 public:
  explicit TriggerLog(qvtest::Journal journal, std::string label = {})
      : journal_(std::move(journal)), label_(std::move(label)) {}

  std::function<void(engine::Collider2D&)> OnEnter;
  std::function<void(engine::Collider2D&)> OnExit;

 protected:
  // The line is written before the reaction runs, so anything the reaction causes, such as an
  // exit, is journaled after the enter that led to it.
  void OnTriggerEnter2D(engine::Collider2D& other) override {
    journal_->push_back(Who() + " enter " + other.Owner().Name());
    if (OnEnter) OnEnter(other);
  }
  void OnTriggerExit2D(engine::Collider2D& other) override {
    journal_->push_back(Who() + " exit " + other.Owner().Name());
    if (OnExit) OnExit(other);
  }

 private:
  // The label tells apart several logs on one object: label "second" on object Z writes
  // "Z/second".
  std::string Who() const { return label_.empty() ? Owner().Name() : Owner().Name() + "/" + label_; }
  qvtest::Journal journal_;
  std::string label_;
};

}  // namespace physics2d_test

/*
 * The pointer handlers only record a press; the turning happens in Update, where CheckHold writes
 * DeltaPos and ApplyRotation then spends it in the same frame. DeltaPos and bRaycastHit both
 * outlive the press, because the coast after release still needs them. A press starts as a
 * possible tap and becomes a drag once bMoved is set.
 */
#include "framework/ui/DragRotateTag.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/EventSystem.h"

namespace HBPlugin {

namespace {
// A vector with a squared length below this counts as zero.
constexpr float kZeroSquared = 1e-10f;

bool IsZero(const glm::vec3& v) { return glm::dot(v, v) < kZeroSquared; }
}  // namespace

void DragRotateTag::Awake() {
  if (engine::Camera* main = engine::Camera::Main()) Cam = engine::Ref<engine::Camera>(main);
}

void DragRotateTag::SetHeroVisual(engine::GameObject* visual) {
  HeroVisual = engine::Ref<engine::GameObject>(visual);
  if (!Cam) Cam = engine::Ref<engine::Camera>(engine::Camera::Main());
}

bool DragRotateTag::ToWorld(glm::vec2 screen, glm::vec3& world) const {
  const engine::Camera* cam = Cam.Get();
  if (cam == nullptr) return false;
  world = cam->ScreenToWorldPoint(glm::vec3(screen, kPointerDepth));
  world.z = 0.0f;
  return true;
}

glm::vec2 DragRotateTag::PointerScreenPosition() const {
  if (const engine::EventSystem* events = engine::EventSystem::Find(GetWorld())) return events->Pointer().Position;
  return engine::Input::PointerPosition();
}

bool DragRotateTag::HitsModel(glm::vec2 screen) const {
  if (bUseCanvasRaycater) return true;
  const engine::GameObject* model = HeroVisual.Get();
  const engine::Camera* main = engine::Camera::Main();
  if (model == nullptr || main == nullptr || !PhysicsRaycast) return false;
  // Only the HeroVisual object itself counts: a first hit on anything else, its children included,
  // is a miss.
  return PhysicsRaycast(main->ScreenPointToRay(glm::vec3(screen, 0.0f))) == model;
}

void DragRotateTag::OnPointerDown(engine::PointerEventData& eventData) {
  if (HitsModel(eventData.Position)) {
    bRaycastHit = true;
    bPointerDown = true;
  } else {
    bRaycastHit = false;
  }
  // Zero marks that there is no earlier sample of this press; it also stops any coast still
  // running.
  PrevMousePos = glm::vec3(0.0f);
  DeltaPos = glm::vec3(0.0f);
  glm::vec3 world{0.0f};
  if (ToWorld(eventData.Position, world)) ClickPos = world;
}

void DragRotateTag::OnPointerUp(engine::PointerEventData& /*eventData*/) {
  // bMoved is still that of the ending press here, since CheckHold clears it only on an Update
  // with the pointer up.
  if (!bMoved && bPointerDown && OnPointerUpEvent) OnPointerUpEvent();
  bPointerDown = false;
}

void DragRotateTag::Update() {
  CheckHold();
  ApplyRotation();
}

void DragRotateTag::CheckHold() {
  if (!bPointerDown) {
    bMoved = false;
    // The coast shrinks per frame, not per second: 10 becomes 9, then 8.1, until ApplyRotation
    // finds it close enough to zero and clears it.
    DeltaPos.x *= kCoastFactor;
    return;
  }
  glm::vec3 current{0.0f};
  if (!ToWorld(PointerScreenPosition(), current)) return;
  // The first frame only takes a sample; a difference from the zero marker would make the model
  // jump.
  if (IsZero(PrevMousePos)) {
    PrevMousePos = current;
    return;
  }
  // At speed 10 a move from x 1.0 to 0.7 gives 0.3 * 10 / 3 = 1, one degree about the default
  // axis. Moving right gives a negative angle.
  DeltaPos = (PrevMousePos - current) * RotationSpeed / 3.0f;
  PrevMousePos = current;
  if (bMoved) return;

  const glm::vec3 fromClick = ClickPos - current;
  const float d = glm::dot(fromClick, fromClick);
  const auto now = static_cast<float>(engine::Time::TimeSinceLevelLoad());
  // Reached on each sampled frame until the press becomes a drag, including the frame that crosses
  // the threshold. Three quick flicks that each cover 40 units in their first measured frame add
  // 1600 apiece, and the third brings 4800, past the default 3500.
  if (now - LastRotationTime > kFastRotationWindow) {
    CummulativeDeltaPosX = 0.0f;
  } else {
    CummulativeDeltaPosX += d;
    if (CummulativeDeltaPosX >= FastRotationThreshold) {
      CummulativeDeltaPosX = 0.0f;
      EventOnFastRotation.Raise();
    }
  }
  bMoved = CheckDragTreshold(d);
  if (bMoved) {
    LastRotationTime = now;
  } else {
    // Still a possible tap, so the movement is dropped before ApplyRotation can use it.
    DeltaPos = glm::vec3(0.0f);
  }
}

void DragRotateTag::ApplyRotation() {
  engine::GameObject* model = HeroVisual.Get();
  if (bRaycastHit && model != nullptr && !engine::MathUtil::Approximately(DeltaPos.x, 0.0f)) {
    engine::Transform& t = model->GetTransform();
    // Multiplying on the right turns the model about its own axes, whatever its current rotation.
    t.SetLocalRotation(t.LocalRotation() * engine::MathUtil::Euler(DeltaPos.x * RotationAxis));
    return;
  }
  DeltaPos = glm::vec3(0.0f);
}

}  // namespace HBPlugin

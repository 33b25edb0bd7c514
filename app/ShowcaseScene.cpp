/*
 * Shows one assembled mech on a turntable. The scene callback registers the part and visual
 * templates, places the camera and creates the object that carries ShowcaseDirector. The
 * director's Start launches the Assemble routine, which loads the visual as a child of the
 * turntable, gives it its parts and builds it over as many frames as the awaits take. Update turns
 * the turntable meanwhile, whether or not the mech is there yet.
 */
#include "app/ShowcaseScene.h"

#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/core/mech/FMech.h"
#include "game/core/mechvisual/Mech.h"
#include "game/core/templates/MechPartTemplates.h"
#include "game/core/templates/MechVisualTemplate.h"

namespace qvapp {

namespace {

using EType = Davud::FMechPart::EType;

// Sets just the id, type and visual; the other fields of the part keep their defaults.
Davud::FMechPart Part(const char* uid, EType type, const char* visual) {
  Davud::FMechPart part;
  part.UID = uid;
  part.Type = type;
  part.VisualID = visual;
  return part;
}

}  // namespace

void ShowcaseDirector::Start() { StartRoutine(Assemble()); }

void ShowcaseDirector::Update() {
  // The angle comes from the time since the level loaded instead of being added up per frame, so
  // rounding errors don't accumulate. At 20 degrees a second, 4.5 s gives 90 degrees and a full
  // turn takes 18 s.
  const float angle = static_cast<float>(engine::Time::TimeSinceLevelLoad()) * kTurnDegreesPerSecond;
  GetTransform().SetRotation(glm::angleAxis(glm::radians(angle), glm::vec3(0.0f, 1.0f, 0.0f)));
}

engine::Routine ShowcaseDirector::Assemble() {
  // Owner is passed as the parent, so turning the turntable turns the mech with it.
  auto handle = engine::AssetRegistry::Of(GetWorld()).InstantiateAsync(QV::kMechVisualAddress, &Owner());
  co_await handle;
  engine::GameObject* root = handle.Result();
  Davud::Mech* mech = root != nullptr ? root->GetComponent<Davud::Mech>() : nullptr;
  // Covers both a failed load and a loaded object without a Mech component. The routine ends here
  // and ready_ stays false.
  if (mech == nullptr) {
    engine::Log::Error("Showcase: the mech visual did not load", this);
    co_return;
  }
  auto data = std::make_shared<Davud::FMech>();
  data->Base = Part("B_SHOW", EType::BASE, "Base_Walker_01");
  data->Cockpit = Part("C_SHOW", EType::COCKPIT, "Cockpit_Visor_01");
  data->Backpack = Part("P_SHOW", EType::BACKPACK, "Backpack_Tank_01");
  data->TGun = Part("G_SHOW_T", EType::GUN, "Gun_MachineGun_01");
  data->RGun = Part("G_SHOW_R", EType::GUN, "Gun_Blaster_01");
  data->LGun = Part("G_SHOW_L", EType::GUN, "Gun_Shotgun_01");
  // The data must be set before ConstructCoroutine runs, as it describes the parts to build. The
  // skin is applied once construction has finished; that call is not awaited, so ready_ does not
  // wait for it.
  mech->SetFMECH(data);
  co_await mech->ConstructCoroutine();
  mech->SetActiveSkinAsync("T_Davud_Honey", false);
  ready_ = true;
  engine::Log::Info("Showcase: mech built", this);
}

void RegisterShowcaseScene(engine::World& world) {
  world.RegisterScene(kShowcaseScene, [](engine::World& w) {
    engine::AssetRegistry& assets = engine::AssetRegistry::Of(w);
    // Both template sets are registered before the director exists, so they are in place when
    // Assemble asks the registry for the visual.
    QV::RegisterMechPartTemplates(assets);
    QV::RegisterMechVisualTemplate(assets);

    engine::GameObject* eye = engine::GameObject::Create("Main Camera");
    eye->SetTag(engine::Camera::kMainCameraTag);
    eye->GetTransform().SetPosition({0.0f, 3.2f, -6.5f});
    // Tilts the view down by 20 degrees. Over the 6.5 units to the turntable's axis it drops about
    // 2.4, so the camera at height 3.2 aims at a height of about 0.8.
    eye->GetTransform().SetRotation(glm::angleAxis(glm::radians(20.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    eye->AddComponent<engine::Camera>()->SetFieldOfView(50.0f);

    engine::GameObject::Create("Turntable")->AddComponent<ShowcaseDirector>();
  });
}

}  // namespace qvapp

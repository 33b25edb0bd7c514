#pragma once
// The small overlay above a pawn: its name, a health bar coloured by bands, the hit points and a
// reload indicator per gun. It sits on the HUD's canvas and follows the pawn where the main
// camera sees it, from the pawn's entry into the fight until its death.

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Slider;
class Text;
}  // namespace engine

namespace QV {

class CombatFirePower;
class CombatPawn;
class Health;

class UICombatPawn : public engine::Component {
 public:
  /// Health bar colours by bands of 30 %: [0] below 30 %, [1] below 60 %, ...
  std::vector<glm::vec4> HPColors{{0.9f, 0.2f, 0.2f, 1.0f}, {1.0f, 0.6f, 0.2f, 1.0f}, {1.0f, 0.9f, 0.3f, 1.0f},
                                  {0.3f, 0.9f, 0.3f, 1.0f}};
  engine::Ref<CombatPawn> MyHero;
  engine::Ref<Health> MyHP;
  engine::Ref<CombatFirePower> MyFirePower;
  engine::Ref<engine::Text> Nickname;
  glm::vec4 PlayerNameColor{0.4f, 0.8f, 1.0f, 1.0f};
  glm::vec4 EnemyNameColor{1.0f, 0.45f, 0.4f, 1.0f};
  engine::Ref<engine::Text> HPLabel;
  engine::Ref<engine::Slider> HPSlider;
  engine::Ref<engine::Image> Fill;
  std::vector<engine::Ref<engine::Slider>> GunReloadIndication;
  std::vector<engine::Ref<engine::Image>> FillImages;
  glm::vec4 ReloadingSliderProgressColor{1.0f, 0.8f, 0.2f, 1.0f};
  glm::vec4 ReloadingSliderReadyColor{0.3f, 0.9f, 0.3f, 1.0f};
  /// World offset from the pawn to the point the overlay sits on.
  glm::vec3 WorldOffset{0.0f, 1.2f, 0.0f};

  /// The pawn enters the fight (spawn or revive): the overlay binds to it and shows.
  void BeginPlay(CombatPawn* Hero);
  /// The pawn leaves the fight: the overlay lets go of its health and hides.
  void EndPlay();
  /// The health bar colour index for a share of hit points.
  static int ColorIndex(float Percent, int Count);
  /// Where the overlay belongs on screen: the main camera's projection of the pawn; false
  /// without a pawn or a camera.
  bool ScreenPoint(glm::vec3& Out) const;

 protected:
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void OnHPChange(int Current, int Max, int Delta, int Instigator);
  void ShowReload();
  void Follow();
  void Unbind();
};

}  // namespace QV

#pragma once
// The rating road: a dot per level of the player's league (named "Dot<i>" under
// Window/Scroll/Dots), the marker on the player's level, the league icons with the current one
// picked out, and the next league as the prize of the last dot. The number of rewards that can be
// claimed shows as the badge of the hub's user panel.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "framework/ui/Panel.h"

namespace engine {
class AssetRegistry;
class CanvasGroup;
class GameObject;
class Image;
class ScrollRect;
class Text;
}  // namespace engine

namespace HBPlugin {
class AProgress;
}

namespace QV {

class User;
class UIRatingRoadDot;
class UIRoadDot;

class UIRatingRoadmap : public HBPlugin::Panel {
 public:
  static constexpr const char* ElementRef = "Lobby/Rating/Dot";
  static constexpr float kFadeSeconds = 0.3f;

  engine::Ref<engine::CanvasGroup> CGroup;
  engine::Ref<engine::ScrollRect> ScrollRect;
  engine::Ref<engine::GameObject> ElementsParent;
  std::vector<engine::Ref<engine::Image>> LeagueIcons;
  engine::Ref<engine::GameObject> Pointer;
  engine::Ref<engine::Text> CurrentRating;
  std::vector<engine::Ref<UIRatingRoadDot>> SpawnedInstances;
  engine::Ref<User> U;
  std::vector<engine::Ref<UIRatingRoadDot>> CanClaimThis;
  int AllLevelsCount = 0;
  int NextLeagueIdx = 0;

  void Preload();
  void OnCloseClick();
  void CloseCustom();
  void OnClaimClick(UIRoadDot* Dot);
  void SetLeague(const std::string& LeagueKey);
  void DespawnAll();
  /// The league number in a track key ("League_3" -> 3); 0 when it does not parse.
  static int LeagueNumber(const std::string& Key);

  static void RegisterTemplates(engine::AssetRegistry& Registry);
  static UIRatingRoadmap* Build(engine::GameObject* parent, int LeagueCount);

 protected:
  void OnShowStart() override;
  void OnCloseStart() override;
  void OnDestroy() override;

 private:
  void OnInstanceCreated(UIRatingRoadDot* Dot, int Index);
  void UpdateBadge();
  HBPlugin::AProgress* Track() const;
};

}  // namespace QV

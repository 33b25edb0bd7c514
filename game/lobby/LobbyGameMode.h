#pragma once
// The lobby scene's manager. On entry it dresses a preview copy of the player's mech, hides the
// transition overlay once the preview's skin has loaded, settles and saves the arcade position,
// clears the arcade carry-over and starts the show of the last battle's rewards. It routes the
// hub's play button by the selected mode, runs the simulated match search, and loads the battle
// behind the overlay.
//
// The battle is asked for once: further play taps, a late cancel or a second search result while
// the overlay fades in change nothing.

#include <memory>

#include <glm/vec2.hpp>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/managers/AManager.h"

namespace Davud {
class Mech;
struct FMech;
}  // namespace Davud

namespace HBPlugin {
class DragRotateTag;
class UILoaderBetween;
}  // namespace HBPlugin

namespace QV {

class MatchSearchController;
class UILobby;

class LobbyGameMode : public HBPlugin::AManager<LobbyGameMode> {
 public:
  static constexpr float kLoadCombatDelay = 1.0f;

  engine::Ref<HBPlugin::DragRotateTag> DragRotation;
  engine::Ref<Davud::Mech> ActiveMech;
  engine::Ref<::QV::UILobby> UILobby;
  engine::Ref<MatchSearchController> MSearch;
  engine::Ref<HBPlugin::UILoaderBetween> Loader;
  /// Range of the simulated search time in seconds (x minimum, y maximum).
  glm::vec2 SearchTime{4.0f, 9.0f};
  bool bMatchSearching = false;
  /// The arcade settlement of this entry (0 restarted, 1 next chapter, 2 next difficulty, 3 done).
  int ArcadeResult = 0;
  /// The preview's own copy of the player's mech.
  std::shared_ptr<Davud::FMech> PreviewMech;
  /// The entry routine has run to its end.
  bool bEntryDone = false;
  /// The overlay was hidden after the preview's skin loaded.
  bool bLoaderHidden = false;

  void PlayButtonClicked();
  void OnModeTypeClick();
  void ArcadeRoutine();
  void BossFightRoutine();
  void QuickMatchRoutine();
  void OnMatchSearchResult(bool bSuccess);
  /// The overlay fades in, then the application instance loads a battle; once per lobby.
  void LoadCombat();
  /// A tap on the preview: the wardrobe.
  void OnDavudClick();
  void HideLoaderAtStart();
  bool IsCombatLoading() const { return bCombatLoading; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine EntryRoutine();
  bool bCombatLoading = false;
};

}  // namespace QV

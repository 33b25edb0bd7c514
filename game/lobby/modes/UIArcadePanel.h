#pragma once
// The arcade panel: an icon per difficulty (done ones with their mark, the player's one larger,
// later ones greyed) and a card per chapter of the player's difficulty, named "Chapter<index>"
// under Window/Chapters. Earlier chapters are completed and take no taps, the player's chapter
// shows the best stage reached and starts the current stage, later ones are locked and name the
// chapter to finish first. Built once per lobby visit, at the first opening.
//
// The new-chapter panel (spawned by the hub from "Lobby/NewChapterPanel") announces a finished
// chapter or difficulty; its button goes on with the play button's action.

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/ui/BigPanel.h"
#include "framework/ui/Panel.h"
#include "game/core/config/ArcadeChapter.h"

namespace engine {
class AssetRegistry;
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace QV {

class UIChapterView : public engine::Component {
 public:
  engine::Ref<engine::Image> MainImage;
  engine::Ref<engine::Text> ChapterNameLabel;
  engine::Ref<engine::GameObject> Outline;
  engine::Ref<engine::GameObject> Checkmark;
  engine::Ref<engine::Button> Button;
  engine::Ref<engine::Text> LockedText;
  engine::Ref<engine::Text> BestLabel;
  glm::vec4 CurrentColor{1.0f, 0.85f, 0.3f, 1.0f};
  glm::vec4 CompletedTextColor{0.4f, 0.9f, 0.4f, 1.0f};
  ArcadeChapter Chapter;
  bool bCompleted = false;
  bool bLocked = false;

  /// A chapter at or before the player's: the player's one is current, earlier ones completed.
  void Init(const ArcadeChapter& InChapter, int Index, int PlayerChapter, int PlayerStage);
  /// A chapter after the player's, naming the chapter before it.
  void InitLocked(const ArcadeChapter& InChapter, const std::string& PreviousSpriteUID);
  /// The chapter the player's arcade position now points to; nothing without one.
  void InitNextView();
  void SetCurrentChapter();
  void SetCompleted();
  /// Starts the current stage.
  void OnButtonClick();

 private:
  void ShowChapter(const ArcadeChapter& InChapter);
};

class UIArcadePanel : public HBPlugin::BigPanel {
 public:
  static constexpr const char* kBestPref = "ArcadeBest";

  engine::Ref<engine::GameObject> AllChaptersParent;
  engine::Ref<engine::GameObject> DifficultyIconsParent;
  engine::Ref<UIChapterView> CurrentView;
  bool bInitialized = false;

  void Preload();
  void CreateDifficultyItem(int Index, int PlayerDifficulty, int Count);
  void CreateChaptersFor(int Difficulty);

  static UIArcadePanel* Build(engine::GameObject* parent);

 protected:
  void OnShowStart() override;
};

class NewChapterPanel : public HBPlugin::Panel {
 public:
  static constexpr const char* kTemplate = "Lobby/NewChapterPanel";

  engine::Ref<engine::Text> TitleText;
  engine::Ref<UIChapterView> ArcadeChapter;
  engine::Ref<engine::GameObject> DifficultyIcon;
  engine::Ref<engine::CanvasGroup> Background;

  /// Fills the panel from the lobby's arcade result (1 chapter, 2 difficulty, 3 all done).
  void Init();
  /// Removes the panel and goes on with the play button's action.
  void OnButtonClick();

  static void RegisterTemplate(engine::AssetRegistry& Registry);

 protected:
  void OnShowStart() override;
};

}  // namespace QV

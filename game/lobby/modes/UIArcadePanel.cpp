/*
 * Builds and fills the arcade screens: a panel with a row of difficulties and the chapters of the
 * player's current one, and a panel announcing what was just unlocked. Build makes the empty
 * containers, and Preload fills them from the arcade config and the player's progress the first
 * time the panel is shown. Both panels make their cards with BuildChapterCard, and a card is then
 * put into its state by one of the UIChapterView initialisers. A tap on a playable card loads the
 * combat, while the announcement's button closes that panel and passes on to the lobby's play
 * action.
 */
#include "game/lobby/modes/UIArcadePanel.h"

#include <string>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Arcade.h"
#include "game/core/config/ArcadeConfigSO.h"
#include "game/core/config/ArcadeProgress.h"
#include "game/core/config/Configs.h"
#include "game/core/profile/User.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/UILobby.h"

namespace QV {

namespace W = LobbyWidgets;

namespace {

using LobbyWidgets::R;

// Null when there is no game instance, no user or no stored progress; the panel's callers then
// count from index 0, as for a new player.
const ArcadeProgress* PlayerProgress() {
  if (!QVGameInstance::Exist()) return nullptr;
  User* user = QVGameInstance::I()->Usr.Get();
  return user != nullptr ? user->GetArcadeProgress() : nullptr;
}

std::string ChapterName(const std::string& SpriteUID) { return HBPlugin::Locale::GetText("SID_" + SpriteUID); }

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.Get()) t->SetText(value);
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

// A chapter card: a button over the picture, the name, the best stage or the completed mark,
// the lock text, the outline of the player's chapter.
UIChapterView* BuildChapterCard(const std::string& name, engine::GameObject* parent, glm::vec2 min, glm::vec2 max) {
  engine::Button* button = W::Button(name, parent, min, max);
  engine::GameObject& card = button->Owner();
  auto* view = card.AddComponent<UIChapterView>();
  view->Button = R(button);
  view->MainImage = R(card.GetComponent<engine::Image>());
  view->ChapterNameLabel = R(W::Label("Name", &card, {0.0f, 0.8f}, {1.0f, 1.0f}));
  view->BestLabel = R(W::Label("Best", &card, {0.0f, 0.0f}, {1.0f, 0.2f}));
  view->LockedText = R(W::Label("LockedText", &card, {0.0f, 0.3f}, {1.0f, 0.6f}));
  // The lock text, outline and checkmark start hidden; the state methods of the card only switch
  // on what they need.
  view->LockedText->Owner().SetActive(false);
  view->Outline = R(W::Element("Outline", &card, {0, 0}, {1, 1}));
  view->Outline->SetActive(false);
  view->Checkmark = R(W::Element("Checkmark", &card, {0.8f, 0.8f}, {1.0f, 1.0f}));
  view->Checkmark->SetActive(false);
  engine::Ref<UIChapterView> viewRef(view);
  // The handler resolves a reference at click time instead of keeping a bare pointer to the card.
  button->OnClick.Add(view, "chapter", [viewRef] {
    if (UIChapterView* v = viewRef.Get()) v->OnButtonClick();
  });
  return view;
}

}  // namespace

// ---- chapter card

void UIChapterView::ShowChapter(const ArcadeChapter& InChapter) {
  Chapter = InChapter;
  SetText(ChapterNameLabel, ChapterName(Chapter.SpriteUID));
}

// Meant for chapters up to the player's own: any Index other than PlayerChapter is marked
// completed, so CreateChaptersFor sends later ones to InitLocked instead.
void UIChapterView::Init(const ArcadeChapter& InChapter, int Index, int PlayerChapter, int /*PlayerStage*/) {
  ShowChapter(InChapter);
  bLocked = false;
  if (Index == PlayerChapter) {
    SetCurrentChapter();
  } else {
    SetCompleted();
  }
}

void UIChapterView::SetCurrentChapter() {
  bCompleted = false;
  // Needs ShowChapter to have run, because the total is the combat count of the stored chapter.
  // The best stage comes from the preferences, not from the progress: a best of 3 in a chapter of
  // 10 combats ends in "3/10".
  SetText(BestLabel, HBPlugin::Locale::GetText("SID_BEST") + std::to_string(engine::Prefs::GetInt(UIArcadePanel::kBestPref, 0)) +
                         "/" + std::to_string(Chapter.Combats.size()));
  SetActive(Outline, true);
}

void UIChapterView::SetCompleted() {
  bCompleted = true;
  // The button is disabled and bCompleted is set as well, so OnButtonClick refuses even if it is
  // called by other means.
  if (engine::Button* b = Button.Get()) b->SetInteractable(false);
  if (engine::Text* best = BestLabel.Get()) {
    best->SetText(HBPlugin::Locale::GetText("SID_COMPLETED"));
    best->SetColor(CompletedTextColor);
  }
  SetActive(Checkmark, true);
}

void UIChapterView::InitLocked(const ArcadeChapter& InChapter, const std::string& PreviousSpriteUID) {
  ShowChapter(InChapter);
  bLocked = true;
  if (engine::Button* b = Button.Get()) b->SetInteractable(false);
  if (engine::Text* locked = LockedText.Get()) {
    std::string text = HBPlugin::Locale::GetText("SID_COMPLETE_CH");
    const std::string previous = ChapterName(PreviousSpriteUID);
    // Puts the previous chapter's name in place of the first "{0}", which is three characters
    // long. A translation without the placeholder is shown unchanged.
    if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, previous);
    locked->SetText(text);
    locked->Owner().SetActive(true);
  }
  // A locked chapter has no best stage to show.
  if (engine::Text* best = BestLabel.Get()) best->Owner().SetActive(false);
}

void UIChapterView::InitNextView() {
  const ArcadeConfigSO* config = Configs::GetArcadeConfig();
  // The config picks the chapter from the player's progress. If it finds none, the card keeps its
  // present content.
  const ArcadeChapter* chapter = config != nullptr ? config->GetChapter(PlayerProgress()) : nullptr;
  if (chapter != nullptr) ShowChapter(*chapter);
}

void UIChapterView::OnButtonClick() {
  if (bLocked || bCompleted) return;
  if (LobbyGameMode::Exist()) LobbyGameMode::I()->LoadCombat();
}

// ---- arcade panel

void UIArcadePanel::OnShowStart() {
  // Filled before the base class begins showing the panel, so the cards are there from the start.
  if (!bInitialized) Preload();
  BigPanel::OnShowStart();
}

void UIArcadePanel::Preload() {
  // Set before the config is checked, so a game without an arcade logs its message once and later
  // showings skip the work.
  bInitialized = true;
  const ArcadeConfigSO* config = Configs::GetArcadeConfig();
  if (config == nullptr) {
    engine::Log::Info("UIArcadePanel: no arcade in this game; no chapters to show", this);
    return;
  }
  const ArcadeProgress* progress = PlayerProgress();
  const int playerDifficulty = progress != nullptr ? progress->DifficultyIndex : 0;
  const int count = static_cast<int>(config->AllDifficulties.size());
  for (int i = 0; i < count; ++i) {
    CreateDifficultyItem(i, playerDifficulty, count);
    // Only the player's own difficulty gets chapter cards; the others appear just as icons.
    if (i == playerDifficulty) CreateChaptersFor(i);
  }
}

void UIArcadePanel::CreateDifficultyItem(int Index, int PlayerDifficulty, int Count) {
  engine::GameObject* parent = DifficultyIconsParent.Get();
  if (parent == nullptr) return;
  // The row is split into equal cells, with the icon on the first 60% and the spacer on the rest.
  // With Count 4 and Index 1 the cell starts at 0.25, the icon ends at 0.40 and the spacer runs to
  // 0.50. A Count of 0 is treated as 1 to avoid dividing by zero.
  const float width = 1.0f / static_cast<float>(Count > 0 ? Count : 1);
  const float x = width * static_cast<float>(Index);
  engine::GameObject* icon = W::Element("Difficulty" + std::to_string(Index), parent, {x, 0.0f}, {x + width * 0.6f, 1.0f});
  engine::Image* image = icon->AddComponent<engine::Image>();
  image->SetRaycastTarget(false);
  engine::GameObject* done = W::Element("Done", icon, {0.6f, 0.6f}, {1.0f, 1.0f});
  // Difficulties below the player's carry the done mark, the player's own is enlarged and later
  // ones are greyed.
  done->SetActive(Index < PlayerDifficulty);
  if (Index == PlayerDifficulty) icon->GetTransform().SetLocalScale(glm::vec3(1.5f));
  if (Index > PlayerDifficulty) image->SetColor(glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
  // No spacer follows the last icon.
  if (Index + 1 < Count) W::Element("Spacer" + std::to_string(Index), parent, {x + width * 0.6f, 0.4f}, {x + width, 0.6f});
}

void UIArcadePanel::CreateChaptersFor(int Difficulty) {
  const ArcadeConfigSO* config = Configs::GetArcadeConfig();
  const Arcade* arcade = config != nullptr ? config->GetArcade(Difficulty) : nullptr;
  engine::GameObject* parent = AllChaptersParent.Get();
  if (arcade == nullptr || parent == nullptr) return;
  const ArcadeProgress* progress = PlayerProgress();
  const int playerChapter = progress != nullptr ? progress->ChapterIndex : 0;
  const int playerStage = progress != nullptr ? progress->CombatIndex : 0;
  const int count = static_cast<int>(arcade->Chapters.size());
  // Cards fill 90% of their cell, which leaves a gap: five chapters give cells of 0.2 and cards
  // 0.18 wide.
  const float width = 1.0f / static_cast<float>(count > 0 ? count : 1);
  for (int i = 0; i < count; ++i) {
    const float x = width * static_cast<float>(i);
    UIChapterView* card = BuildChapterCard("Chapter" + std::to_string(i), parent, {x, 0.0f}, {x + width * 0.9f, 1.0f});
    const ArcadeChapter& chapter = arcade->Chapters[static_cast<size_t>(i)];
    // With ChapterIndex 1 and three chapters, card 0 is completed, card 1 is current and card 2 is
    // locked, naming chapter 1 as the one to finish. The i - 1 below stays in range as long as
    // ChapterIndex is not negative.
    if (i > playerChapter) {
      card->InitLocked(chapter, arcade->Chapters[static_cast<size_t>(i - 1)].SpriteUID);
    } else {
      card->Init(chapter, i, playerChapter, playerStage);
      // Remembered only for the player's own chapter; an index past the last chapter leaves
      // CurrentView as it was.
      if (i == playerChapter) CurrentView = R(card);
    }
  }
}

// Creates only the frame and the two containers. They must be set before Preload, which adds
// nothing to a missing parent.
UIArcadePanel* UIArcadePanel::Build(engine::GameObject* parent) {
  const auto shell = W::FullScreenPanel<UIArcadePanel>("ArcadePanel", parent);
  engine::GameObject* object = shell.Object;
  auto* panel = shell.Panel;
  engine::GameObject* window = shell.Window;
  panel->DifficultyIconsParent = R(W::Element("Difficulties", window, {0.2f, 0.8f}, {0.8f, 0.9f}));
  panel->AllChaptersParent = R(W::Element("Chapters", window, {0.0f, 0.1f}, {1.0f, 0.75f}));
  panel->CloseButton = R(W::Button("CloseButton", window, {0.9f, 0.9f}, {1.0f, 1.0f}));
  // Left inactive until the panel is shown.
  object->SetActive(false);
  return panel;
}

// ---- new-chapter panel

void NewChapterPanel::OnShowStart() { Init(); }

void NewChapterPanel::Init() {
  // Without a lobby game mode the result is taken as 0.
  const int result = LobbyGameMode::Exist() ? LobbyGameMode::I()->ArcadeResult : 0;
  if (engine::CanvasGroup* background = Background.Get()) background->SetAlpha(1.0f);
  Owner().SetActive(true);
  UIChapterView* card = ArcadeChapter.Get();
  switch (result) {
    case ArcadeProgress::NEW_CHAPTER:
      SetText(TitleText, HBPlugin::Locale::GetText("SID_NEW_CHAPTER"));
      if (card != nullptr) card->InitNextView();
      break;
    case ArcadeProgress::NEW_DIFFICULTY:
      SetText(TitleText, HBPlugin::Locale::GetText("SID_NEW_DIFF"));
      if (card != nullptr) card->Owner().SetActive(false);
      SetActive(DifficultyIcon, true);
      break;
    // Any other result is announced as everything completed, without a card or a difficulty icon.
    default:
      SetText(TitleText, HBPlugin::Locale::GetText("SID_ALL_COMPLETE"));
      if (card != nullptr) card->Owner().SetActive(false);
      break;
  }
  // Called directly, so showing is finished within the same call.
  OnShowFinish();
}

void NewChapterPanel::OnButtonClick() {
  // The hub releases this panel: nothing of it is touched afterwards.
  LobbyGameMode* mode = LobbyGameMode::Exist() ? LobbyGameMode::I() : nullptr;
  // Mode and hub are held in locals, so the play action below can still run once the panel has
  // been released.
  UILobby* hub = mode != nullptr ? mode->UILobby.Get() : nullptr;
  if (hub != nullptr) {
    hub->Despawn(this);
  } else {
    // With no hub to release it, the panel is only hidden.
    Owner().SetActive(false);
  }
  if (mode != nullptr) mode->PlayButtonClicked();
}

void NewChapterPanel::RegisterTemplate(engine::AssetRegistry& Registry) {
  // Makes repeated calls harmless: a template already registered is kept.
  if (Registry.HasTemplate(kTemplate)) return;
  Registry.RegisterTemplate(kTemplate, [](engine::GameObject& root) {
    engine::RectTransform::Of(root).SetAnchors({0, 0}, {1, 1});
    engine::RectTransform::Of(root).SetSizeDelta({0, 0});
    root.AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.82f});
    auto* panel = root.AddComponent<NewChapterPanel>();
    engine::GameObject* background = W::Element("Background", &root, {0, 0}, {1, 1});
    panel->Background = R(background->AddComponent<engine::CanvasGroup>());
    panel->TitleText = R(W::Label("Title", background, {0.0f, 0.8f}, {1.0f, 0.95f}));
    panel->ArcadeChapter = R(BuildChapterCard("Chapter", background, {0.35f, 0.3f}, {0.65f, 0.75f}));
    engine::GameObject* icon = W::Element("DifficultyIcon", background, {0.4f, 0.4f}, {0.6f, 0.7f});
    icon->AddComponent<engine::Image>()->SetRaycastTarget(false);
    // Hidden by default; Init turns it on only for a new difficulty, when it takes the place of
    // the chapter card.
    icon->SetActive(false);
    panel->DifficultyIcon = R(icon);
    engine::Ref<NewChapterPanel> self(panel);
    W::Button("ContinueButton", background, {0.35f, 0.05f}, {0.65f, 0.2f}, "SID_CONTINUE")
        ->OnClick.Add(panel, "continue", [self] {
          if (NewChapterPanel* p = self.Get()) p->OnButtonClick();
        });
  });
}

}  // namespace QV

/*
 * Assembles the battle HUD as a tree of objects under one canvas and fills in the references by
 * which its components reach each other. Build switches the root off, adds the fight layer, the
 * skill chooser and the panels, and switches the root on as its last step, so that components wake
 * with their wiring done. The small helpers make single widgets and return the component to be
 * stored. Feed rows, pawn overlays, chests, badges and flying icons are templates instead: an
 * address, a name and a function that fills an empty root. CombatUI is the shared hub that holds
 * the panels, and CombatHud is given that hub and the chooser.
 */
#include "game/combat_hud/CombatHudBuilder.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Gradient4.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/combat_hud/CombatHud.h"
#include "game/combat_hud/CombatHudControls.h"
#include "game/combat_hud/CombatPawnOverlays.h"
#include "game/combat_hud/CombatUI.h"
#include "game/combat_hud/KillStreak.h"
#include "game/combat_hud/LootboxInCombatPanel.h"
#include "game/combat_hud/RevivePanel.h"
#include "game/combat_hud/SupplyPointInfoPanel.h"
#include "game/combat_hud/UIActiveSkillButton.h"
#include "game/combat_hud/UIActiveSkills.h"
#include "game/combat_hud/UIAutoFireToggle.h"
#include "game/combat_hud/UICombatEnd.h"
#include "game/combat_hud/UICombatEndSlider.h"
#include "game/combat_hud/UICombatEventEntry.h"
#include "game/combat_hud/UICombatEvents.h"
#include "game/combat_hud/UICombatPawn.h"
#include "game/combat_hud/UIFireButton.h"
#include "game/combat_hud/UILvlProgress.h"
#include "game/combat_hud/UISmallShopPanel.h"
#include "game/combat_hud/UIMiniBadge.h"
#include "game/combat_hud/UIMiniChest.h"
#include "game/combat_hud/UIRoulette.h"
#include "game/combat_hud/UISkillButton.h"
#include "game/combat_hud/UISkillSelect.h"
#include "game/core/app/SettingsPanel.h"
#include "game/core/config/Assets.h"
#include "game/lobby/AdErrorPanel.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/OpenedBoxPanel.h"
#include "game/lobby/UIResView.h"

namespace QV {

namespace W = LobbyWidgets;
using W::R;

namespace {

// The corners are fractions of the parent's rectangle and may go past its edges, as the glows do
// with -0.2 and 1.2. Taps are off by default, so a decoration laid over a button does not catch
// the press meant for it.
engine::Image* Picture(const std::string& name, engine::GameObject* parent, glm::vec2 min, glm::vec2 max,
                       glm::vec4 colour = glm::vec4(1.0f), bool bTaps = false) {
  engine::Image* image = W::Element(name, parent, min, max)->AddComponent<engine::Image>();
  image->SetColor(colour);
  image->SetRaycastTarget(bTaps);
  return image;
}

// Starts at a fill of 1, the whole picture; a lower amount later cuts part of it away in the
// manner of the given method. It goes through Picture with the default for taps, so it takes none.
engine::Image* FilledPicture(const std::string& name, engine::GameObject* parent, glm::vec2 min, glm::vec2 max,
                             engine::Image::FillMethod method, glm::vec4 colour) {
  engine::Image* image = Picture(name, parent, min, max, colour);
  image->SetType(engine::Image::Type::Filled);
  image->SetFillMethod(method);
  image->SetFillAmount(1.0f);
  return image;
}

/// A bar that takes no taps: a slider over a filled picture.
engine::Slider* Bar(const std::string& name, engine::GameObject* parent, glm::vec2 min, glm::vec2 max,
                    engine::Image** fill) {
  engine::GameObject* object = W::Element(name, parent, min, max);
  auto* slider = object->AddComponent<engine::Slider>();
  // Players must not drag this slider; its value is set from code alone.
  slider->SetInteractable(false);
  slider->SetMinValue(0.0f);
  // The range is 0 to 1, so callers give a share and not a raw amount: 30 health out of 120 has to
  // be passed as 0.25.
  slider->SetMaxValue(1.0f);
  engine::GameObject* fillObject = W::Element("Fill", object, {0, 0}, {1, 1});
  engine::Image* image = fillObject->AddComponent<engine::Image>();
  image->SetRaycastTarget(false);
  // The slider resizes this rectangle to match its value. The fill is a child stretched over the
  // slider's object, so a full value covers the whole bar.
  slider->SetFillRect(&engine::RectTransform::Of(*fillObject));
  // The fill is handed out only when asked for. Pawn overlays and the end screen want the image
  // itself, while the level bar passes null and keeps just the slider.
  if (fill != nullptr) *fill = image;
  return slider;
}

/// The round controls' pictures (tools/make_icons.py), tinted by the image's colour. Loaded
/// later; a picture that does not load leaves the plain rectangle.
constexpr const char* kHudSprites = "UI/Combat";
/// The end screen's copy of the lobby's opened-box panel.
constexpr const char* kOpenedBoxAddress = "Combat/HUD/OpenedBoxPanel";

void UseSprite(engine::Image* image, const char* name) {
  // The callback holds a Ref and not the bare pointer, because the image may be destroyed before
  // the sprite arrives. Get then gives null and the late sprite is dropped.
  const engine::Ref<engine::Image> ref(image);
  Assets::LoadSpriteByName(
      kHudSprites, name,
      [ref](std::shared_ptr<const engine::Sprite> sprite) {
        if (engine::Image* target = ref.Get(); target != nullptr && sprite) target->SetSprite(std::move(sprite));
      },
      image);
}

// Puts both anchors on one point, replacing the ones the element was made with. With no stretch
// between anchors, the size delta is the real size in canvas units, and the last argument is an
// offset from that point.
void Place(engine::GameObject* object, glm::vec2 anchor, glm::vec2 size, glm::vec2 at = {0.0f, 0.0f}) {
  engine::RectTransform& rect = engine::RectTransform::Of(*object);
  rect.SetAnchors(anchor, anchor);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(at);
}

// Builds a round button from a disc, a reload disc over it and a crosshair in its middle half. The
// two upper pictures come from Picture and take no taps, so a press on them is left to the button
// underneath.
UIFireButton* FireButton(int index, engine::GameObject* parent, glm::vec2 anchor) {
  engine::GameObject* object = W::Element("FireButton" + std::to_string(index), parent, anchor, anchor);
  Place(object, anchor, {200.0f, 200.0f});
  engine::Image* bg = object->AddComponent<engine::Image>();
  bg->SetType(engine::Image::Type::Filled);
  bg->SetFillMethod(engine::Image::FillMethod::Radial360);
  bg->SetFillAmount(1.0f);
  bg->SetColor({0.95f, 0.45f, 0.25f, 0.85f});
  UseSprite(bg, "Disc");
  auto* button = object->AddComponent<UIFireButton>();
  button->ButtonIndex = index;
  // The index is set before Attach, so the control can already read it there. The three image
  // references are filled in afterwards, so code in Attach must not count on them.
  object->AddComponent<UIFireButtonControl>()->Attach(button);
  button->BGImage = R(bg);
  engine::Image* reloading =
      FilledPicture("Reloading", object, {0, 0}, {1, 1}, engine::Image::FillMethod::Radial360, {1, 1, 1, 0.35f});
  UseSprite(reloading, "Disc");
  // Hidden at the start: its fill is 1, so it would otherwise lay a pale disc over a button that
  // is ready to fire.
  reloading->Owner().SetActive(false);
  button->ReloadingImage = R(reloading);
  engine::Image* aim = Picture("Aim", object, {0.25f, 0.25f}, {0.75f, 0.75f});
  UseSprite(aim, "Crosshair");
  button->AimImage = R(&aim->Owner());
  return button;
}

UIActiveSkillButton* SkillButton(int index, engine::GameObject* parent) {
  engine::GameObject* object = W::Element("Skill" + std::to_string(index), parent, {0, 0}, {0, 0});
  // Slots run to the right from the bottom left corner in steps of 160: index 0 is at x 120, index
  // 1 at 280. With a width of 140, neighbours keep a gap of 20.
  Place(object, {0.0f, 0.0f}, {140.0f, 140.0f}, {120.0f + 160.0f * static_cast<float>(index), 320.0f});
  auto* button = object->AddComponent<UIActiveSkillButton>();
  engine::Image* bg = object->AddComponent<engine::Image>();
  bg->SetType(engine::Image::Type::Filled);
  bg->SetFillMethod(engine::Image::FillMethod::Radial360);
  bg->SetFillAmount(1.0f);
  // The colour is read from the button component, which is why that component is added before the
  // background image.
  bg->SetColor(button->InactiveIconColor);
  button->BG = R(bg);
  button->Btn = R(object->AddComponent<engine::Button>());
  button->SkillIcon = R(Picture("Icon", object, {0.15f, 0.15f}, {0.85f, 0.85f}));
  engine::Text* timer = W::Label("Timer", object, {0, 0}, {1, 1});
  timer->Owner().SetActive(false);
  button->TimerText = R(timer);
  // Starts hidden, so the bar's CollectButtons later runs over slots that are switched off.
  object->SetActive(false);
  return button;
}

UISkillButton* Card(int index, engine::GameObject* parent) {
  engine::GameObject* object = W::Element("Card" + std::to_string(index), parent, {0, 0}, {0, 0});
  // Index 1 falls on the centre line: indices 0, 1 and 2 give -420, 0 and 420. At a width of 380
  // the gap is 40. The row is centred for three cards only, so another count needs another offset.
  const float x = (static_cast<float>(index) - 1.0f) * 420.0f;
  // Low enough that the row's slide of 600 down takes the whole card off the screen.
  Place(object, {0.5f, 0.3f}, {380.0f, 520.0f}, {x, 0.0f});
  auto* card = object->AddComponent<UISkillButton>();
  // The visible parts, the button, the fade group and the animator sit on this child. Tweens can
  // move or scale the face while the outer object keeps the card's place in the row.
  engine::GameObject* face = W::Element("Face", object, {0, 0}, {1, 1});
  card->TweenedTransform = R(face);
  engine::Image* bg = face->AddComponent<engine::Image>();
  card->BGImage = R(bg);
  card->GDNT = R(face->AddComponent<engine::Gradient4>());
  card->FaceGroup = R(face->AddComponent<engine::CanvasGroup>());
  card->Btn = R(face->AddComponent<engine::Button>());
  engine::Animator* shake = face->AddComponent<engine::Animator>();
  // Kept off so that the shake does not start playing as soon as the HUD wakes.
  shake->SetEnabled(false);
  card->Animator = R(shake);
  card->SkillIcon = R(Picture("Icon", face, {0.2f, 0.35f}, {0.8f, 0.85f}));
  card->SkillTitle = R(W::Label("Title", face, {0.05f, 0.05f}, {0.95f, 0.3f}));
  // The reel takes exactly the same rectangle as the icon above, so the one can stand in for the
  // other without a jump.
  engine::GameObject* window = W::Element("Reel", face, {0.2f, 0.35f}, {0.8f, 0.85f});
  engine::GameObject* strip = W::Element("Strip", window, {0, 0.5f}, {1, 0.5f});
  // The strip's anchors span the window's width at half height. A width delta of 0 therefore means
  // as wide as the window, while 1200 is the strip's full height, centred on the window's middle.
  engine::RectTransform::Of(*strip).SetSizeDelta({0.0f, 1200.0f});
  auto* reel = window->AddComponent<UIRoulette>();
  reel->RT = R(&engine::RectTransform::Of(*strip));
  // This ease overshoots: it reaches 1.05 at four fifths of the time and then settles back to 1.
  // The second one runs from 0 to 1 with no key beyond the end value.
  engine::AnimationCurve outBack;
  outBack.AddKey(0.0f, 0.0f);
  outBack.AddKey(0.8f, 1.05f);
  outBack.AddKey(1.0f, 1.0f);
  engine::AnimationCurve smooth;
  smooth.AddKey(0.0f, 0.0f);
  smooth.AddKey(1.0f, 1.0f);
  reel->RotationEases = {outBack, smooth};
  card->Roulette = R(reel);
  object->SetActive(false);
  return card;
}

/// The stick in the bottom left corner: a round pad and its knob.
UIJoystick* Joystick(engine::GameObject* parent) {
  engine::GameObject* pad = W::Element("Joystick", parent, {0, 0}, {0, 0});
  // The pad is 240 across and centred 200 right and 150 up from the corner, so its left edge is 80
  // and its lower edge 30 away from the screen's edges.
  engine::RectTransform::Of(*pad).SetLayout({0.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}, {240.0f, 240.0f},
                                            {200.0f, 150.0f});
  engine::Image* bg = pad->AddComponent<engine::Image>();
  bg->SetColor({0.85f, 0.9f, 1.0f, 0.45f});
  // The pad must receive touches for the stick to work. The knob, made by Picture, takes none, so
  // a drag that begins on the knob still reaches the pad.
  bg->SetRaycastTarget(true);
  UseSprite(bg, "Ring");
  engine::Image* knobImage = Picture("Knob", pad, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.9f, 0.92f, 1.0f, 0.8f});
  UseSprite(knobImage, "Disc");
  engine::GameObject* knob = &knobImage->Owner();
  // Both anchors of the knob are the pad's centre, so without this size it would have no extent.
  // The stick is handed this rectangle as the handle to move.
  engine::RectTransform::Of(*knob).SetSizeDelta({100.0f, 100.0f});
  auto* stick = pad->AddComponent<engine::OnScreenJoystick>();
  stick->SetHandle(&engine::RectTransform::Of(*knob));
  auto* control = pad->AddComponent<UIJoystick>();
  control->Stick = R(stick);
  return control;
}

}  // namespace

// Describes one row of the kill feed. The layout group lines children up in the order they are
// added, so the order of the calls below is the reading order: killer, word, skull, victim. Their
// widths of 200, 60, 28 and 200 plus three gaps of 8 come to 512, which fits the row's 520.
engine::Template CombatHudBuilder::FeedEntryTemplate() {
  return engine::Template{"Combat/HUD/FeedEntry", "FeedEntry", [](engine::GameObject& root) {
                            engine::RectTransform::Of(root).SetSizeDelta({520.0f, 48.0f});
                            auto* layout = root.AddComponent<engine::HorizontalLayoutGroup>();
                            layout->SetSpacing(8.0f);
                            auto* entry = root.AddComponent<UICombatEventEntry>();
                            entry->Rect = R(&engine::RectTransform::Of(root));
                            // The row keeps each part's own size (it places them from its top
                            // left): names, the word, the skull, all of the row's height.
                            const auto width = [](engine::Component* part, float w) {
                              engine::RectTransform& rect = engine::RectTransform::Of(part->Owner());
                              // The parts are made with anchors that stretch over the row's
                              // height, where a size delta is added to that height: 48 would give
                              // 96. Pulling both anchors to one point makes the delta the exact
                              // size.
                              rect.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
                              rect.SetSizeDelta({w, 48.0f});
                            };
                            engine::Text* killer = W::Label("Killer", &root, {0, 0}, {0, 1});
                            width(killer, 200.0f);
                            entry->KillerLabel = R(killer);
                            engine::Text* by = W::Label("By", &root, {0, 0}, {0, 1}, "SID_BY");
                            width(by, 60.0f);
                            entry->By = R(&by->Owner());
                            engine::Image* skull = Picture("Skull", &root, {0, 0}, {0, 1}, {0.9f, 0.9f, 0.9f, 1.0f});
                            width(skull, 28.0f);
                            entry->DeadImage = R(&skull->Owner());
                            engine::Text* dead = W::Label("Dead", &root, {0, 0}, {0, 1});
                            width(dead, 200.0f);
                            entry->DeadLabel = R(dead);
                            entry->Colors = {{1.0f, 0.55f, 0.45f, 1.0f}, {0.85f, 0.85f, 0.85f, 1.0f},
                                             {0.4f, 0.8f, 1.0f, 1.0f}};
                          }};
}

// Describes what floats over one pawn: name on top, health in the middle, reload bars along the
// bottom. Both anchors are the layer's lower left corner, so an overlay is placed by its offset
// from that corner.
engine::Template CombatHudBuilder::PawnOverlayTemplate() {
  return engine::Template{"Combat/HUD/PawnOverlay", "PawnOverlay", [](engine::GameObject& root) {
                            engine::RectTransform& rect = engine::RectTransform::Of(root);
                            rect.SetAnchors({0, 0}, {0, 0});
                            rect.SetSizeDelta({160.0f, 60.0f});
                            auto* overlay = root.AddComponent<UICombatPawn>();
                            overlay->Nickname = R(W::Label("Name", &root, {0, 0.6f}, {1, 1}));
                            engine::Image* fill = nullptr;
                            overlay->HPSlider = R(Bar("HP", &root, {0, 0.3f}, {1, 0.6f}, &fill));
                            overlay->Fill = R(fill);
                            // Shares the health bar's rectangle, so the number is written across
                            // the bar.
                            overlay->HPLabel = R(W::Label("HPLabel", &root, {0, 0.3f}, {1, 0.6f}));
                            for (int i = 0; i < kReloadSliders; ++i) {
                              // The cast keeps this from being a whole-number division. With three
                              // sliders the bars start at 0, 0.333 and 0.667 and, being 0.3 wide,
                              // leave small gaps. With four they would start every 0.25 and
                              // overlap, so the width must change along with the count.
                              const float x0 = static_cast<float>(i) / kReloadSliders;
                              engine::Image* gunFill = nullptr;
                              overlay->GunReloadIndication.push_back(R(Bar("Reload" + std::to_string(i), &root,
                                                                           {x0, 0.0f}, {x0 + 0.3f, 0.25f}, &gunFill)));
                              // Both lists grow in the same pass, so an index means the same
                              // reload bar in the sliders and in the fill images.
                              overlay->FillImages.push_back(R(gunFill));
                            }
                          }};
}

// Bare pointers are used only while building; what must last is stored through R. The returned
// component lives on the root object, so it is good only as long as that object is.
CombatHud* CombatHudBuilder::Build() {
  engine::Canvas* canvas = engine::UI::CreateCanvas(kRootName, 10);
  canvas->SetScaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
  engine::GameObject* root = &canvas->Owner();
  root->SetActive(false);  // everything is wired before anything wakes

  auto* ui = root->AddComponent<CombatUI>();
  ui->SSCanvas = R(canvas);

  engine::GameObject* overlays = W::Element("PawnOverlays", root, {0, 0}, {1, 1});
  // The component that makes overlays sits on the root, and the layer is just the parent for what
  // it makes.
  auto* overlayMaker = root->AddComponent<CombatPawnOverlays>();
  overlayMaker->Layer = R(overlays);
  overlayMaker->OverlayTemplate = PawnOverlayTemplate();

  // The clock, counters, feed, streak banner, controls and menu button hang below this object, so
  // switching it off hides them together. The chooser and the panels are its siblings under the
  // root and are not affected.
  engine::GameObject* fight = W::Element("InCombat", root, {0, 0}, {1, 1});
  ui->InCombatUI = R(fight);
  ui->TimerText = R(W::Label("Clock", fight, {0.45f, 0.92f}, {0.55f, 0.99f}));
  // The counters sit left of the menu button, each under its caption.
  ui->KillsStatLabel = R(W::Label("Kills", fight, {0.74f, 0.92f}, {0.82f, 0.97f}));
  // Kills have a known starting value, so the counter shows it before the first kill is reported.
  ui->KillsStatLabel->SetText("0");
  W::Label("KillsCaption", fight, {0.74f, 0.88f}, {0.82f, 0.92f}, "SID_KILLS");
  ui->LeftStatLabel = R(W::Label("Left", fight, {0.83f, 0.92f}, {0.91f, 0.97f}));
  W::Label("LeftCaption", fight, {0.83f, 0.88f}, {0.91f, 0.92f}, "SID_ALIVE");
  engine::GameObject* danger = &W::Label("DangerZone", fight, {0.35f, 0.75f}, {0.65f, 0.85f}, "SID_DANGER_ZONE")->Owner();
  // The alert is held as an object and starts off; showing it takes only a switch of the object's
  // active state.
  danger->SetActive(false);
  ui->DangerZoneAlert = R(danger);

  engine::GameObject* feedObject = W::Element("Feed", fight, {0.01f, 0.55f}, {0.35f, 0.99f});
  auto* feedLayout = feedObject->AddComponent<engine::VerticalLayoutGroup>();
  feedLayout->SetSpacing(4.0f);
  // Without this the rows would be stretched to share out the feed's height. They keep their own
  // 48 units instead.
  feedLayout->SetChildForceExpandHeight(false);
  auto* feed = feedObject->AddComponent<UICombatEvents>();
  feed->ParentPos = R(feedObject);
  feed->EntryTemplate = FeedEntryTemplate();
  ui->UICombatEventsRef = R(feed);

  engine::Text* banner = W::Label("Streak", fight, {0.3f, 0.6f}, {0.7f, 0.72f});
  // Hidden through its alpha and not by switching it off, so the object stays active and a fade
  // can start from 0.
  banner->SetAlpha(0.0f);
  auto* streak = fight->AddComponent<KillStreak>();
  streak->ExclamationText = R(banner);
  streak->Root = R(ui);
  streak->StreakColors = {{1.0f, 0.9f, 0.3f, 1.0f}, {1.0f, 0.65f, 0.2f, 1.0f}, {1.0f, 0.4f, 0.2f, 1.0f},
                          {1.0f, 0.2f, 0.5f, 1.0f}};
  ui->KillStreakRef = R(streak);

  engine::GameObject* controls = W::Element("Overlay", fight, {0, 0}, {1, 1});
  // This group covers the fire buttons, auto-fire, stick, skill slots and level bar at once. The
  // clock, the feed and the menu button lie outside it, so fading or blocking the controls leaves
  // them alone.
  ui->OverlayGroup = R(controls->AddComponent<engine::CanvasGroup>());
  // The buttons are pushed in the order of their indices, so a button's place in the list equals
  // its ButtonIndex. Keep the two in step when adding one.
  ui->FireButtons.push_back(R(FireButton(0, controls, {0.9f, 0.2f})));
  ui->FireButtons.push_back(R(FireButton(1, controls, {0.78f, 0.12f})));
  engine::GameObject* autoFire = W::Element("AutoFire", controls, {0.93f, 0.42f}, {0.98f, 0.5f});
  auto* toggle = autoFire->AddComponent<UIAutoFireToggle>();
  toggle->ButtonImage = R(autoFire->AddComponent<engine::Image>());
  W::Label("Label", autoFire, {0, 0}, {1, 1}, "SID_AUTO_FIRE");
  autoFire->AddComponent<UIAutoFireControl>()->Attach(toggle);
  Joystick(controls);

  engine::GameObject* skillsObject = W::Element("Skills", controls, {0, 0}, {1, 1});
  auto* bar = skillsObject->AddComponent<UIActiveSkills>();
  for (int i = 0; i < kSkillButtons; ++i) SkillButton(i, skillsObject);
  // The results of SkillButton are not kept, so this call is how the bar gets its slots. It must
  // come after the loop, and Attach follows once the bar is filled.
  bar->CollectButtons();
  ui->ActiveSkills = R(bar);
  skillsObject->AddComponent<UIActiveSkillsControl>()->Attach(bar);

  engine::GameObject* levelObject = W::Element("LevelBar", controls, {0.35f, 0.93f}, {0.44f, 0.98f});
  auto* level = levelObject->AddComponent<UILvlProgress>();
  level->ProgressSlider = R(Bar("Progress", levelObject, {0, 0}, {1, 0.4f}, nullptr));
  level->LevelLabel = R(W::Label("Level", levelObject, {0, 0.4f}, {1, 1}));
  ui->LvlProgress = R(level);
  levelObject->AddComponent<UILevelBarControl>()->Bar = R(level);

  engine::GameObject* chooserObject = W::Element("SkillSelect", root, {0, 0}, {1, 1});
  engine::RectTransform& chooserRect = engine::RectTransform::Of(*chooserObject);
  // The chooser is parked at its hidden height and not switched off, so its components wake with
  // the rest of the HUD and it only has to slide in. Its group is made non-interactive below, so
  // the cards cannot be pressed while it is parked.
  chooserRect.SetAnchoredPosition({0.0f, UISkillSelect::kHiddenY});
  auto* chooserGroup = chooserObject->AddComponent<engine::CanvasGroup>();
  chooserGroup->SetInteractable(false);
  engine::Text* remained = W::Label("Remained", chooserObject, {0.35f, 0.55f}, {0.65f, 0.6f});
  remained->Owner().SetActive(false);
  engine::GameObject* cards = W::Element("Cards", chooserObject, {0, 0}, {1, 1});
  for (int i = 0; i < kCards; ++i) Card(i, cards);
  auto* chooser = chooserObject->AddComponent<UISkillSelect>();
  chooser->Rect = R(&chooserRect);
  chooser->SkillsParent = R(cards);
  chooser->CGroup = R(chooserGroup);
  chooser->RemainedSkillsText = R(remained);
  chooser->ActiveSkills = R(bar);
  // Needs the cards to exist and SkillsParent to be set, so it stays below both. The skill bar,
  // too, has to be built before the chooser, which is given a reference to it.
  chooser->CollectButtons();
  ui->SkillSelect = R(chooser);
  chooserObject->AddComponent<UISkillChoiceControl>()->Attach(chooser);

  engine::GameObject* reviveObject = W::Element("RevivePanel", root, {0, 0}, {1, 1});
  auto* revive = reviveObject->AddComponent<RevivePanel>();
  revive->Background = R(W::Dimmer("Background", reviveObject, 0.0f)->GetComponent<engine::Image>());
  // The window is separate from the background, so its fade group and its scaling act on the
  // window's contents and leave the background as it is.
  engine::GameObject* inner = W::Element("Inner", reviveObject, {0.3f, 0.2f}, {0.7f, 0.85f});
  revive->InnerCGroup = R(inner->AddComponent<engine::CanvasGroup>());
  revive->ScalableRect = R(&engine::RectTransform::Of(*inner));
  inner->AddComponent<engine::Image>()->SetColor({0.1f, 0.12f, 0.18f, 1.0f});
  W::Label("Title", inner, {0.05f, 0.85f}, {0.95f, 0.97f}, "SID_REVIVE");
  revive->TimerLabel = R(W::Label("Timer", inner, {0.4f, 0.6f}, {0.6f, 0.8f}));
  revive->OwnedHardLabel = R(W::Label("Owned", inner, {0.05f, 0.45f}, {0.95f, 0.55f}));
  revive->PayHardButton = R(W::Button("Pay", inner, {0.08f, 0.2f}, {0.48f, 0.38f}));
  auto* cost = revive->PayHardButton->Owner().AddComponent<UIResView>();
  // The price is written on the button's own label, found by the child name "Label". The result is
  // used without a check, so a button built by W::Button has to have a text child of that name.
  cost->ResAmount = R(revive->PayHardButton->Owner().FindChild("Label")->GetComponent<engine::Text>());
  revive->HardCostView = R(cost);
  revive->AdsButton = R(W::Button("Ads", inner, {0.52f, 0.2f}, {0.92f, 0.38f}, "SID_REVIVE_AD"));
  revive->CloseB = R(W::Button("Close", inner, {0.3f, 0.03f}, {0.7f, 0.15f}, "SID_NO_THANKS"));
  revive->Placement = R(W::Element("MechPlacement", inner, {0.3f, 0.55f}, {0.7f, 0.85f}));
  // Covers the same rectangle as the mech's placement, so the fires line up with the mech.
  engine::GameObject* fires = W::Element("Fires", inner, {0.3f, 0.55f}, {0.7f, 0.85f});
  revive->FiresPlacement = R(fires);
  // The panel's own container decides how many fires there are: each existing slot gets one
  // object. The fires share one rectangle and start hidden.
  for (size_t i = 0; i < revive->FireVFX.size(); ++i) {
    engine::GameObject* fire = W::Element("FireVFX" + std::to_string(i), fires, {0.4f, 0.4f}, {0.6f, 0.6f});
    fire->SetActive(false);
    revive->FireVFX[i] = R(fire);
  }
  reviveObject->SetActive(false);
  ui->RevivePanelRef = R(revive);

  ui->SupplyInfoPanelRef = R(SupplyPointInfoPanel::Build(root));
  // The link goes both ways: the hub holds the panel and the panel holds the hub.
  ui->SupplyInfoPanelRef->HudRoot = R(ui);
  // The shop is not built here. Its templates go into the world's registry and the hub keeps only
  // the address to make it from, so the registration has to happen before anyone uses that
  // address.
  UISmallShopPanel::RegisterTemplates(engine::AssetRegistry::Of(root->GetWorld()));
  ui->UISmallShopPanelRef = UISmallShopPanel::kTemplateAddress;

  engine::GameObject* endObject = W::Element("CombatEnd", root, {0, 0}, {1, 1});
  auto* end = endObject->AddComponent<UICombatEnd>();
  // Short of hard currency for the won box, the player tops up in the battle's small shop; the
  // offer hears back when the shop closes, or at once when no shop can open.
  end->OpenShop = [uiRef = engine::Ref<CombatUI>(ui)](std::function<void()> Done) {
    CombatUI* hud = uiRef.Get();
    // Done is called straight away if the HUD is gone or the shop reports that it did not open, so
    // the offer is not left waiting. The shop's bool is dropped: Done runs whatever its value.
    if (hud == nullptr || !hud->ShowSmallShopPanel([Done](bool) { Done(); })) Done();
  };
  endObject->AddComponent<engine::Image>()->SetColor({0.05f, 0.06f, 0.1f, 0.95f});
  end->KillsText = R(W::Label("Kills", endObject, {0.2f, 0.75f}, {0.4f, 0.85f}));
  end->PlaceStat = R(W::Label("Place", endObject, {0.4f, 0.75f}, {0.6f, 0.85f}));
  end->TimeText = R(W::Label("Time", endObject, {0.6f, 0.75f}, {0.8f, 0.85f}));
  engine::GameObject* track = W::Element("Chests", endObject, {0.15f, 0.5f}, {0.85f, 0.6f});
  // The pivot on the left edge keeps that edge in place if the track's width changes. The chests
  // are anchored to the left middle of the track as well, so their offsets are counted from the
  // same edge.
  engine::RectTransform::Of(*track).SetPivot({0.0f, 0.5f});
  end->ChestsParent = R(track);
  end->UIMiniChestTemplate = engine::Template{"Combat/HUD/MiniChest", "MiniChest", [](engine::GameObject& chestRoot) {
                                                engine::RectTransform& rect = engine::RectTransform::Of(chestRoot);
                                                rect.SetAnchors({0, 0.5f}, {0, 0.5f});
                                                rect.SetSizeDelta({90.0f, 90.0f});
                                                auto* chest = chestRoot.AddComponent<UIMiniChest>();
                                                chest->BoxImage = R(Picture("Box", &chestRoot, {0, 0}, {1, 1}));
                                                // Reaches 0.2 past each side of the chest: on a
                                                // chest of 90 that is 18 units a side, or 126
                                                // across.
                                                engine::GameObject* glow = &Picture("Glow", &chestRoot, {-0.2f, -0.2f},
                                                                                    {1.2f, 1.2f}, {1, 0.9f, 0.4f, 0.6f})
                                                                                ->Owner();
                                                glow->SetActive(false);
                                                chest->Glow = R(glow);
                                                auto* fall = chestRoot.AddComponent<engine::Animator>();
                                                // Off until wanted, so that a new chest does not
                                                // begin to fall as soon as it is made.
                                                fall->SetEnabled(false);
                                                chest->FallingDownAnimator = R(fall);
                                              }};
  {
    // The won box: the slot its chest flies to, the effect of its landing, where a box let go
    // falls, and its offer.
    // The slot sits in a holder of its own: once an opened box's rewards are collected the
    // holder gives its place to them.
    engine::GameObject* holder = W::Element("WonBox", endObject, {0.82f, 0.74f}, {0.92f, 0.88f});
    engine::Image* slot = Picture("ChestSlot", holder, {0, 0}, {1, 1}, {0.3f, 0.32f, 0.4f, 1.0f});
    end->ChestDest = R(slot);
    engine::GameObject* vfx = &Picture("Landed", &slot->Owner(), {-0.3f, -0.3f}, {1.3f, 1.3f}, {1, 0.9f, 0.4f, 0.5f})->Owner();
    vfx->SetActive(false);
    end->VFX_Chest = R(vfx);
    // Has the same rectangle as the won box's holder, so a dropped chest starts where the slot
    // stands. Being a separate object, it stays when the holder gives up its place.
    end->EmotyChestParent = R(W::Element("Fallen", endObject, {0.82f, 0.74f}, {0.92f, 0.88f}));
    engine::AssetRegistry::Of(endObject->GetWorld())
        .RegisterTemplate(LootboxInCombatPanel::kAddress, LootboxInCombatPanel::Template().Build);
    end->LootboxRef = LootboxInCombatPanel::kAddress;
    // A box opened here shows its rewards on the lobby's own panel; collected, they stay in view.
    engine::AssetRegistry& registry = engine::AssetRegistry::Of(endObject->GetWorld());
    // The registry belongs to the world and not to this HUD, so the address may be taken already
    // when a HUD is built again in the same world. The check keeps the earlier entry.
    if (!registry.HasTemplate(kOpenedBoxAddress)) registry.RegisterTemplate(kOpenedBoxAddress, BuildOpenedBoxPanel);
    end->OpenedLootboxRef = kOpenedBoxAddress;
    end->LootParent = R(W::Element("OpenedLoot", endObject, {0.3f, 0.3f}, {0.7f, 0.45f}));
  }
  engine::GameObject* full = &W::Label("FullSlots", endObject, {0.3f, 0.4f}, {0.7f, 0.47f}, "SID_SLOTS_FULL")->Owner();
  full->SetActive(false);
  end->FullSlotsGO = R(full);
  engine::GameObject* badges = W::Element("Badges", endObject, {0.3f, 0.62f}, {0.7f, 0.72f});
  end->BadgesParent = R(badges);
  // Offsets from the middle of the badge row, in steps of 120 and even about 0. Badges are 100
  // wide, which leaves 20 between them. There are places for four.
  end->BadgesPositions = {{-180.0f, 0.0f, 0.0f}, {-60.0f, 0.0f, 0.0f}, {60.0f, 0.0f, 0.0f}, {180.0f, 0.0f, 0.0f}};
  end->UIMiniBadgeTemplate = engine::Template{"Combat/HUD/MiniBadge", "MiniBadge", [](engine::GameObject& badgeRoot) {
                                                engine::RectTransform& rect = engine::RectTransform::Of(badgeRoot);
                                                rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
                                                rect.SetSizeDelta({100.0f, 100.0f});
                                                auto* badge = badgeRoot.AddComponent<UIMiniBadge>();
                                                badge->MainImage = R(Picture("Image", &badgeRoot, {0, 0}, {1, 1}));
                                              }};
  {
    engine::GameObject* sliderObject = W::Element("Reward", endObject, {0.15f, 0.32f}, {0.85f, 0.48f});
    auto* slider = sliderObject->AddComponent<UICombatEndSlider>();
    engine::Image* fill = nullptr;
    engine::Slider* perfBar = Bar("Bar", sliderObject, {0.0f, 0.55f}, {1.0f, 0.75f}, &fill);
    fill->SetColor({0.3f, 0.8f, 1.0f, 1.0f});
    slider->PerfSlider = R(perfBar);
    engine::GameObject* pointer = W::Element("Pointer", &perfBar->Owner(), {0.0f, 0.5f}, {0.0f, 0.5f});
    // As the handle, the pointer is moved along the bar by the slider itself, so it follows the
    // value with no code of its own.
    perfBar->SetHandleRect(&engine::RectTransform::Of(*pointer));
    slider->Pointer = R(pointer);
    slider->SliderValue = R(W::Label("Percent", sliderObject, {0.4f, 0.78f}, {0.6f, 1.0f}));
    slider->RewardFrame = R(Picture("Frame", sliderObject, {0.25f, 0.0f}, {0.75f, 0.5f}, {0.2f, 0.22f, 0.3f, 1.0f}));
    slider->RatingValue = R(W::Label("Rating", sliderObject, {0.3f, 0.05f}, {0.48f, 0.45f}));
    slider->WealthValue = R(W::Label("Wealth", sliderObject, {0.52f, 0.05f}, {0.7f, 0.45f}));
    // The doubled amounts keep the columns of the plain ones but hang below the reward block:
    // heights from -0.4 to 0 lie under its lower edge.
    slider->DoubledRatingNum = R(W::Label("DoubledRating", sliderObject, {0.3f, -0.4f}, {0.48f, 0.0f}));
    slider->DoubledWealthNum = R(W::Label("DoubledWealth", sliderObject, {0.52f, -0.4f}, {0.7f, 0.0f}));
    Picture("Icon", &slider->DoubledWealthNum->Owner(), {1.0f, 0.1f}, {1.25f, 0.9f});
    // The sprite may arrive after the end screen is gone, hence the Ref. One picture serves both
    // the large and the small icon, and if it fails to load both fields stay as they were.
    engine::Ref<UICombatEndSlider> hardIcons(slider);
    Assets::LoadSpriteByName(
        "Resource", "HARD",
        [hardIcons](std::shared_ptr<const engine::Sprite> sprite) {
          UICombatEndSlider* target = hardIcons.Get();
          if (target == nullptr || !sprite) return;
          target->HardBigSprite = sprite;
          target->HardMiniSprite = sprite;
        },
        slider);
    // Both corners are the same, so this is a point without size: a target for flying stars at the
    // left edge of the reward frame, which also begins at 0.25.
    slider->StarDestination = R(W::Element("StarDestination", sliderObject, {0.25f, 0.25f}, {0.25f, 0.25f}));
    engine::GameObject* wealthDest = &Picture("WealthDestination", sliderObject, {0.72f, 0.1f}, {0.78f, 0.4f})->Owner();
    slider->WealthDestination = R(wealthDest);
    slider->FlyingResParent = R(W::Element("Flying", sliderObject, {0, 0}, {1, 1}));
    // The colour is captured by value because the inner function runs later, when an icon is made.
    // By then this call has returned, and a reference to its argument would be dead.
    auto flyer = [](const char* address, const char* name, glm::vec4 colour) {
      return engine::Template{address, name, [colour](engine::GameObject& flyerRoot) {
                                engine::RectTransform& rect = engine::RectTransform::Of(flyerRoot);
                                rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
                                rect.SetSizeDelta({40.0f, 40.0f});
                                Picture("Image", &flyerRoot, {0, 0}, {1, 1}, colour);
                              }};
    };
    slider->StarTemplate = flyer("Combat/HUD/FlyingStar", "FlyingStar", {1.0f, 0.9f, 0.3f, 1.0f});
    slider->GoldTemplate = flyer("Combat/HUD/FlyingGold", "FlyingGold", {1.0f, 0.75f, 0.1f, 1.0f});
    slider->GemTemplate = flyer("Combat/HUD/FlyingGem", "FlyingGem", {0.5f, 0.3f, 1.0f, 1.0f});
    slider->WealthMarkerTemplate =
        engine::Template{"Combat/HUD/WealthMarker", "WealthMarker", [](engine::GameObject& markerRoot) {
                           engine::RectTransform& rect = engine::RectTransform::Of(markerRoot);
                           rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
                           rect.SetSizeDelta({60.0f, 60.0f});
                           markerRoot.AddComponent<engine::Image>()->SetRaycastTarget(false);
                           // Sits on top of the marker: from 1.0 to 1.6 of a height of 60 makes a
                           // label 36 units high.
                           W::Label("Label", &markerRoot, {0.0f, 1.0f}, {1.0f, 1.6f});
                           Picture("Icon", &markerRoot, {0.2f, 0.2f}, {0.8f, 0.8f});
                         }};
    // A point at the centre of the performance bar, which spans heights 0.55 to 0.75 and so has
    // its middle at 0.65.
    engine::GameObject* markers = W::Element("Markers", sliderObject, {0.5f, 0.65f}, {0.5f, 0.65f});
    // One marker is made at once from the template set just above, so that assignment has to come
    // first. The template stays on the slider for making more.
    slider->WealthOnSliderImage =
        R(engine::AssetRegistry::Of(markers->GetWorld()).Instantiate(slider->WealthMarkerTemplate, markers));
    end->UICombatEndSliderRef = R(slider);
  }
  end->DoubleRewardButton = R(W::Button("Double", endObject, {0.3f, 0.2f}, {0.48f, 0.3f}, "SID_DOUBLE_REWARD"));
  end->HomeButton = R(W::Button("Home", endObject, {0.52f, 0.2f}, {0.7f, 0.3f}, "SID_HOME"));
  endObject->SetActive(false);
  ui->UICombatEndRef = R(end);

  // Its parent is the fight layer and not the controls group, so it still works when the controls
  // are faded or blocked, but goes when the fight layer is hidden.
  ui->MenuButton = R(W::Button("Menu", fight, {0.92f, 0.92f}, {0.99f, 0.99f}));
  {
    engine::GameObject* settingsObject = W::Element("Settings", root, {0, 0}, {1, 1});
    auto* settings = settingsObject->AddComponent<SettingsPanel>();
    // The HUD keeps this one panel for the whole battle. If closing deleted it, SettingsPopup
    // would point at nothing the next time the menu is opened.
    settings->DeleteOnClose = false;
    settings->Background = R(W::Dimmer("Background", settingsObject, 0.0f)->GetComponent<engine::Image>());
    engine::GameObject* window = W::Element("Inner", settingsObject, {0.3f, 0.2f}, {0.7f, 0.85f});
    settings->InnerCGroup = R(window->AddComponent<engine::CanvasGroup>());
    settings->ScalableRect = R(&engine::RectTransform::Of(*window));
    window->AddComponent<engine::Image>()->SetColor({0.1f, 0.12f, 0.18f, 1.0f});
    W::Label("Title", window, {0.05f, 0.85f}, {0.95f, 0.97f}, "SID_SETTINGS");
    // One row per switch. The member pointers name the handler to call and the image field to
    // fill, so one loop can build all three buttons. Top is the upper edge as a fraction of the
    // window.
    struct Switch {
      const char* Name;
      void (SettingsPanel::*Click)();
      engine::Ref<engine::Image> SettingsPanel::*Knob;
      float Top;
    };
    const Switch switches[] = {{"Vibro", &SettingsPanel::OnVibroClick, &SettingsPanel::VibroImage, 0.8f},
                               {"Sounds", &SettingsPanel::OnSoundsClick, &SettingsPanel::SFXImage, 0.65f},
                               {"Music", &SettingsPanel::OnMusicClick, &SettingsPanel::MusicImage, 0.5f}};
    for (const Switch& entry : switches) {
      // Buttons are 0.12 high and their tops are 0.15 apart, which leaves 0.03 between them: 0.68
      // to 0.8, 0.53 to 0.65, 0.38 to 0.5. The version text fits from 0.33 to 0.38, just above the
      // exit button's top at 0.32.
      engine::Button* button = W::Button(entry.Name, window, {0.2f, entry.Top - 0.12f}, {0.8f, entry.Top});
      button->OnClick.Add(settings, entry.Click);
      // Writes to whichever image field the row names. The knob takes no taps, so pressing it
      // still presses the switch.
      settings->*entry.Knob = R(Picture("Knob", &button->Owner(), {0.0f, 0.1f}, {0.2f, 0.9f}));
    }
    engine::Button* exit = W::Button("Exit", window, {0.3f, 0.2f}, {0.7f, 0.32f}, "SID_LEAVE_MATCH");
    exit->OnClick.Add(settings, &SettingsPanel::OnExitClick);
    settings->ExitButton = R(&exit->Owner());
    settings->CloseButton = R(W::Button("Close", window, {0.3f, 0.03f}, {0.7f, 0.15f}, "SID_CLOSE"));
    settings->Version = R(W::Label("Version", window, {0.05f, 0.33f}, {0.95f, 0.38f}));
    settingsObject->SetActive(false);
    ui->SettingsPopup = R(settings);
  }
  ui->AdErrorPanelTemplate =
      engine::Template{"Combat/HUD/AdErrorPanel", "AdErrorPanel", [](engine::GameObject& panelRoot) {
                         engine::RectTransform::Of(panelRoot).SetAnchors({0, 0}, {1, 1});
                         // With the anchors on the parent's corners, a size delta of 0 makes the
                         // panel exactly as large as its parent, whatever the screen size.
                         engine::RectTransform::Of(panelRoot).SetSizeDelta({0, 0});
                         panelRoot.AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.82f});
                         auto* panel = panelRoot.AddComponent<AdErrorPanel>();
                         W::Label("Text", &panelRoot, {0.2f, 0.5f}, {0.8f, 0.7f}, "SID_NO_ADS");
                         panel->CloseButton =
                             R(W::Button("CloseButton", &panelRoot, {0.35f, 0.3f}, {0.65f, 0.4f}, "SID_CLOSE"));
                       }};

  // Added once the hub and the chooser exist, as it is given both.
  auto* hud = root->AddComponent<CombatHud>();
  hud->Root = R(ui);
  hud->SkillSelect = R(chooser);
  // From here on the components wake and may read their references, so new widgets and wiring
  // belong above this line.
  root->SetActive(true);
  return hud;
}

}  // namespace QV

/*
 * Builds an item card in code and fills it from three pieces of data: the price entry, the part,
 * and the player's stored item. Build creates the widgets, Init copies the data in, and Refresh
 * derives the labels, progress, lock and rarity from those copies. Upgrade events from the game
 * instance replace the stored item and lead back to the same Refresh. Reward cards for parts pass
 * through Init as well, whereas skin rewards set the widgets directly. The selected and equipped
 * marks are separate state that Refresh leaves untouched.
 */
#include "game/lobby/wardrobe/UIInventoryItemView.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Configs.h"
#include "game/core/mech/FMech.h"
#include "game/core/profile/Inventory.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/wardrobe/AtlasPicture.h"
#include "game/lobby/wardrobe/MechPreview.h"

namespace QV {

namespace {

namespace W = LobbyWidgets;

// Markers lie on top of the card's button, so their images are excluded from raycasts and do not
// become tap targets themselves.
engine::GameObject* Marker(const std::string& name, engine::GameObject* parent, glm::vec2 min, glm::vec2 max) {
  engine::GameObject* object = W::Element(name, parent, min, max);
  object->AddComponent<engine::Image>()->SetRaycastTarget(false);
  return object;
}

/// Whether the lobby's preview wears the part (any gun slot for a gun).
bool PreviewWears(const Davud::FMechPart& part) {
  // An empty UID is turned away before the comparisons, so a card without part data cannot match
  // by accident.
  if (!LobbyGameMode::Exist() || part.UID.empty()) return false;
  const Davud::FMech* preview = LobbyGameMode::I()->PreviewMech.get();
  if (preview == nullptr) return false;
  // Parts other than guns have a single place, asked for with -2; a gun has to be looked for at
  // all three gun indices.
  if (part.Type != Davud::FMechPart::EType::GUN) return preview->GetCurrentUID(part.Type, -2) == part.UID;
  for (int gun : {-1, 0, 1}) {
    if (preview->GetCurrentUID(part.Type, gun) == part.UID) return true;
  }
  return false;
}

}  // namespace

UIInventoryItemView* UIInventoryItemView::Build(engine::GameObject* parent, const std::string& name) {
  engine::Button* button = W::Button(name, parent, {0, 0}, {0.2f, 0.2f});
  engine::GameObject& object = button->Owner();
  auto* card = object.AddComponent<UIInventoryItemView>();
  card->Button = engine::Ref<engine::Button>(button);
  // Relies on W::Button having given the object a child named "Label" with a Text on it.
  card->NameLabel = engine::Ref<engine::Text>(object.FindChild("Label")->GetComponent<engine::Text>());
  card->MainImage = engine::Ref<engine::Image>(object.GetComponent<engine::Image>());
  engine::GameObject* rarity = Marker("Rarity", &object, {0, 0.92f}, {1, 1});
  card->RarityFrame = engine::Ref<engine::Image>(rarity->GetComponent<engine::Image>());
  card->RarityLabel = engine::Ref<engine::Text>(W::Label("Name", rarity, {0, 0}, {1, 1}));
  engine::GameObject* progress = &object;
  card->LevelLabel = engine::Ref<engine::Text>(W::Label("Level", progress, {0.7f, 0.7f}, {1, 0.9f}));
  card->AmountLabel = engine::Ref<engine::Text>(W::Label("Cards", progress, {0, 0.1f}, {1, 0.3f}));
  engine::GameObject* sliderObject = W::Element("Progress", progress, {0, 0}, {1, 0.1f});
  auto* slider = sliderObject->AddComponent<engine::Slider>();
  // The slider just displays progress and must not be dragged by the player.
  slider->SetInteractable(false);
  card->ProgressSlider = engine::Ref<engine::Slider>(slider);
  card->CanUpgradeImage = engine::Ref<engine::GameObject>(Marker("CanUpgrade", progress, {0.8f, 0.3f}, {1, 0.5f}));
  engine::GameObject* frame = Marker("Selected", &object, {0, 0}, {1, 0.08f});
  frame->SetActive(false);
  card->SelectedFrame = engine::Ref<engine::GameObject>(frame);
  engine::GameObject* mark = Marker("Equipped", &object, {0, 0.8f}, {0.2f, 0.92f});
  mark->SetActive(false);
  card->EquippedMark = engine::Ref<engine::GameObject>(mark);
  card->EquippedMarkImage = engine::Ref<engine::Image>(mark->GetComponent<engine::Image>());
  card->LockedView = engine::Ref<engine::GameObject>(Marker("Locked", &object, {0.4f, 0.4f}, {0.6f, 0.6f}));
  engine::Text* won = W::Label("RewardAmount", &object, {0.5f, 0.3f}, {1, 0.45f});
  won->Owner().SetActive(false);
  card->RewardsAmountLabel = engine::Ref<engine::Text>(won);
  engine::Ref<UIInventoryItemView> self(card);
  // The handler is registered with the card as its owner, which is what lets OnDestroy remove it
  // with RemoveAll(this). OnClick is looked up at the moment of the tap, so it may be set after
  // Build.
  button->OnClick.Add(card, "card", [self] {
    UIInventoryItemView* c = self.Get();
    if (c != nullptr && c->OnClick) c->OnClick(c);
  });
  return card;
}

void UIInventoryItemView::Init(const HBPlugin::ItemWithPrice& PriceEntry, const Davud::FMechPart& PartData,
                               const HBPlugin::Item* Owned) {
  Price = PriceEntry;
  Part = PartData;
  if (Part.UID.empty()) engine::Log::Warning("Unable to find Data for: " + Price.Data.ToString(), this);
  // Without a stored item a default one replaces whatever the card held before, so a reused card
  // does not keep the previous item's amounts.
  UserItem = Owned != nullptr ? *Owned : HBPlugin::Item{};
  // The stored item's MaxAmount carries the part's level, with 1 as the lowest: 0 gives level 1, 4
  // gives level 4. A part not owned keeps the level that came with PartData.
  if (IsOwned()) Part.Lvl = std::max(1, UserItem.MaxAmount);
  AtlasPicture::Load(MainImage.Get(), AtlasPicture::Address(Price.Data.Type + "Atlas", Price.Data.UID));
  SetSelected(false);
  // Comes after Part, UserItem and the level are set, because the labels are computed from them.
  Refresh();
  Subscribe();
}

// Looks up the player's own item for the reward and runs the normal Init, so the card shows the
// owned level and card count, while the won amount gets its own label, such as "x3". Without the
// game instance it returns before changing anything, the tap handler included.
void UIInventoryItemView::InitForReward(const HBPlugin::Item& Reward, ClickHandler OnTap) {
  if (!QVGameInstance::Exist()) return;
  bRewardView = true;
  OnClick = std::move(OnTap);
  Inventory* inv = MechPreview::UserInventory();
  const HBPlugin::Item* owned = inv != nullptr ? inv->GetUserItem(Reward.Type, Reward.UID) : nullptr;
  HBPlugin::ItemWithPrice entry;
  entry.Data = Reward;
  // A UID without part info yields a default part; Init then logs a warning if its UID is empty,
  // and the name falls back to the reward's UID.
  Init(entry, Configs::GetMechPartInfo(Reward.UID).value_or(Davud::FMechPart{}), owned);
  if (engine::Text* won = RewardsAmountLabel.Get()) {
    won->SetText("x" + std::to_string(Reward.Amount));
    won->Owner().SetActive(true);
  }
  if (PreviewWears(Part)) IndicateEquippedInRewarded();
}

// Sets the widgets by hand and does not call Refresh, which would replace the localized skin name
// with the raw UID and bring back level and rarity details that have no meaning for a skin. It
// does not subscribe to part upgrades either.
void UIInventoryItemView::InitForSkinReward(const HBPlugin::Item& Reward) {
  bRewardView = true;
  Price = HBPlugin::ItemWithPrice{};
  Price.Data = Reward;
  Part = Davud::FMechPart{};
  UserItem = HBPlugin::Item{};
  AtlasPicture::Load(MainImage.Get(), AtlasPicture::Address("ColorItemsAtlas", Reward.UID + "_Icon"));
  if (engine::Text* name = NameLabel.Get()) name->SetText(HBPlugin::Locale::GetText("SID_SKIN_" + Reward.UID));
  for (const engine::Ref<engine::GameObject>& hidden : {LockedView, CanUpgradeImage, EquippedMark}) {
    if (engine::GameObject* o = hidden.Get()) o->SetActive(false);
  }
  if (engine::Slider* slider = ProgressSlider.Get()) slider->Owner().SetActive(false);
  if (engine::Text* level = LevelLabel.Get()) level->SetText("");
  if (engine::Text* cards = AmountLabel.Get()) cards->SetText("");
  if (engine::Image* frame = RarityFrame.Get()) frame->Owner().SetActive(false);
  if (engine::Text* won = RewardsAmountLabel.Get()) {
    won->SetText("x" + std::to_string(Reward.Amount));
    won->Owner().SetActive(true);
  }
}

void UIInventoryItemView::Subscribe() {
  // The stored reference doubles as the "already subscribed" flag, so calling Init again on the
  // same card does not add a second handler.
  if (instance_ || !QVGameInstance::Exist()) return;
  instance_ = engine::Ref<QVGameInstance>(QVGameInstance::I());
  instance_->EventOnMechPartUp.Add(this, &UIInventoryItemView::OnPartUpgraded);
}

void UIInventoryItemView::OnPartUpgraded(const HBPlugin::Item& Upgraded) {
  // The event is raised for upgrades of other parts too; both UID and type must match before the
  // card takes over the stored item.
  if (Upgraded.UID != Price.Data.UID || Upgraded.Type != Price.Data.Type) return;
  Refresh(Upgraded);
}

void UIInventoryItemView::OnDestroy() {
  // Unsubscribes from the same instance that Subscribe registered with, so the event does not keep
  // a handler of a destroyed card.
  if (QVGameInstance* instance = instance_.Get()) instance->EventOnMechPartUp.Remove(this, &UIInventoryItemView::OnPartUpgraded);
  instance_ = {};
  if (engine::Button* button = Button.Get()) button->OnClick.RemoveAll(this);
}

// Replaces the stored item and takes the new level from it before redrawing; otherwise the level
// label would still show the old value.
void UIInventoryItemView::Refresh(const HBPlugin::Item& Stored) {
  UserItem = Stored;
  Part.Lvl = std::max(1, Stored.MaxAmount);
  Refresh();
}

// Gives the share of cards collected for the next level, without an upper limit: 15 of 20 gives
// 0.75, 30 of 20 gives 1.5. A requirement of 0 or less gives 0, which avoids the division and also
// means that such a part does not show as ready to upgrade.
float UIInventoryItemView::CardsRatio() const {
  if (!IsOwned()) return 0.0f;
  const int need = Part.GetUpRequirements();
  if (need <= 0) return 0.0f;
  return static_cast<float>(UserItem.Amount) / static_cast<float>(need);
}

void UIInventoryItemView::SetSelected(bool bSelected) {
  if (engine::GameObject* frame = SelectedFrame.Get()) frame->SetActive(bSelected);
}

void UIInventoryItemView::SetEquipped(bool bEquipped, bool bActive) {
  if (engine::GameObject* mark = EquippedMark.Get()) mark->SetActive(bEquipped);
  // The colour depends on bActive alone and is set even while the mark is hidden, so it is already
  // right when the mark appears.
  if (engine::Image* image = EquippedMarkImage.Get()) {
    image->SetColor(bActive ? glm::vec4{0.2f, 0.9f, 0.3f, 1} : glm::vec4{0.5f, 0.6f, 0.5f, 1});
  }
}

void UIInventoryItemView::IndicateEquippedInRewarded() {
  // Shows the mark but leaves its colour as it was, unlike SetEquipped.
  if (engine::GameObject* mark = EquippedMark.Get()) mark->SetActive(true);
}

bool UIInventoryItemView::IsEquippedMarked() const {
  const engine::GameObject* mark = EquippedMark.Get();
  return mark != nullptr && mark->ActiveSelf();
}

bool UIInventoryItemView::IsSelectedMarked() const {
  const engine::GameObject* frame = SelectedFrame.Get();
  return frame != nullptr && frame->ActiveSelf();
}

void UIInventoryItemView::Refresh() {
  if (engine::Text* name = NameLabel.Get()) name->SetText(Part.UID.empty() ? Price.Data.UID : Part.UID);
  const bool bOwned = IsOwned();
  if (engine::Text* level = LevelLabel.Get()) level->SetText(bOwned ? std::to_string(Part.Lvl) : std::string());
  // Progress bar and upgrade marker exclude each other: at 19 of 20 cards the bar shows, at 20 of
  // 20 the marker takes its place. A part not owned shows neither, just the lock.
  const bool bCanUpgrade = CardsRatio() >= 1.0f;
  if (engine::Text* amount = AmountLabel.Get()) {
    amount->SetText(bOwned ? std::to_string(UserItem.Amount) + "/" + std::to_string(Part.GetUpRequirements()) : std::string());
  }
  if (engine::Slider* slider = ProgressSlider.Get()) {
    // Set without notifying, so that redrawing the card does not count as a change of the slider's
    // value.
    slider->SetValueWithoutNotify(CardsRatio());
    slider->Owner().SetActive(bOwned && !bCanUpgrade);
  }
  if (engine::GameObject* ready = CanUpgradeImage.Get()) ready->SetActive(bOwned && bCanUpgrade);
  if (engine::GameObject* locked = LockedView.Get()) locked->SetActive(!bOwned);
  const int rarity = static_cast<int>(Part.Rarity);
  if (engine::Image* frame = RarityFrame.Get()) frame->SetColor(Configs::GetColorByRarity(rarity));
  if (engine::Text* label = RarityLabel.Get()) {
    label->SetText(HBPlugin::Locale::GetText(std::string("SID_") + Davud::RarityName(Part.Rarity)));
    label->SetColor(Configs::GetTextColorByRarity(rarity));
  }
}

}  // namespace QV

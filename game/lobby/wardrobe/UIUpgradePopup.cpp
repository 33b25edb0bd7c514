/*
 * Builds a dimmed popup window and fills it for one part card, then has the wardrobe recount its
 * upgrade badges on closing. Build creates the elements once and leaves the root inactive. Show
 * replaces the card copy, points the upgrade area at the clicked card and then opens the panel
 * through the base class.
 */
#include "game/lobby/wardrobe/UIUpgradePopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/UILobby.h"
#include "game/lobby/wardrobe/UIInventoryItemView.h"
#include "game/lobby/wardrobe/UpgradeHandler.h"
#include "game/lobby/wardrobe/WardrobePanel.h"

namespace QV {

UIUpgradePopup* UIUpgradePopup::Build(engine::GameObject& parent) {
  namespace W = LobbyWidgets;
  using W::R;
  engine::GameObject* root = W::Dimmer("UpgradePopup", &parent, 0.82f);
  auto* popup = root->AddComponent<UIUpgradePopup>();
  // Closing must not delete the popup, since Show fills the same elements again.
  popup->DeleteOnClose = false;
  popup->Background = R(root->GetComponent<engine::Image>());
  engine::GameObject* window = W::Element("Window", root, {0.25f, 0.15f}, {0.75f, 0.85f});
  window->AddComponent<engine::Image>();
  popup->ScalableRect = R(&engine::RectTransform::Of(*window));
  popup->InnerCGroup = R(window->AddComponent<engine::CanvasGroup>());
  popup->InvItemParent = R(W::Element("Card", window, {0.3f, 0.6f}, {0.7f, 0.9f}));
  popup->MechPartName = R(W::Label("Name", window, {0.1f, 0.9f}, {0.9f, 1}));
  popup->UpgradeArea = R(UIUpgradeHandler::Build(window, {0.1f, 0.12f}, {0.9f, 0.58f}));
  popup->CloseButton = R(W::Button("CloseButton", window, {0.3f, 0.01f}, {0.7f, 0.1f}, "SID_CLOSE"));
  root->SetActive(false);
  return popup;
}

void UIUpgradePopup::Show(UIInventoryItemView* InvItem) {
  if (InvItem == nullptr || !InvItem->HasPartData()) return;
  // The old copy is destroyed at once, so the new one never shares the parent with it.
  if (UIInventoryItemView* old = View.Get()) engine::DestroyImmediate(&old->Owner());
  View = {};
  if (engine::GameObject* parent = InvItemParent.Get()) {
    UIInventoryItemView* copy = UIInventoryItemView::Build(parent, InvItem->Part.UID);
    engine::RectTransform& rect = engine::RectTransform::Of(copy->Owner());
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    // An unowned card passes null, so the copy counts as not owned as well.
    copy->Init(InvItem->Price, InvItem->Part, InvItem->IsOwned() ? &InvItem->UserItem : nullptr);
    copy->bRewardView = InvItem->bRewardView;
    // The copy is there to be looked at, and a press on it does nothing.
    if (engine::Button* button = copy->Button.Get()) button->SetInteractable(false);
    View = engine::Ref<UIInventoryItemView>(copy);
  }
  if (UIUpgradeHandler* area = UpgradeArea.Get()) area->SetForView(InvItem);
  if (engine::Text* name = MechPartName.Get()) name->SetText(HBPlugin::Locale::GetText("SID_" + InvItem->Part.UID));
  Show();
}

// The base class closes first. Without a lobby, a hub or a wardrobe panel of the expected type
// there are no badges to recount, and the method simply ends.
void UIUpgradePopup::Close() {
  HBPlugin::PopupPanel::Close();
  if (!LobbyGameMode::Exist()) return;
  UILobby* hub = LobbyGameMode::I()->UILobby.Get();
  if (hub == nullptr) return;
  if (auto* wardrobe = dynamic_cast<WardrobePanel*>(hub->WardrobePanel.Get())) wardrobe->CalculateCanUpgradeItems();
}

}  // namespace QV

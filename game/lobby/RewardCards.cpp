/*
 * Turns a reward into a view in a panel's reward row and files it in the caller's lists. MakeView
 * picks the kind of view from the reward's type, and Place then gives it the next free column and
 * shrinks it to nothing until the panel pops it in. The lists belong to the caller and are
 * appended to, so rewards added later join the earlier ones.
 */
#include "game/lobby/RewardCards.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/profile/Inventory.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/UIResView.h"
#include "game/lobby/wardrobe/UIInventoryItemView.h"
#include "game/lobby/wardrobe/UIUpgradePopup.h"

namespace QV::RewardCards {

namespace {

/// Views sit side by side along the row, six to its width (a doubled box of three rewards fills
/// it), so each can be tapped; more run on past its right edge.
void Place(engine::GameObject& view) {
  constexpr float kWidth = 1.0f / 6.0f;
  const engine::GameObject* row = view.Parent();
  // The view must already be a child of the row, as its column is the child count less one. Every
  // other child of the row takes up a column too. The third child gets index 2 and spans about
  // 0.338 to 0.495 of the width, with 0.005 left free on each side.
  const auto index = static_cast<float>(row != nullptr ? row->ChildCount() - 1 : 0);
  engine::RectTransform& rect = engine::RectTransform::Of(view);
  rect.SetAnchors({index * kWidth + 0.005f, 0}, {(index + 1.0f) * kWidth - 0.005f, 1});
  rect.SetSizeDelta({0, 0});
  view.GetTransform().SetLocalScale(glm::vec3(0.0f));
}

}  // namespace

engine::GameObject* MakeView(const HBPlugin::Item& Reward, engine::GameObject& Parent,
                             std::vector<engine::Ref<UIResView>>& ResList,
                             std::vector<engine::Ref<engine::GameObject>>& CardsList,
                             const engine::Ref<UIUpgradePopup>& Popup) {
  // Returns before anything is created, so a loot box leaves no gap in the row.
  if (Reward.Type == "LootBox") return nullptr;
  if (Reward.Type == "Resource") {
    // These anchors are provisional; Place replaces them.
    engine::GameObject* view = LobbyWidgets::Element("ResView", &Parent, {0, 0}, {0.2f, 1});
    view->AddComponent<engine::Image>()->SetRaycastTarget(false);
    engine::Text* amount = LobbyWidgets::Label("Amount", view, {0, 0}, {1, 0.3f});
    LobbyWidgets::Label("Name", view, {0, 0.7f}, {1, 1})->SetText(Reward.UID);
    auto* res = view->AddComponent<UIResView>();
    res->ResAmount = engine::Ref<engine::Text>(amount);
    res->ResImage = engine::Ref<engine::Image>(view->GetComponent<engine::Image>());
    res->SetForReward(Reward);
    // Other resources still get a view but are not listed, so the caller must use the returned
    // pointer to reach them.
    if (Reward.UID == Inventory::kHard || Reward.UID == Inventory::kSoft) ResList.emplace_back(res);
    Place(*view);
    return view;
  }
  UIInventoryItemView* card = UIInventoryItemView::Build(&Parent, Reward.UID);
  if (Reward.Type == "MechSkin") {
    card->InitForSkinReward(Reward);
  } else {
    // The callback keeps its own copy of the Ref and resolves it at the tap, so a popup that is
    // gone by then makes the tap do nothing.
    card->InitForReward(Reward, [Popup](UIInventoryItemView* tapped) {
      if (UIUpgradePopup* popup = Popup.Get()) popup->Show(tapped);
    });
  }
  // Skin cards and part cards both go in here; what differs is that a skin card gets no tap
  // callback.
  CardsList.emplace_back(&card->Owner());
  Place(card->Owner());
  return &card->Owner();
}

}  // namespace QV::RewardCards

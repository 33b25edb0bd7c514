/*
 * Splits a resource amount into icons and flies them from the owner's position to a destination.
 * Init fixes the share per icon and creates the icons, Launch chains the tweens of one icon, and
 * the end of that chain calls Land, which updates the bar and counts arrivals. The callbacks run
 * long after Init has returned, so they hold Refs and check them before touching an icon or this
 * component. Icons and landing calls are matched by index, and the owner is destroyed once the
 * count reaches VFXAmount.
 */
#include "game/lobby/ResVFX.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UI.h"
#include "game/core/config/Assets.h"
#include "game/core/profile/Inventory.h"
#include "game/lobby/UILobbyRess.h"

namespace QV {

void ResVFX::Init(const HBPlugin::Item& ItemToFly, engine::GameObject* Dest, QV::UILobbyRess* Bar) {
  Destination = engine::Ref<engine::GameObject>(Dest);
  UILobbyRess = engine::Ref<QV::UILobbyRess>(Bar);
  Item = ItemToFly;
  Delta = Item.Amount;
  if (Item.Amount < 0) engine::Log::Info("Not correct", this);
  // DestText is set here just for HARD and SOFT. For another UID it is left alone, and
  // BeforeFlight and the bar updates in Land depend on it being set.
  if (Bar != nullptr) {
    if (Item.UID == Inventory::kHard) DestText = Bar->HardAmountLabel;
    if (Item.UID == Inventory::kSoft) DestText = Bar->SoftAmountLabel;
  }
  bDoPunchScale = Item.UID == Inventory::kTaskPoints;
  // Zero or negative amounts end here, before BeforeFlight is called or an icon exists. This also
  // keeps n at 1 or more, so the division below cannot be by zero.
  if (Item.Amount <= 0) {
    engine::Destroy(&Owner());
    return;
  }
  if (Bar != nullptr && DestText) Bar->BeforeFlight(Item.UID, Item.Amount);
  const int n = std::min(Item.Amount, kMaxIcons);
  // Integer division drops the remainder: an amount of 30 gives 12 icons of 2, which add 24, and
  // the missing 6 come with the stored amount passed on by the last icon. An amount of 5 gives 5
  // icons of 1.
  Delta = Item.Amount / n;
  VFXAmount = n;
  engine::GameObject* parent = Owner().Parent();
  const glm::vec3 start = Owner().GetTransform().Position();
  for (int i = 0; i < n; ++i) {
    // Icons are siblings of the owner, not its children, so destroying the owner does not remove
    // them; Land destroys each one itself.
    engine::GameObject* icon = engine::UI::CreateElement("ResIcon", parent);
    icon->GetTransform().SetPosition(start);
    engine::Image* image = icon->AddComponent<engine::Image>();
    image->SetRaycastTarget(false);
    engine::Ref<engine::Image> imageRef(image);
    // The sprite may arrive after the icon has landed and been destroyed, hence the Ref.
    Assets::LoadSpriteByName("Resource", Item.UID, [imageRef](std::shared_ptr<const engine::Sprite> sprite) {
      if (engine::Image* im = imageRef.Get(); im != nullptr && sprite) im->SetSprite(std::move(sprite));
    });
    // Stored before Launch, so that position i in Icons is the index Land later receives.
    Icons.emplace_back(icon);
    Launch(*icon, i);
  }
}

void ResVFX::Launch(engine::GameObject& icon, int index) {
  engine::Transform& t = icon.GetTransform();
  const glm::vec3 local = t.LocalPosition();
  const glm::vec3 scatter{local.x + engine::Random::Range(-250.0f, 250.0f),
                          local.y + engine::Random::Range(-200.0f, -50.0f), 0.0f};
  // Start times grow with the index, so icons land in index order: the twelfth waits 0.88 s and
  // lands about 1.83 s after Init.
  const float delay = static_cast<float>(index) * kIconDelay;
  engine::DOLocalMove(t, scatter, kScatterSeconds).SetDelay(delay).SetEase(engine::Ease::OutSine);
  engine::Ref<engine::GameObject> iconRef(&icon);
  engine::Ref<ResVFX> self(this);
  // Shares its delay and duration with the scatter move, so its completion marks the end of both
  // and can start the flight.
  engine::DOScale(t, 1.5f, kScatterSeconds).SetDelay(delay).SetEase(engine::Ease::OutCirc).OnComplete([iconRef, self, index] {
    engine::GameObject* i = iconRef.Get();
    ResVFX* vfx = self.Get();
    if (i == nullptr || vfx == nullptr) return;
    engine::Transform& it = i->GetTransform();
    const glm::vec3 from = it.Position();
    // Without a destination the icon flies a loop back to where it is, so Land still runs and the
    // arrival is counted.
    glm::vec3 to = from;
    if (engine::GameObject* d = vfx->Destination.Get()) to = d->GetTransform().Position();
    // The middle point is pulled left and up to bend the path: from (0, 0) to (400, 600) it is
    // (50, 500) instead of (200, 300).
    const glm::vec3 mid = (from + to) * 0.5f + glm::vec3(-150.0f, 200.0f, 0.0f);
    engine::DOPath(it, {from, mid, to + glm::vec3(0.0f, 8.0f, 0.0f)}, kFlightSeconds).SetEase(engine::Ease::Linear);
    engine::DOScale(it, glm::vec3(0.5f), kFlightSeconds).OnComplete([self, index] {
      if (ResVFX* v = self.Get()) v->Land(index);
    });
  });
}

void ResVFX::Land(int index) {
  if (bDoPunchScale) {
    if (engine::GameObject* d = Destination.Get()) {
      // Landings come 0.08 s apart but a punch lasts 0.1 s, so the previous one may still be
      // running. Killing it and restoring scale 1 stops a new punch from starting at a distorted
      // size.
      engine::DOKill(d->GetTransform());
      d->GetTransform().SetLocalScale(glm::vec3(1.0f));
      engine::DOPunchScale(d->GetTransform(), glm::vec3(0.1f), 0.1f, 10, 1.0f);
    }
  }
  QV::UILobbyRess* bar = UILobbyRess.Get();
  // DestText is set for HARD and SOFT alone, so a false flag here means SOFT.
  if (bar != nullptr && DestText) bar->SetTextOnVFX(Delta, Item.UID == Inventory::kHard);
  if (static_cast<size_t>(index) < Icons.size()) {
    if (engine::GameObject* icon = Icons[static_cast<size_t>(index)].Get()) engine::Destroy(icon);
  }
  ++landed_;
  if (index == VFXAmount - 1 && bar != nullptr && DestText) {
    bar->OnAfterVFX(HBPlugin::Item("Resource", Item.UID, QV::UILobbyRess::Stored(Item.UID), 0));
  }
  if (landed_ >= VFXAmount) engine::Destroy(&Owner());
}

}  // namespace QV

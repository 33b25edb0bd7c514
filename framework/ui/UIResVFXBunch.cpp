#include "framework/ui/UIResVFXBunch.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "framework/items/Item.h"
#include "framework/pool/PoolExtensionMethods.h"
#include "framework/pool/TheObjectPool.h"
#include "framework/ui/UIResVFX.h"

namespace HBPlugin {

int UIResVFXBunch::IconCount(const Item* item) {
  if (item == nullptr) return kIconsWithoutItem;
  if (item->Amount <= 0) return 0;
  return std::min<int>(item->Amount, kMaxIcons);
}

std::string UIResVFXBunch::SpriteAddress(const Item* item) {
  if (item == nullptr) return kDefaultSprite;
  return item->Type + "/" + item->UID + ".png";
}

void UIResVFXBunch::LoadIconSprite(engine::Image* image, std::string_view address) {
  if (image == nullptr) return;
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(image->GetWorld());
  engine::AssetHandle<engine::Sprite> handle = registry.LoadAsync<engine::Sprite>(address);
  // The image keeps the sprite by shared ownership, so the registry's reference can go back at
  // once instead of piling up with every icon of every bunch.
  const engine::Ref<engine::Image> target(image);
  const std::weak_ptr<engine::AssetRegistry> owner = registry.weak_from_this();
  handle.OnCompleted([target, owner](const engine::AssetHandle<engine::Sprite>& done) {
    if (std::shared_ptr<const engine::Sprite> sprite = done.Shared()) {
      if (engine::Image* img = target.Get()) img->SetSprite(std::move(sprite));
    }
    if (auto live = owner.lock()) live->Release(done);
  });
}

void UIResVFXBunch::Init(const Item* item, engine::GameObject* destination, const glm::vec3& startPosLocal,
                         float scale) {
  const int count = IconCount(item);
  if (count <= 0) return;
  // Every icon is taken before any starts, so that when the pool runs dry the last icon that
  // did come still carries the bunch away with it.
  std::vector<UIResVFX*> icons;
  icons.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    engine::GameObject* icon = TheObjectPool::Get(kPoolTag, false);
    if (icon == nullptr) break;  // the pool has said why
    auto* vfx = icon->GetComponent<UIResVFX>();
    // A pool that reuses hands out this bunch's own icons again once it is empty.
    if (std::find(icons.begin(), icons.end(), vfx) != icons.end()) break;
    if (vfx == nullptr) {
      engine::Log::Error("The pooled icon '" + icon->Name() + "' has no UIResVFX; it goes back to its pool", this);
      PoolExtensionMethods::CustomDestroy(icon);
      continue;
    }
    icons.push_back(vfx);
  }
  const std::string sprite = SpriteAddress(item);
  for (size_t i = 0; i < icons.size(); ++i) {
    engine::GameObject& icon = icons[i]->Owner();
    icon.SetParent(&Owner(), false);
    engine::Transform& t = icon.GetTransform();
    t.SetLocalPosition(startPosLocal);
    t.SetLocalScale(glm::vec3(scale));
    LoadIconSprite(icon.GetComponent<engine::Image>(), sprite);
    icons[i]->SetDistort(static_cast<int>(i), destination, i + 1 == icons.size() ? &Owner() : nullptr);
  }
}

}  // namespace HBPlugin

/*
 * Builds sprite addresses and loads sprites asynchronously, passing each result to a callback. The
 * completion handler takes its own share of the sprite, releases the registry's handle and only
 * then calls back.
 */
#include "game/core/config/Assets.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/core/Log.h"

namespace QV {

std::string Assets::SpriteAddress(const std::string& ItemType, const std::string& SpriteName) {
  return ItemType + "/" + SpriteName + ".png";
}

void Assets::LoadSpriteByName(const std::string& ItemType, const std::string& SpriteName, SpriteCallback Callback,
                              const engine::Object* Owner) {
  engine::AssetRegistry& registry = engine::AssetRegistry::Current();
  engine::AssetHandle<engine::Sprite> handle = registry.LoadAsync<engine::Sprite>(SpriteAddress(ItemType, SpriteName));
  engine::Ref<const engine::Object> owner(Owner);
  // An empty owner reference can mean no owner was given or that it has been destroyed; this flag
  // tells the two apart.
  const bool hasOwner = Owner != nullptr;
  // Held weakly so that a pending load does not keep the registry alive.
  std::weak_ptr<engine::AssetRegistry> weakRegistry = registry.weak_from_this();
  handle.OnCompleted(
      [callback = std::move(Callback), owner, hasOwner, weakRegistry](const engine::AssetHandle<engine::Sprite>& done) {
        std::shared_ptr<const engine::Sprite> sprite;
        if (done.Succeeded()) {
          sprite = done.Shared();
        } else if (done.Failed()) {
          engine::Log::Warning("Cannot find sprite! " + done.Error());
        }
        // The sprite is the callback's now; the registry's reference would only keep the cache full.
        if (const auto completing = weakRegistry.lock(); completing && done.Status() != engine::AssetStatus::None) {
          completing->Release(done);
        }
        // Tested after the release, so a skipped callback still gives the handle back.
        if (!callback || (hasOwner && !owner)) return;
        callback(std::move(sprite));
      });
}

}  // namespace QV

/*
 * Builds an atlas address and loads the sprite behind it into an image, without keeping either the
 * image or the registry alive while the load runs.
 */
#include "game/lobby/wardrobe/AtlasPicture.h"

#include <memory>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"

namespace QV::AtlasPicture {

std::string Address(const std::string& Atlas, const std::string& Name) { return Atlas + "[" + Name + "]"; }

void Load(engine::Image* Target, const std::string& Address) {
  // An empty address leaves the image unchanged.
  if (Target == nullptr || Address.empty()) return;
  engine::AssetRegistry& registry = engine::AssetRegistry::Current();
  engine::AssetHandle<engine::Sprite> handle = registry.LoadAsync<engine::Sprite>(Address);
  engine::Ref<engine::Image> image(Target);
  std::weak_ptr<engine::AssetRegistry> weakRegistry = registry.weak_from_this();
  handle.OnCompleted([image, weakRegistry, Address](const engine::AssetHandle<engine::Sprite>& done) {
    std::shared_ptr<const engine::Sprite> sprite;
    if (done.Succeeded()) {
      sprite = done.Shared();
    } else if (done.Failed()) {
      engine::Log::Warning("Cannot find picture " + Address + ": " + done.Error());
    }
    // The handle is released after failure as well as success. The shared pointer to the sprite is
    // taken first, so the sprite outlives the release until the image receives it.
    if (const auto completing = weakRegistry.lock(); completing && done.Status() != engine::AssetStatus::None) {
      completing->Release(done);
    }
    if (engine::Image* i = image.Get(); i != nullptr && sprite) i->SetSprite(std::move(sprite));
  });
}

}  // namespace QV::AtlasPicture

/*
 * Holds stateless helpers for sprite loading, strings, 2D vectors, random numbers, items and
 * screen coordinates. A sprite reaches an image by two paths: LoadSprite waits inside a routine,
 * while LoadSpriteAsync returns at once and finishes in a callback. Both go through ApplySprite
 * and then give the load's reference back to the registry. Item lookups rest on TypeUIDEqual, so
 * they share its idea of a match.
 */
#include "framework/utils/ExtensionMethods.h"

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"

namespace HBPlugin {
namespace {

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
int ClampToInt(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

/// Releases a sprite load when it goes out of scope, unless its registry has gone first: a
/// routine stopped while it waits must not leave the sprite cached for good.
class SpriteLoad {
 public:
  SpriteLoad(engine::AssetRegistry& registry, std::string_view address)
      : registry_(registry.weak_from_this()), handle_(registry.LoadAsync<engine::Sprite>(address)) {}
  // Not copyable, because a copy's destructor would release the same load a second time.
  SpriteLoad(const SpriteLoad&) = delete;
  SpriteLoad& operator=(const SpriteLoad&) = delete;
  ~SpriteLoad() { Release(); }

  const engine::AssetHandle<engine::Sprite>& Handle() const { return handle_; }
  void Release() {
    // The registry is held weakly, so a load that outlives it skips the release instead of
    // touching a destroyed registry.
    if (const std::shared_ptr<engine::AssetRegistry> registry = registry_.lock();
        registry && handle_.IsValid() && handle_.Status() != engine::AssetStatus::None) {
      registry->Release(handle_);
    }
  }

 private:
  std::weak_ptr<engine::AssetRegistry> registry_;
  engine::AssetHandle<engine::Sprite> handle_;
};

/// The sprite a finished load gives the image: only a successful load with a sprite.
void ApplySprite(engine::Image* image, const engine::AssetHandle<engine::Sprite>& done) {
  if (image == nullptr || !done.Succeeded()) return;
  if (std::shared_ptr<const engine::Sprite> sprite = done.Shared()) image->SetSprite(std::move(sprite));
}

}  // namespace

// The Ref and the string are taken by value because the routine's frame outlives the call. An
// empty UID or a missing image ends it before any load is requested.
engine::Routine ExtensionMethods::LoadSprite(engine::Ref<engine::Image> image, std::string UID) {
  engine::Image* target = image.Get();
  if (target == nullptr || UID.empty()) co_return;
  SpriteLoad load(engine::AssetRegistry::Of(target->GetWorld()), UID);
  // Awaiting a handle resumes in the frame it completes.
  co_await load.Handle();
  // The image is looked up again, as it may have been destroyed during the wait. The load's
  // destructor then releases the reference, after the image has taken its own share of the sprite.
  ApplySprite(image.Get(), load.Handle());
}

void ExtensionMethods::LoadSpriteAsync(engine::Image* image, std::string_view Address) {
  if (image == nullptr || Address.empty()) return;
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(image->GetWorld());
  engine::AssetHandle<engine::Sprite> handle = registry.LoadAsync<engine::Sprite>(Address);
  // Not owned by the image: the callback also runs for an image destroyed meanwhile, so that the
  // load is released either way. It holds no copy of the handle (the handle holds the callback).
  handle.OnCompleted([target = engine::Ref<engine::Image>(image), weakRegistry = registry.weak_from_this()](
                         const engine::AssetHandle<engine::Sprite>& done) {
    // Applied before the release, so the image already shares the sprite when the load's reference
    // goes back. A failed load changes nothing on the image but is still released.
    ApplySprite(target.Get(), done);
    if (const std::shared_ptr<engine::AssetRegistry> completing = weakRegistry.lock();
        completing && done.Status() != engine::AssetStatus::None) {
      completing->Release(done);
    }
  });
}

// True when there is text: an empty string gives false, and the pointer overload below also gives
// false for null.
bool ExtensionMethods::NotNulAndEmpty(const std::string& text) { return !text.empty(); }

bool ExtensionMethods::NotNulAndEmpty(const std::string* text) { return text != nullptr && !text->empty(); }

// Positive angles turn from +X towards +Y: (1, 0) by 90 degrees gives about (0, 1). Angle below
// measures the opposite way round.
glm::vec2 ExtensionMethods::Rotate(glm::vec2 Vec, float Degrees) {
  const float radians = Degrees * engine::MathUtil::Deg2Rad;
  // The trigonometry itself runs in double and is rounded once, which keeps quarter turns
  // within an ulp of the exact axes.
  const auto cosine = static_cast<float>(std::cos(static_cast<double>(radians)));
  const auto sine = static_cast<float>(std::sin(static_cast<double>(radians)));
  return glm::vec2(Vec.x * cosine - Vec.y * sine, Vec.x * sine + Vec.y * cosine);
}

// Passing x before y to atan2 measures from +Y towards +X: (0, 1) gives 0, (1, 0) gives 90 and (0,
// -1) gives 180. For (-1, 0) atan2 yields -90, which the shift by 360 turns into 270. A zero
// vector gives 0.
float ExtensionMethods::Angle(glm::vec2 Vec) {
  const auto radians = static_cast<float>(std::atan2(static_cast<double>(Vec.x), static_cast<double>(Vec.y)));
  float degrees = radians * 57.29578f;
  if (Vec.x < 0.0f) {
    degrees += 360.0f;
    if (degrees >= 360.0f) {
      degrees -= 360.0f;  // x a hair below zero: -tiny + 360 rounds to 360
    }
  }
  return degrees;
}

// Scatters only in the XY plane; z is passed through unchanged.
glm::vec3 ExtensionMethods::NearInCircleRaidus(glm::vec3 InitialPos, float Radius) {
  const glm::vec2 offset = engine::Random::InsideUnitCircle() * Radius;
  return glm::vec3(InitialPos.x + offset.x, InitialPos.y + offset.y, InitialPos.z);
}

int ExtensionMethods::RandomNear(int Value, int Delta) {
  // Widened: Value +- Delta may not fit an int.
  std::int64_t lo = static_cast<std::int64_t>(Value) - Delta;
  // Keeps the lower bound at 1 or more and the upper at 2 or more, so small values still leave a
  // positive range. Value 10 with Delta 3 draws from Range(7, 13); Value 1 with Delta 5 has bounds
  // -4 and 6, and the lower is raised to 1.
  if (lo < 2) {
    lo = 1;
  }
  std::int64_t hi = static_cast<std::int64_t>(Value) + Delta;
  if (hi < 3) {
    hi = 2;
  }
  return engine::Random::Range(ClampToInt(lo), ClampToInt(hi));
}

std::vector<int> ExtensionMethods::RndNums(int Min, int Max, int Amount) {
  std::vector<int> numbers;
  if (Min >= Max) {
    return numbers;
  }
  // Computed in 64 bits because Max - Min can overflow an int when the two lie far apart.
  const std::int64_t span = static_cast<std::int64_t>(Max) - Min;
  // Asking for exactly the whole range needs no drawing: Min 3, Max 6 and Amount 3 return 3, 4, 5
  // in ascending order, not shuffled. Max itself is excluded.
  if (span == Amount) {
    numbers.reserve(static_cast<std::size_t>(span));
    for (std::int64_t n = Min; n < Max; ++n) {
      numbers.push_back(static_cast<int>(n));
    }
    return numbers;
  }
  // An amount below 1 or above the span gives an empty list, not a shortened one.
  if (Amount < 1 || Amount > span) {
    return numbers;
  }
  for (int draw = 0; draw < 100; ++draw) {
    const int n = engine::Random::Range(Min, Max);
    if (std::find(numbers.begin(), numbers.end(), n) == numbers.end()) {
      numbers.push_back(n);
    }
  }
  return numbers;
}

std::string ExtensionMethods::ToPercent(float Value, bool bAddSymbol) {
  std::string text = std::to_string(engine::MathUtil::FloorToInt(Value * 100.0f));
  if (bAddSymbol) {
    text += '%';
  }
  return text;
}

bool ExtensionMethods::IsLootBox(const Item* item) { return item != nullptr && item->Type == "LootBox"; }
bool ExtensionMethods::IsResource(const Item* item) { return item != nullptr && item->Type == "Resource"; }

// Testing one Type and one UID for emptiness is enough, since the equality checks carry the result
// to the other item. Two items without a type or UID therefore never match, even if they are
// identical.
bool ExtensionMethods::TypeUIDEqual(const Item* I1, const Item* I2) {
  return I1 != nullptr && I2 != nullptr && !I1->Type.empty() && !I2->UID.empty() && I1->Type == I2->Type &&
         I1->UID == I2->UID;
}

// The result points into the caller's vector, so it goes stale once the vector reallocates or the
// item is erased.
Item* ExtensionMethods::GetFirstWithTypeUID(std::vector<Item>* List, const Item* Other) {
  if (List == nullptr || Other == nullptr) return nullptr;
  for (Item& item : *List) {
    if (TypeUIDEqual(&item, Other)) return &item;
  }
  return nullptr;
}

const Item* ExtensionMethods::GetFirstWithTypeUID(const std::vector<Item>* List, const Item* Other) {
  // The cast only serves to share the search, which doesn't modify the list; the result becomes
  // const again on return.
  return GetFirstWithTypeUID(const_cast<std::vector<Item>*>(List), Other);
}

bool ExtensionMethods::IsOnScreen(const engine::Camera* Cam, const glm::vec3& WolrdPos, float WidthOffset,
                                  float HeightOffset) {
  if (Cam == nullptr) return false;
  const glm::vec3 p = Cam->WorldToScreenPoint(WolrdPos);
  const float w = static_cast<float>(engine::Screen::Width());
  const float h = static_cast<float>(engine::Screen::Height());
  // The offsets widen the screen on both sides, and negative ones shrink it. The comparisons are
  // strict, so with zero offsets a point exactly on the edge counts as off screen.
  return p.x > -WidthOffset && p.x < w + WidthOffset && p.y > -HeightOffset && p.y < h + HeightOffset;
}

// Yields coordinates relative to the canvas centre: on a 1920 by 1080 canvas, viewport (0.5, 0.5)
// maps to (0, 0) and (1, 1) to (960, 540). Without a main camera the result is also (0, 0), which
// callers can't tell from a point at the centre.
glm::vec2 ExtensionMethods::WorldToCanvasCoords(const glm::vec3& Pos, const glm::vec2& CanvasSize) {
  const engine::Camera* cam = engine::Camera::Main();
  if (cam == nullptr) return glm::vec2(0.0f);
  const glm::vec3 v = cam->WorldToViewportPoint(Pos);
  return glm::vec2((v.x - 0.5f) * CanvasSize.x, (v.y - 0.5f) * CanvasSize.y);
}

}  // namespace HBPlugin

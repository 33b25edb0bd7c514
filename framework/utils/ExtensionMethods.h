#pragma once
// Helpers on lists, texts and plane vectors that the framework and the game share.
// "Absent" is a null pointer: the pointer overloads accept what may be missing.

#include <array>
#include <climits>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Random.h"
#include "engine/ui/Image.h"
#include "framework/items/Item.h"
#include "framework/lootbox/FLootBox.h"

namespace engine {
class Camera;
}

namespace HBPlugin {

class ExtensionMethods {
 public:
  /// The item's Type is "LootBox" (respectively "Resource"); false for an absent item.
  static bool IsLootBox(const Item* item);
  static bool IsResource(const Item* item);
  /// Both exist, I1's Type and I2's UID are not empty, and Type and UID are equal.
  static bool TypeUIDEqual(const Item* I1, const Item* I2);
  /// The first item of List matching Other by type and UID; null for no match or absent input.
  static Item* GetFirstWithTypeUID(std::vector<Item>* List, const Item* Other);
  static const Item* GetFirstWithTypeUID(const std::vector<Item>* List, const Item* Other);
  /// An absent loot box or one without a UID (an empty slot).
  static bool IsEmpty(const FLootBox* box) { return box == nullptr || box->UID.empty(); }

  /// The point's screen position lies strictly inside the screen grown by the offsets; false
  /// without a camera.
  static bool IsOnScreen(const engine::Camera* Cam, const glm::vec3& WolrdPos, float WidthOffset = 0.0f,
                         float HeightOffset = 0.0f);
  /// The point's viewport position through the main camera, centred, times the canvas size;
  /// zero without a main camera.
  static glm::vec2 WorldToCanvasCoords(const glm::vec3& Pos, const glm::vec2& CanvasSize);

  /// A routine (started with a component's StartRoutine) that loads the sprite at asset address
  /// `UID` through the image's asset registry, waits frame by frame until the load is done, and
  /// sets it on the image only when it succeeded: a failed load keeps the previous sprite (and
  /// the registry has logged why). An image destroyed meanwhile is left alone. The load's
  /// reference is released at the end, also when the routine is stopped early; the image keeps
  /// the sprite it was given.
  static engine::Routine LoadSprite(engine::Ref<engine::Image> image, std::string UID);
  /// The same without a routine: the image gets the sprite in the load's completion callback when
  /// the load succeeded with a sprite, and keeps its previous one otherwise. Nothing for a null
  /// image or an empty address.
  static void LoadSpriteAsync(engine::Image* image, std::string_view Address);

  /// Depth-first search of `t` and its descendants (children in order, inactive ones too) for the
  /// first object named `Name`; null for an absent root, an empty name or no match.
  static engine::GameObject* FindTransform(engine::GameObject* t, std::string_view Name) {
    if (t == nullptr || Name.empty()) return nullptr;
    engine::GameObject* found = nullptr;
    t->VisitSubtree(true, [&](const engine::GameObject& go) {
      if (go.Name() == Name) found = const_cast<engine::GameObject*>(&go);
      return found == nullptr;
    });
    return found;
  }

  /// The element at Index, or T{} (null, 0, a zero vector or colour) when Index is outside
  /// 0..size-1 or the list is absent.
  template <class T, class Allocator>
  static T GetSafe(const std::vector<T, Allocator>& list, int Index) {
    if (Index < 0 || static_cast<std::size_t>(Index) >= list.size()) {
      return T{};
    }
    return list[static_cast<std::size_t>(Index)];
  }
  template <class T, class Allocator>
  static T GetSafe(const std::vector<T, Allocator>* list, int Index) {
    return list ? GetSafe(*list, Index) : T{};
  }
  template <class T, std::size_t N>
  static T GetSafe(const std::array<T, N>& array, int Index) {
    if (Index < 0 || static_cast<std::size_t>(Index) >= N) {
      return T{};
    }
    return array[static_cast<std::size_t>(Index)];
  }

  /// A uniformly random element (engine::Random), or T{} for an absent or empty list.
  template <class T, class Allocator>
  static T Random(const std::vector<T, Allocator>& list) {
    if (list.empty()) {
      return T{};
    }
    const int count = list.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(list.size());
    return list[static_cast<std::size_t>(engine::Random::Range(0, count))];
  }
  template <class T, class Allocator>
  static T Random(const std::vector<T, Allocator>* list) {
    return list ? Random(*list) : T{};
  }

  /// True for an absent or empty container.
  template <class Container>
  requires requires(const Container& c) { c.empty(); }
  static bool IsNullOrEmpty(const Container& list) { return list.empty(); }
  template <class Container>
  static bool IsNullOrEmpty(const Container* list) {
    return list == nullptr || list->empty();
  }

  /// True when the text is present and not empty.
  static bool NotNulAndEmpty(const std::string& text);
  static bool NotNulAndEmpty(const std::string* text);

  /// Vec turned counter-clockwise by Degrees: (x cos - y sin, x sin + y cos).
  static glm::vec2 Rotate(glm::vec2 Vec, float Degrees);
  /// Heading of Vec in degrees in [0, 360): 0 along +y, 90 along +x, 270 along -x.
  static float Angle(glm::vec2 Vec);
  /// InitialPos moved in x and y by a uniform point of the disc of Radius; z unchanged.
  static glm::vec3 NearInCircleRaidus(glm::vec3 InitialPos, float Radius);
  /// Uniform integer in [lo, hi) with lo = Value - Delta (1 when below 2) and hi = Value +
  /// Delta (2 when below 3); lo when hi <= lo. No overflow for any ints.
  static int RandomNear(int Value, int Delta);
  /// Distinct integers from [Min, Max):
  /// - none when Min >= Max, or when Amount < 1 or Amount > Max - Min;
  /// - Min, Min+1, ..., Max-1 when Amount == Max - Min;
  /// - otherwise the distinct values met in 100 draws, in the order first drawn. The list is
  ///   not cut at Amount, so it can be longer (or, by chance, shorter) than Amount.
  static std::vector<int> RndNums(int Min, int Max, int Amount);
  /// floor(Value * 100) in single precision as a whole number, then "%" when bAddSymbol.
  /// Values past the int range saturate and NaN gives 0.
  static std::string ToPercent(float Value, bool bAddSymbol);
};

}  // namespace HBPlugin

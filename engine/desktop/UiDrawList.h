#pragma once
// What the screen-space UI of a world looks like in one frame, as a list of things to draw in
// order: coloured (optionally textured) triangles for images and text runs for labels, each with
// the clipping rectangle its masks leave. Built from the scene-side state alone; the window's
// renderer turns it into pixels, and tests read it without any window.
//
// Order: canvases by their effective sorting order, equal orders in hierarchy order; inside a
// canvas, hierarchy order, depth first (later siblings over earlier ones), the order in which the
// event system hit-tests, so what is drawn on top is what takes the press. World-space canvases
// are listed in the same order, their points already on screen as the main camera sees them.

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextAnchor.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace engine::desktop {

struct UiVertex {
  glm::vec2 Position{0.0f};  // screen pixels, origin bottom-left, y up
  glm::vec2 Uv{0.0f};        // 0,0 bottom-left of the image .. 1,1 top-right
  glm::vec4 Color{1.0f};
};

struct UiDrawItem {
  enum class Kind { Triangles, Text };
  Kind What = Kind::Triangles;
  /// The object that draws it (for tests and debugging).
  Ref<GameObject> Source;
  int SortingOrder = 0;
  /// Triangles: three vertices each.
  std::vector<UiVertex> Vertices;
  /// The image file of the sprite; empty for a plain colour.
  std::string TexturePath;
  /// Text: what a reader sees, its pixel size on screen, alignment, colour and the label's
  /// rectangle on screen (text is laid out and clipped inside it).
  std::string Text;
  float PixelSize = 0.0f;
  TextAnchor Alignment = TextAnchor::UpperLeft;
  glm::vec4 Color{1.0f};
  Rect Box;
  /// Triangles of an image (not a filled one) with no sprite and no gradient left at its default white: drawn in a stand-in look
  /// (a raised button, a dark text field or a dark translucent panel) instead of a white box.
  bool Placeholder = false;
  /// Masks above it (RectMask2D) cut the drawing to this rectangle when set.
  bool Clipped = false;
  Rect Clip;
};

/// The unit-square polygon an image of the given fill draws (uv coordinates, as triangles), for
/// Filled images; the whole square as two triangles otherwise. Exposed for tests.
std::vector<glm::vec2> FillTriangles(Image::FillMethod method, float amount, int origin, bool clockwise);

/// The stand-in colours of a sprite-less white image, by what the element is: top and bottom of
/// a button's face, a text field, any other panel. Alpha is multiplied by the image's own.
struct PlaceholderLook {
  static constexpr glm::vec4 ButtonTop{0.28f, 0.54f, 0.88f, 1.0f};
  static constexpr glm::vec4 ButtonBottom{0.15f, 0.33f, 0.64f, 1.0f};
  static constexpr glm::vec4 Field{0.03f, 0.04f, 0.06f, 0.9f};
  static constexpr glm::vec4 Panel{0.08f, 0.10f, 0.14f, 0.85f};
};

/// The UI of `world` in draw order. Only what a person could see is listed: active, enabled
/// graphics under enabled canvases, with some alpha left after their canvas groups, and a
/// non-empty area inside their masks.
std::vector<UiDrawItem> BuildUiDrawList(const World& world);

}  // namespace engine::desktop

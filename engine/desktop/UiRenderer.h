#pragma once
// Draws a UI draw list with OpenGL 3.3 core: one shader for coloured, textured triangles, sprite
// images read from their files once, and labels set in a real font (rendered per label and kept
// while they stay on screen). Needs a current OpenGL context for its whole life.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/desktop/GlProgram.h"
#include "engine/desktop/UiDrawList.h"

namespace engine::desktop {

class UiRenderer {
 public:
  /// `fontPath`: the TrueType font labels are set in; without one labels are not drawn (logged once).
  explicit UiRenderer(std::string fontPath);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  /// False when the shaders could not be built; Error() says why.
  bool Ok() const { return program_ != 0; }
  const std::string& Error() const { return error_; }

  /// Draws the items in order over what is on the target, a `width` x `height` pixel screen.
  void Draw(const std::vector<UiDrawItem>& items, int width, int height);

  /// Text runs drawn in the last Draw, with where their pixels went (for tests).
  struct PlacedText {
    std::string Text;
    Rect Area;  // the rendered run's rectangle on screen, before clipping
  };
  const std::vector<PlacedText>& LastTexts() const { return placed_; }

 private:
  struct Texture {
    unsigned Id = 0;
    int Width = 0;
    int Height = 0;
    uint64_t LastUsed = 0;
  };
  struct Font;

  unsigned TextureFor(const std::string& path);
  const Texture* TextFor(const UiDrawItem& item);
  Font* FontOfSize(int pixels);
  void DrawVertices(const std::vector<UiVertex>& vertices, unsigned texture, const Rect* clip);
  void Trim();

  std::string fontPath_;
  bool fontFailed_ = false;
  std::string error_;
  unsigned program_ = 0;
  GlVertexBuffer vertices_;
  unsigned white_ = 0;
  unsigned missing_ = 0;
  int screenUniform_ = -1;
  uint64_t frame_ = 0;
  std::map<std::string, Texture> images_;
  std::map<std::tuple<std::string, int, int, int>, Texture> texts_;
  std::map<int, std::unique_ptr<Font>> fonts_;
  std::vector<PlacedText> placed_;
};

}  // namespace engine::desktop

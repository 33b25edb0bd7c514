/*
 * Draws a UI list in its given order, one draw call per item that has something to show, using a
 * single shader. Images and labels become textures held in caches, and plain colours use a 1 x 1
 * white texture so they need no path of their own. Draw sets the GL state that DrawVertices relies
 * on, stamps the textures it uses with the frame number and ends with Trim, which deletes labels
 * unused for a while; image textures stay until destruction. A missing font or image costs its
 * labels or its picture, and the rest is still drawn.
 */
#include "engine/desktop/UiRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/desktop/GlProgram.h"
#include "engine/desktop/Pixels.h"

namespace engine::desktop {

namespace {

// Pixels map to clip space with no flip, since both have y pointing up: on a screen 800 wide, x =
// 0 gives -1, 400 gives 0 and 800 gives 1.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Textures hold their first row at the top; uv runs up from the bottom.
const char* const kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vec2(vUv.x, 1.0 - vUv.y)) * vColor;
}
)";

unsigned Upload(const unsigned char* rgba, int width, int height) {
  return UploadTexture(rgba, width, height, TextureSampling::Smooth);
}

Rect Intersect(const Rect& a, const Rect& b) {
  const glm::vec2 lo = glm::max(a.Min, b.Min);
  const glm::vec2 hi = glm::max(lo, glm::min(a.Max(), b.Max()));
  return Rect::FromMinMax(lo, hi);
}

}  // namespace

struct UiRenderer::Font {
  TTF_Font* Handle = nullptr;
  ~Font() {
    if (Handle != nullptr) TTF_CloseFont(Handle);
  }
};

UiRenderer::UiRenderer(std::string fontPath) : fontPath_(std::move(fontPath)) {
  const GLuint program = CompileGlProgram(kVertexShader, kFragmentShader, "UI", error_);
  // Leaves program_ at 0, which makes Ok() false and Draw return early.
  if (program == 0) return;
  program_ = program;
  screenUniform_ = glGetUniformLocation(program_, "uScreen");
  UseSamplerUnitZero(program_, "uTexture");
  // The locations and float counts here must match both the layout lines of the vertex shader and
  // the fields of UiVertex.
  vertices_ = MakeVertexBuffer(sizeof(UiVertex), {{0, 2, offsetof(UiVertex, Position)},
                                                  {1, 2, offsetof(UiVertex, Uv)},
                                                  {2, 4, offsetof(UiVertex, Color)}});

  const unsigned char white[4] = {255, 255, 255, 255};
  white_ = Upload(white, 1, 1);
  // A sprite whose file cannot be read shows as a muted slate square, not as a white box.
  const unsigned char missing[4] = {88, 96, 116, 255};
  missing_ = Upload(missing, 1, 1);
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    Log::Warning(std::string("Window: no font renderer, labels are not drawn: ") + TTF_GetError());
    fontFailed_ = true;
  }
}

UiRenderer::~UiRenderer() {
  // Open fonts have to be closed before TTF_Quit further down, so they go first.
  fonts_.clear();
  for (auto& [path, tex] : images_) {
    // Entries for unreadable files share missing_, which is deleted once below and must not be
    // deleted per entry.
    if (tex.Id != 0 && tex.Id != white_ && tex.Id != missing_) glDeleteTextures(1, &tex.Id);
  }
  for (auto& [key, tex] : texts_) glDeleteTextures(1, &tex.Id);
  if (white_ != 0) glDeleteTextures(1, &white_);
  if (missing_ != 0) glDeleteTextures(1, &missing_);
  DeleteVertexBuffer(vertices_);
  if (program_ != 0) glDeleteProgram(program_);
  if (TTF_WasInit() != 0) TTF_Quit();
}

unsigned UiRenderer::TextureFor(const std::string& path) {
  if (path.empty()) return white_;
  auto it = images_.find(path);
  if (it == images_.end()) {
    std::string error;
    const Pixels pixels = Pixels::ReadFile(path, error);
    Texture tex;
    // The failure is cached under the path like a success, so the file is not tried again and the
    // warning appears once.
    if (pixels.Empty()) {
      Log::Warning("Window: sprite drawn as a plain slate square: " + error);
      tex.Id = missing_;
    } else {
      tex.Id = Upload(pixels.Rgba.data(), pixels.Width, pixels.Height);
      tex.Width = pixels.Width;
      tex.Height = pixels.Height;
    }
    it = images_.emplace(path, tex).first;
  }
  it->second.LastUsed = frame_;
  return it->second.Id;
}

UiRenderer::Font* UiRenderer::FontOfSize(int pixels) {
  if (fontFailed_) return nullptr;
  auto it = fonts_.find(pixels);
  if (it != fonts_.end()) return it->second.get();
  auto font = std::make_unique<Font>();
  font->Handle = TTF_OpenFont(fontPath_.c_str(), pixels);
  if (font->Handle == nullptr) {
    Log::Warning("Window: font '" + fontPath_ + "' cannot be read, labels are not drawn: " + TTF_GetError());
    // One failed open turns labels off for every size from then on, which also keeps the warning
    // from repeating each frame.
    fontFailed_ = true;
    return nullptr;
  }
  return fonts_.emplace(pixels, std::move(font)).first->second.get();
}

const UiRenderer::Texture* UiRenderer::TextFor(const UiDrawItem& item) {
  const int size = std::clamp(static_cast<int>(std::lround(item.PixelSize)), 1, 512);
  // At least 1, because SDL_ttf takes a wrap width of 0 as wrapping at newlines only.
  const int wrap = std::max(1, static_cast<int>(std::floor(item.Box.Width())));
  // The remainder picks the column: 0 left, 1 centre, 2 right, so a value of 4 is centred. This
  // relies on TextAnchor listing each row from left to right.
  const int align = static_cast<int>(item.Alignment) % 3;
  // The key holds what changes the rendered pixels. Colour is left out because the text is
  // rendered white and tinted by its vertices, so a label that fades keeps its texture.
  const auto key = std::make_tuple(item.Text, size, wrap, align);
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.LastUsed = frame_;
    return &it->second;
  }
  Font* font = FontOfSize(size);
  if (font == nullptr) return nullptr;
  // Alignment is a setting of the font, which labels of the same size share, so it is set before
  // each render.
  TTF_SetFontWrappedAlign(font->Handle, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                        : align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                     : TTF_WRAPPED_ALIGN_RIGHT);
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* rendered =
      TTF_RenderUTF8_Blended_Wrapped(font->Handle, item.Text.c_str(), white, static_cast<Uint32>(wrap));
  if (rendered == nullptr) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (rgba == nullptr) return nullptr;
  // Rows may be padded: copy them tightly.
  std::vector<unsigned char> bytes(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const unsigned char*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
    std::copy(row, row + static_cast<ptrdiff_t>(rgba->w) * 4, bytes.begin() + static_cast<ptrdiff_t>(y) * rgba->w * 4);
  }
  SDL_UnlockSurface(rgba);
  Texture tex;
  tex.Id = Upload(bytes.data(), rgba->w, rgba->h);
  tex.Width = rgba->w;
  tex.Height = rgba->h;
  tex.LastUsed = frame_;
  SDL_FreeSurface(rgba);
  // Map entries do not move when others are added, so the pointer holds until Trim erases the
  // entry at the end of a Draw.
  return &texts_.emplace(key, tex).first->second;
}

void UiRenderer::DrawVertices(const std::vector<UiVertex>& vertices, unsigned texture, const Rect* clip) {
  if (vertices.empty()) return;
  if (clip != nullptr) {
    // The scissor takes whole pixels, so the rectangle is rounded outwards and partly covered
    // pixels stay: 10.4..20.2 becomes 10..21. Its origin is bottom-left like the UI's, so y needs
    // no flip.
    const int x0 = static_cast<int>(std::floor(clip->Min.x));
    const int y0 = static_cast<int>(std::floor(clip->Min.y));
    const int x1 = static_cast<int>(std::ceil(clip->Max().x));
    const int y1 = static_cast<int>(std::ceil(clip->Max().y));
    if (x1 <= x0 || y1 <= y0) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, x1 - x0, y1 - y0);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  glBindTexture(GL_TEXTURE_2D, texture);
  UploadVertices(vertices, VertexUse::Stream);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

void UiRenderer::Draw(const std::vector<UiDrawItem>& items, int width, int height) {
  ++frame_;
  // Cleared before the early return, so LastTexts() does not show an older frame's labels when
  // nothing is drawn.
  placed_.clear();
  if (!Ok() || width <= 0 || height <= 0) return;
  glViewport(0, 0, width, height);
  // Later items must cover earlier ones by order alone, and triangles may wind either way after a
  // fill or a rotation, so depth test and culling are both off.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
  // 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(screenUniform_, static_cast<float>(width), static_cast<float>(height));
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vertices_.Vao);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_.Vbo);
  for (const UiDrawItem& item : items) {
    if (item.What == UiDrawItem::Kind::Triangles) {
      DrawVertices(item.Vertices, TextureFor(item.TexturePath), item.Clipped ? &item.Clip : nullptr);
      continue;
    }
    const Texture* text = TextFor(item);
    if (text == nullptr) continue;
    // Place the run inside the label's box by its alignment, on whole pixels.
    const float w = static_cast<float>(text->Width);
    const float h = static_cast<float>(text->Height);
    // The fraction shares out the free space: an 80 pixel run centred in a 200 pixel box starts 60
    // pixels in. Whole pixels keep the glyphs sharp, as each texel then lands on one pixel.
    const float x = std::round(item.Box.Min.x + (item.Box.Width() - w) * HorizontalFraction(item.Alignment));
    const float top = std::round(item.Box.Max().y - (item.Box.Height() - h) * VerticalFractionFromTop(item.Alignment));
    const Rect area{{x, top - h}, {w, h}};
    placed_.push_back(PlacedText{item.Text, area});
    // A label is cut to its own box even without a mask, since a run taller than the box sticks
    // out of it.
    Rect clip = item.Box;
    if (item.Clipped) clip = Intersect(clip, item.Clip);
    const glm::vec2 lo = area.Min;
    const glm::vec2 hi = area.Max();
    const std::vector<UiVertex> quad = {
        {{lo.x, lo.y}, {0, 0}, item.Color}, {{lo.x, hi.y}, {0, 1}, item.Color}, {{hi.x, hi.y}, {1, 1}, item.Color},
        {{lo.x, lo.y}, {0, 0}, item.Color}, {{hi.x, hi.y}, {1, 1}, item.Color}, {{hi.x, lo.y}, {1, 0}, item.Color}};
    DrawVertices(quad, text->Id, &clip);
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  Trim();
}

void UiRenderer::Trim() {
  // Labels not drawn for a few seconds (changed texts, closed panels) give their textures back.
  constexpr uint64_t kKeepFrames = 120;
  // A label last used in frame 10 is kept through frame 130 and deleted in frame 131. erase
  // returns the next entry, so the iterator advances by itself only when nothing was removed.
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.LastUsed > kKeepFrames) {
      glDeleteTextures(1, &it->second.Id);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::desktop

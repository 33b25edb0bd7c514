#pragma once
// A screen-space canvas: the root of a tree of UI elements drawn over the scene.
//
// A root canvas (one with no enabled canvas above it) covers the screen: its rectangle spans
// `Screen` size / scale factor in canvas units, with its centre at the screen's centre and its
// Transform scaled by the scale factor, so a child's world x and y are screen pixels. With
// ScaleWithScreenSize the factor blends the width and height ratios to the reference resolution
// (geometrically, by MatchWidthOrHeight: 0 follows the width, 1 the height).
//
// Draw order: canvases by sorting order (a nested canvas uses its parent's unless it overrides
// sorting), equal orders in hierarchy order; inside a canvas, hierarchy order, so later siblings
// are drawn over earlier ones. A disabled canvas component draws nothing below it, nested canvases
// included.
//
// Canvases follow the screen size and rebuild their layouts at canvas updates: on
// ForceUpdateCanvases and before every UiDriver query or press, always; once a frame (the world's
// Render phase), only for trees marked since the last update: a rectangle's size or anchors, a
// label's text or font size, a layout setting, an object added, removed, moved, re-ordered,
// activated or deactivated, or a component added, removed, enabled or disabled. A static canvas
// costs next to nothing per frame.

#include <glm/vec2.hpp>
#include <vector>

#include "engine/ui/UIBehaviour.h"

namespace engine {

class World;

class Canvas final : public UIBehaviour {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  /// ScreenSpaceOverlay covers the screen as above. A WorldSpace root canvas is left where its
  /// transform and rectangle put it, in world units, and the window draws it as the main camera
  /// sees it (labels over objects); it takes no screen taps.
  enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  /// For a nested canvas: use its own sorting order instead of its parent's.
  bool OverrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool value) { overrideSorting_ = value; }
  /// The order this canvas is drawn with among all canvases.
  int EffectiveSortingOrder() const;

  ScaleMode GetScaleMode() const { return scaleMode_; }
  void SetScaleMode(ScaleMode mode) { scaleMode_ = mode; }
  /// 1920 x 1080 until set. A size with a non-positive or non-finite part scales by 1.
  glm::vec2 ReferenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(glm::vec2 resolution) { referenceResolution_ = resolution; }
  /// 0 (width) .. 1 (height); 0.5 until set. Clamped; NaN is ignored.
  float MatchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float match);
  /// The factor of ConstantPixelSize; 1 until set. Non-positive or non-finite values are ignored.
  float ConstantScaleFactor() const { return constantScale_; }
  void SetConstantScaleFactor(float factor);
  /// Canvas units to screen pixels for the current screen size (the root canvas's for a nested one).
  float ScaleFactor() const;

  RenderMode GetRenderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
  /// Its root canvas is a world-space one.
  bool IsWorldSpace() const;

  /// No canvas above this one.
  bool IsRootCanvas() const;
  /// The outermost canvas of this one's tree (itself when it is the root).
  const Canvas* RootCanvas() const;
  /// The nearest canvas at or above `object` when it and every canvas above it are enabled: the
  /// canvas that draws the object. Null when nothing draws it (no canvas, or a disabled one).
  static const Canvas* DrawingCanvasOf(const GameObject& object);

  /// Follows the screen size and rebuilds layouts under every root canvas of the current world.
  static void ForceUpdateCanvases();
  /// With `onlyChanged`, lays out only the trees marked since the last update (the frame's way).
  static void UpdateCanvases(World& world, bool onlyChanged = false);
  /// The enabled root canvases on active objects, in hierarchy order.
  static std::vector<Canvas*> RootCanvases(const World& world);

  Component* CloneOnto(GameObject& target) const override;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  /// Fits a root canvas to the screen; true when anything had to change.
  bool ApplyScreen();

  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  ScaleMode scaleMode_ = ScaleMode::ScaleWithScreenSize;
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  glm::vec2 referenceResolution_{1920.0f, 1080.0f};
  float match_ = 0.5f;
  float constantScale_ = 1.0f;
};

}  // namespace engine

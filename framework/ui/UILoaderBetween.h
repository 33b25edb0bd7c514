#pragma once
// The full-screen overlay that hides scene changes and set-up work: it fades in over the
// screen, lets the caller work, and fades out. Two looks: the normal one and a hint one (a
// gameplay hint while a battle is prepared), chosen by a flag on every call.
//
// Fades, waits and callbacks run on scaled time, on the overlay's own object: destroying it (a
// scene load started from a finish callback) ends them, after that callback has run.
//
// One fade at a time: a call made while an earlier one is still running stops it (its routine
// and its tweens); the earlier call's callback is then never called, and a warning says so. Without this a Hide still
// running would deactivate the overlay under a newer Show and its callback (often a scene load) would never come.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
}  // namespace engine

namespace HBPlugin {

class UILoaderBetween : public engine::Component {
 public:
  using Callback = std::function<void()>;

  static constexpr float kDefaultTime = 0.5f;

  /// Fade time in seconds; -1 (or any negative or non-finite value) means unset, replaced by 0.5
  /// at the start of every fade.
  float timeToShowHide = -1.0f;
  /// The background images faded in and out.
  std::vector<engine::Ref<engine::Image>> LoaderBcgrImages;
  /// The overlay's content; optional.
  engine::Ref<engine::CanvasGroup> ContentCGroup;
  /// "Waiting for players" text, off unless EnableFakeText is called; optional.
  engine::Ref<engine::GameObject> UIWaitForPlayersText;
  /// Content of the normal look; optional.
  engine::Ref<engine::GameObject> NormalObject;
  /// Content of the hint look; optional.
  engine::Ref<engine::GameObject> HintObject;

  /// Sets the look, activates the overlay and fades it in; FinishCallback runs when the fade
  /// time has passed, with the overlay opaque.
  void Show(Callback FinishCallback, bool bHint);
  /// Sets the look, activates the overlay and fades it out; when the fade time has passed the
  /// overlay is deactivated, then FinishCallback runs.
  void Hide(Callback FinishCallback, bool bHint);
  /// Sets the look, then fades in, runs ActionBetween, and fades out, each after the previous
  /// step; ends with the overlay inactive.
  void ShowHideOverlay(Callback ActionBetween, bool bHint);
  /// Activates UIWaitForPlayersText when it is set.
  void EnableFakeText();
  /// Replaces an unset timeToShowHide by 0.5.
  void SetTimeToShowHide();
  /// A fade is running.
  bool IsFading() const;

 protected:
  /// Moves the overlay last among its siblings, drawn above them.
  void Awake() override;

 private:
  void SetLook(bool bHint);
  /// Stops the running fade and its tweens, warning when its callback is dropped.
  void StopRunningFade();
  float FadeTime();
  /// Lands the running fade tweens on their end values.
  void CompleteFades();
  engine::Routine FadeIn(Callback finish);
  engine::Routine FadeOut(Callback finish);
  engine::Routine ShowActHide(Callback actionBetween, uint64_t call);

  engine::RoutineHandle fade_;
  bool fadeHasCallback_ = false;
  /// Counts the calls, so that a routine can tell it was replaced while its callback ran.
  uint64_t calls_ = 0;
};

}  // namespace HBPlugin

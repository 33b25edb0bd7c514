#pragma once
// A generic "rate us" prompt: decides whether to ask, spawns a popup with yes, no and close,
// remembers the answer, asks again RateUsDelaySec after a refusal, and on yes starts the
// store's in-app review flow (engine::Platform::InAppReview()).
//
// Stored through Persistence's encrypted records (key + "_cr"):
//   "RateUsResult"   int: 0 never answered, 1 yes, -1 no or closed;
//   "RateUsLastShow" text: the UTC time of the last no or close, as DateTime::ToString() writes
//                    it and DateTime::TryParse reads it back.
// The preference store is not flushed here: the application saves it as usual.

#include <string>

#include "engine/assets/AssetHandle.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
}

namespace HBPlugin {

class UIRateUs;

class RateUsController : public engine::Component {
 public:
  static constexpr const char* RateUsResultSaveKey = "RateUsResult";
  static constexpr const char* RateUsLastShow = "RateUsLastShow";

  /// Seconds to wait before asking again after a refusal (three days).
  float RateUsDelaySec = 259200.0f;
  /// Where the popup is made (a scene root when unset).
  engine::Ref<engine::GameObject> RateUsPanelParent;
  /// Address of the popup template; its root must carry a UIRateUs.
  std::string UIInfoPanelRef;
  /// The popup, once made.
  engine::Ref<UIRateUs> UIRateUsInstance;

  /// The entry point: asks when ShowRateUsCondition agrees and the player never answered, or
  /// refused at least RateUsDelaySec ago; never after a yes.
  void ShowRateUs(int IntParam, bool BoolParam, float FloatParam);
  /// The stored answer; 0 when none.
  int GetRateUsResult() const;
  /// The delay since the last refusal has passed, or there is no readable refusal time (a
  /// damaged record leads to asking again rather than never).
  bool IsRateUsDelayElapsed() const;
  /// Shows the popup when the delay has elapsed, whatever the stored answer.
  void ReRateUsRoutine();
  /// Starts the review flow without asking. Refused while one is running.
  void PlatformNativeRateUs();
  /// A popup is on its way or open: a second one is not spawned meanwhile.
  bool IsAsking() const;

  /// Stores 1, starts the review flow, and closes the popup.
  virtual void OnYesClick();
  /// Store -1 and the time, and close the popup.
  virtual void OnNoClick();
  virtual void OnCloseClick();
  /// Gate for derived controllers; true here.
  virtual bool ShowRateUsCondition(int IntParam, bool BoolParam, float FloatParam);
  /// Spawns the popup and shows it with the controller's yes, no and close. A failed spawn, or a
  /// template without UIRateUs (its instance is released), shows nothing and logs an error.
  virtual void ShowRateUsPanel();

 private:
  void StoreRefusal();
  void ClosePopup();
  void OnPopupSpawned();
  engine::Routine ReviewFlow();

  engine::AssetHandle<engine::GameObject> spawn_;
  engine::RoutineHandle review_;
};

}  // namespace HBPlugin

#include "game/combat/hud/ICombatHud.h"

#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "game/combat/modes/CombatGameMode.h"
#include "game/combat/supply/SupplyPoint.h"
#include "game/combat/supply/SupplyPointWalker.h"
#include "game/core/ads/AdsManager.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/profile/Inventory.h"
#include "game/core/profile/User.h"

namespace QV {

namespace {

ICombatHud* installed = nullptr;

// Runs the stand-in's answers with the frame loop; it lives in the battle's scene, so an answer
// still owed when the scene goes is dropped with it.
class HeadlessHudDriver : public engine::Component {
 public:
  static constexpr const char* kName = "HeadlessCombatHud";

  // Looks the driver up on each call and caches no pointer, since a driver belongs to one world
  // and would dangle after a scene change.
  static HeadlessHudDriver* Get() {
    engine::World* world = engine::World::CurrentOrNull();
    if (world == nullptr) return nullptr;
    if (auto* found = world->FindObjectOfType<HeadlessHudDriver>(true)) return found;
    return engine::GameObject::Create(kName)->AddComponent<HeadlessHudDriver>();
  }

  void Later(float RealSeconds, std::function<void()> Fn) { StartRoutine(After(RealSeconds, std::move(Fn))); }

 private:
  // Both parameters are taken by value so the coroutine frame owns them across its waits. A delay
  // of 0 still waits one frame, so Fn does not run inside the call that queued it; 3 means one
  // frame and then three real seconds.
  static engine::Routine After(float RealSeconds, std::function<void()> Fn) {
    co_await engine::NextFrame{};
    if (RealSeconds > 0.0f) co_await engine::WaitRealSeconds{RealSeconds};
    Fn();
  }
};

void GoHome() {
  if (CombatGameMode::Exist()) {
    CombatGameMode::I()->OnHomeClick();
  } else {
    engine::Log::Warning("HeadlessCombatHud: no battle game mode to leave");
  }
}

}  // namespace

ICombatHud& ICombatHud::Current() { return installed != nullptr ? *installed : HeadlessCombatHud::StandIn(); }

void ICombatHud::Install(ICombatHud* Hud) { installed = Hud; }

HeadlessCombatHud& HeadlessCombatHud::StandIn() {
  static HeadlessCombatHud standIn;
  return standIn;
}

bool HeadlessCombatHud::ParseRevivePolicy(const std::string& Text, ERevivePolicy& Out) {
  if (Text == "decline") {
    Out = ERevivePolicy::Decline;
  } else if (Text == "pay") {
    Out = ERevivePolicy::Pay;
  } else if (Text == "ad") {
    Out = ERevivePolicy::Ad;
  } else {
    return false;
  }
  return true;
}

void HeadlessCombatHud::ShowDamageNumber(const glm::vec3&, int Delta, int) {
  ++DamageNumbers;
  LastDelta = Delta;
}

void HeadlessCombatHud::ShowHurtVignette(float) { ++HurtVignettes; }

int HeadlessCombatHud::ChooseSkill(const CombatPawnController&, const std::vector<const FSkill*>& Offer) {
  ++SkillChoices;
  return Offer.empty() ? -1 : 0;
}

void HeadlessCombatHud::OnCombatInitComplete(const CombatState&) {}

void HeadlessCombatHud::HandleKill(const CombatState&, const FCombatPlayer&, const CombatPawn*, int) { ++Kills; }

void HeadlessCombatHud::ShowRevivePanel(ReviveOffer Offer) {
  ++RevivesOffered;
  offer_ = std::move(Offer);
  // A fresh id tells a late answer from a current one: if offer 1 is closed and offer 2 opened
  // before the answer to 1 runs, that answer does nothing. Ids start at 1 because 0 means no open
  // offer.
  const unsigned id = nextId_++;
  offerId_ = id;
  if (HeadlessHudDriver* driver = HeadlessHudDriver::Get()) {
    driver->Later(0.0f, [this, id, alive = std::weak_ptr<int>(alive_)] {
      if (!alive.expired()) AnswerRevive(id);
    });
  }
}

// Neither callback runs. An answer already queued is not cancelled; it finds its id no longer open
// and returns.
void HeadlessCombatHud::CloseRevivePanel() {
  offerId_ = 0;
  offer_ = {};
}

void HeadlessCombatHud::AnswerRevive(unsigned Id) {
  if (Id != offerId_) return;
  // The battle may have moved on since the offer opened: nothing is charged for a revive it
  // would refuse.
  if (RevivePolicy == ERevivePolicy::Decline || (offer_.CanAccept && !offer_.CanAccept())) {
    Finish(Id, false);
    return;
  }
  if (RevivePolicy == ERevivePolicy::Pay) {
    User* user = QVGameInstance::Exist() ? QVGameInstance::I()->Usr.Get() : nullptr;
    HBPlugin::Item remained;
    // A missing game instance, user or inventory counts as unable to pay and leads to OnExit, like
    // a refused payment.
    const bool paid = user != nullptr && user->Inv && user->Inv->PayItem(offer_.Cost, remained);
    if (!paid) engine::Log::Info("HeadlessCombatHud: the revive could not be paid");
    Finish(Id, paid);
    return;
  }
  HeadlessHudDriver* driver = HeadlessHudDriver::Get();
  const auto code = Advorix::AdsManager::ShowRewarded(
      driver != nullptr ? &driver->Owner() : nullptr,
      [this, Id, alive = std::weak_ptr<int>(alive_)](bool bWatched) {
        if (alive.expired()) return;
        // Watched while the battle closed the offer: the reward has nowhere to go.
        if (bWatched && offer_.CanAccept && Id == offerId_ && !offer_.CanAccept()) bWatched = false;
        Finish(Id, bWatched);
      },
      "revive");
  // Without an advertisement the offer is turned down here. Should the callback have run as well,
  // Finish ignores the second answer because the first cleared the id.
  if (code != Advorix::AdsManager::EResultCode::OK) {
    engine::Log::Info("HeadlessCombatHud: no revive advertisement (" + std::to_string(static_cast<int>(code)) + ")");
    Finish(Id, false);
  }
}

void HeadlessCombatHud::Finish(unsigned Id, bool bSuccess) {
  if (Id != offerId_) return;
  // The offer is moved out and the members cleared before a callback runs, so a callback that
  // opens a new revive offer does not have it wiped afterwards, and IsReviveOpen is already false.
  ReviveOffer offer = std::move(offer_);
  offerId_ = 0;
  offer_ = {};
  if (bSuccess) {
    ++RevivesAccepted;
    if (offer.OnSuccess) offer.OnSuccess();
  } else if (offer.OnExit) {
    offer.OnExit();
  }
}

void HeadlessCombatHud::OnCombatEnd(const CombatResult& Result, ECombatMode Mode) {
  ++EndScreens;
  // Drops an unanswered revive offer without calling back, so a late answer cannot charge or
  // revive after the end.
  CloseRevivePanel();
  // NaN or infinity becomes 0, as lround has no usable result for them; 0.734 is sent as 73.
  const float perfomance = std::isfinite(Result.PlayerStats.Perfomance) ? Result.PlayerStats.Perfomance : 0.0f;
  QVGameInstance::SendCombatAnalytics(false, Mode, &Result, static_cast<int>(std::lround(perfomance * 100.0f)));
  HeadlessHudDriver* driver = HeadlessHudDriver::Get();
  if (driver == nullptr) return;
  driver->Later(EndScreenSeconds, [driver] {
    // Leaving the battle offers the interstitial first; home once it is closed or when none shows.
    const auto code = Advorix::AdsManager::ShowInter(&driver->Owner(), [](bool) { GoHome(); }, "inter");
    if (code != Advorix::AdsManager::EResultCode::OK) GoHome();
  });
}

void ICombatHud::ShowSupplyOffer(SupplyOffer Offer) {
  if (Offer.OnOutcome) Offer.OnOutcome(false, Offer.bHeal);
}

bool HeadlessCombatHud::ParseSupplyPolicy(const std::string& Text, ESupplyPolicy& Out) {
  if (Text == "decline") {
    Out = ESupplyPolicy::Decline;
  } else if (Text == "buy" || Text == "pay") {
    Out = ESupplyPolicy::Pay;
  } else {
    return false;
  }
  return true;
}

void HeadlessCombatHud::ShowSupplyOffer(SupplyOffer Offer) {
  ++SupplyOffers;
  // Payment happens inside the queued answer, so nothing is charged if the scene goes before it
  // runs. When it does run, a declined or unpaid offer reports false.
  auto answer = [this, offer = std::move(Offer)] {
    bool bPaid = false;
    if (SupplyPolicy == ESupplyPolicy::Pay) {
      User* user = QVGameInstance::Exist() ? QVGameInstance::I()->Usr.Get() : nullptr;
      HBPlugin::Item remained;
      bPaid = user != nullptr && user->Inv && user->Inv->PayItem(offer.Cost, remained);
      if (!bPaid) engine::Log::Info("HeadlessCombatHud: the supply offer could not be paid");
    }
    if (bPaid) ++SupplyBought;
    if (offer.OnOutcome) offer.OnOutcome(bPaid, offer.bHeal);
  };
  if (HeadlessHudDriver* driver = HeadlessHudDriver::Get()) {
    driver->Later(0.0f, [alive = std::weak_ptr<int>(alive_), answer = std::move(answer)] {
      if (!alive.expired()) answer();
    });
  }
}

void HeadlessCombatHud::ShowSupplyPointWalk() {
  if (!bWalkSupplyPoint) return;
  engine::World* world = engine::World::CurrentOrNull();
  SupplyPoint* point = world != nullptr ? world->FindObjectOfType<SupplyPoint>(true) : nullptr;
  if (point == nullptr) {
    engine::Log::Warning("HeadlessCombatHud: no supply point to walk");
    return;
  }
  SupplyPointWalker* walker = point->Owner().GetComponent<SupplyPointWalker>();
  // Added once and reused on later walks, so one point does not gather several walkers.
  if (walker == nullptr) walker = point->Owner().AddComponent<SupplyPointWalker>();
  walker->Walk(*point);
}

void ICombatHud::ShowSkillOffer(SkillOffer Offer) { HeadlessCombatHud::StandIn().ShowSkillOffer(std::move(Offer)); }

// Answers before returning, unlike the revive and supply offers, so the caller must be ready for
// OnSuccess or OnExit inside this call.
void HeadlessCombatHud::ShowSkillOffer(SkillOffer Offer) {
  ++SkillOffers;
  bool paid = false;
  if (SkillOfferPolicy == ESkillOfferPolicy::Pay) {
    User* user = QVGameInstance::Exist() ? QVGameInstance::I()->Usr.Get() : nullptr;
    HBPlugin::Item remained;
    paid = user != nullptr && user->Inv && user->Inv->PayItem(Offer.Cost, remained);
    if (!paid) engine::Log::Info("HeadlessCombatHud: the skill offer could not be paid");
  }
  if (paid) {
    ++SkillOffersBought;
    if (Offer.OnSuccess) Offer.OnSuccess();
  } else if (Offer.OnExit) {
    Offer.OnExit();
  }
}

void HeadlessCombatHud::ShowEmojiPicker(EmojiController&) { ++EmojiPickers; }

}  // namespace QV

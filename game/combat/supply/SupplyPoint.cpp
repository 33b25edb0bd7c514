/*
 * Runs the supply stop between arcade stages, where the human player steps on pads to heal, gain a
 * skill or move on. A pad's trigger event goes through OnPadTrigger, which lets one event per
 * visit pass, to OnPadEnter, which checks stock and opens an offer in the HUD. The HUD's answer
 * comes back through a callback to OnOfferOutcome, which grants the goods, lowers the stock and
 * moves the pawn to the spawn point. PadPresence sits on each pad and counts a pawn's colliders,
 * so a mech with several of them makes one visit. One offer at a time may be open, shared by the
 * heal and skill pads.
 */
#include "game/combat/supply/SupplyPoint.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "game/combat/hud/ICombatHud.h"
#include "game/combat/modes/ArcadeGameMode.h"
#include "game/combat/modes/CombatGameMode.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/CombatPawnController.h"
#include "game/combat/supply/StageUnlockedPanel.h"
#include "game/combat/state/FCombatPlayer.h"
#include "game/core/config/Configs.h"

namespace QV {

namespace {
/// The human player's UID in every battle.
constexpr int kPlayerUID = 0;
}  // namespace

// ---- a pad's presence

CombatPawn* PadPresence::PawnOf(engine::Collider2D& Collider) {
  // Searches upwards because the collider may sit on a child object of the pawn.
  return Collider.Owner().GetComponentInParent<CombatPawn>();
}

PadPresence::Stay* PadPresence::Find(const CombatPawn* Pawn) {
  // Clears out pawns destroyed while on the pad, for which no exit may have been counted. The
  // returned pointer is good only until stays_ changes again.
  std::erase_if(stays_, [](const Stay& s) { return !s.Pawn; });
  for (Stay& stay : stays_) {
    if (stay.Pawn.Get() == Pawn) return &stay;
  }
  return nullptr;
}

// True once per visit. The served mark lasts until OnTriggerExit2D drops the entry, so further
// colliders of the same pawn get false.
bool PadPresence::BeginVisit(const CombatPawn* Pawn) {
  if (Pawn == nullptr) return false;
  Stay* stay = Find(Pawn);
  if (stay == nullptr) {
    // The pad's own event may come before this component hears the collider.
    stays_.push_back(Stay{engine::Ref<CombatPawn>(const_cast<CombatPawn*>(Pawn)), 0, false});
    stay = &stays_.back();
  }
  if (stay->bServed) return false;
  stay->bServed = true;
  return true;
}

int PadPresence::CollidersOn(const CombatPawn* Pawn) const {
  for (const Stay& stay : stays_) {
    // A const method cannot purge dead entries as Find does, so it steps over them here.
    if (stay.Pawn && stay.Pawn.Get() == Pawn) return stay.Colliders;
  }
  return 0;
}

void PadPresence::OnTriggerEnter2D(engine::Collider2D& Other) {
  CombatPawn* pawn = PawnOf(Other);
  if (pawn == nullptr) return;
  Stay* stay = Find(pawn);
  if (stay == nullptr) {
    stays_.push_back(Stay{engine::Ref<CombatPawn>(pawn), 0, false});
    stay = &stays_.back();
  }
  // The entry starts at 0 and is raised here whether or not BeginVisit made it first, so both
  // event orders give the same count.
  ++stay->Colliders;
}

void PadPresence::OnTriggerExit2D(engine::Collider2D& Other) {
  CombatPawn* pawn = PawnOf(Other);
  if (pawn == nullptr) return;
  Stay* stay = Find(pawn);
  if (stay == nullptr) return;
  // A mech with two colliders goes from 2 to 1 when the first leaves and is still on the pad; at 0
  // the entry goes, and the next step onto the pad is a new visit.
  if (--stay->Colliders <= 0) std::erase_if(stays_, [pawn](const Stay& s) { return s.Pawn.Get() == pawn; });
}

// ---- the supply point

const SupplyPointSO& SupplyPoint::Config() const { return SupplyPointConfig ? *SupplyPointConfig : fallback_; }

// A negative setting counts as no skills, which keeps the counter texts and the stock check in
// range.
int SupplyPoint::TotalSkills() const { return std::max(0, Config().TotalSkills); }

void SupplyPoint::Start() {
  engine::GameObject* parent = ActionPointsParent ? ActionPointsParent.Get() : &Owner();
  for (size_t i = 0; i < parent->ChildCount(); ++i) {
    engine::GameObject* child = parent->Child(i);
    auto* pad = child != nullptr ? child->GetComponent<SupplyPointTriggerEnter>() : nullptr;
    if (pad == nullptr) continue;
    // Trigger messages reach components on the pad's own object, so the presence counter has to be
    // there and not on the supply point.
    if (child->GetComponent<PadPresence>() == nullptr) child->AddComponent<PadPresence>();
    // Registered under this object and the key "supply"; OnDestroy removes it with the same pair,
    // as the handler captures a bare this.
    pad->EventOnTriggerEnter.Add(this, "supply",
                                 [this, pad](EPointType type, engine::Collider2D& other) { OnPadTrigger(type, other, pad); });
    ActionPoints.emplace_back(pad);
  }
  // Set before WriteCounters, whose text is derived from the skills left.
  SkillsLeft = TotalSkills();
  WriteCounters();
  if (CombatGameMode::Exist()) {
    if (engine::VirtualCamera* cam = CombatGameMode::I()->MainCombatCam()) cam->Lens.FieldOfView = CamFOV;
  }
}

void SupplyPoint::OnDestroy() {
  for (const auto& ref : ActionPoints) {
    if (SupplyPointTriggerEnter* pad = ref.Get()) pad->EventOnTriggerEnter.Remove(this, "supply");
  }
}

void SupplyPoint::OnPadTrigger(EPointType Type, engine::Collider2D& Other, SupplyPointTriggerEnter* Pad) {
  CombatPawn* pawn = PadPresence::PawnOf(Other);
  // Only the human player's pawn is served; an opponent, a projectile or a pickup is not.
  if (pawn == nullptr || pawn->FCPlayer.UID != kPlayerUID) return;
  PadPresence* presence = Pad != nullptr ? Pad->Owner().GetComponent<PadPresence>() : nullptr;
  // The visit is spent here, before stock and open offers are checked. A pawn turned away in
  // OnPadEnter must therefore leave the pad and return to try again. A pad without a presence
  // component passes every event on.
  if (presence != nullptr && !presence->BeginVisit(pawn)) return;
  OnPadEnter(Type, pawn);
}

bool SupplyPoint::CanHeal(const CombatPawn* Pawn) const {
  if (Configs::GetEffect(kFullHeal) == nullptr) {
    engine::Log::Warning("Supply point: no \"FullHeal\" effect in the catalogue, the heal is not offered", this);
    return false;
  }
  // The effect is applied through the controller, so a pawn without one is refused. A null pawn
  // passes, as there is nothing to check.
  return Pawn == nullptr || Pawn->Controller;
}

bool SupplyPoint::CanOfferSkill(const CombatPawn* Pawn) const {
  if (Pawn == nullptr) return true;
  const CombatPawnController* controller = Pawn->Controller.Get();
  if (controller == nullptr) return false;
  // A trial draw of one skill with the pawn's level and the controller's present skills; it only
  // shows whether anything is left, and the skill itself is added in OnOfferOutcome.
  const auto offer = Configs::GetSkillsForSelection(1, Pawn->Level(), controller->SkillsTable,
                                                    controller->ForbiddenSkills,
                                                    static_cast<int>(controller->ActiveSkills.size()));
  if (!offer || offer->empty()) {
    engine::Log::Warning("Supply point: no skill left to offer", this);
    return false;
  }
  return true;
}

void SupplyPoint::OnPadEnter(EPointType Type, CombatPawn* Pawn) {
  MyDavud = engine::Ref<CombatPawn>(Pawn);
  // The HUD may keep this callback longer than the supply point exists. The weak pointer to alive_
  // tells so before this is touched.
  auto answer = [this, alive = std::weak_ptr<int>(alive_)](bool bSuccess, bool bHeal) {
    if (alive.expired()) return;
    OnOfferOutcome(bSuccess, bHeal);
  };
  switch (Type) {
    case EPointType::HEAL: {
      if (HealsLeft <= 0 || bOfferOpen_ || !CanHeal(Pawn)) return;
      SupplyOffer offer;
      offer.bHeal = true;
      offer.Cost = Config().HealCost;
      offer.OnOutcome = answer;
      // Set before the HUD call: if the HUD answered from inside it, setting the flag afterwards
      // would leave it true with no offer open and block both pads.
      bOfferOpen_ = true;
      ICombatHud::Current().ShowSupplyOffer(std::move(offer));
      return;
    }
    case EPointType::SKILL: {
      if (SkillsLeft <= 0 || bOfferOpen_ || !CanOfferSkill(Pawn)) return;
      SupplyOffer offer;
      offer.bHeal = false;
      offer.Cost = Config().SkillCost;
      offer.SkillsLeft = SkillsLeft;
      offer.bMoreSkills = false;
      offer.OnOutcome = answer;
      bOfferOpen_ = true;
      ICombatHud::Current().ShowSupplyOffer(std::move(offer));
      return;
    }
    case EPointType::EXIT: {
      // Outside arcade mode the cast gives null and the exit pad does nothing.
      auto* arcade = CombatGameMode::Exist() ? dynamic_cast<ArcadeGameMode*>(CombatGameMode::I()) : nullptr;
      if (arcade != nullptr) arcade->TransferToTheNextStage();
      return;
    }
  }
}

void SupplyPoint::OnOfferOutcome(bool bSuccess, bool bHeal) {
  bOfferOpen_ = false;
  // Closed: the pawn stays on the pad and has to step off and on again.
  if (!bSuccess) return;
  // Read again through the reference, because the pawn may have been destroyed while the offer was
  // open.
  CombatPawn* pawn = MyDavud.Get();
  CombatPawnController* controller = pawn != nullptr ? pawn->Controller.Get() : nullptr;
  if (bHeal) {
    // Checked again although OnPadEnter did so, so that a repeated answer cannot take the stock
    // below 0.
    if (HealsLeft <= 0) return;
    if (controller != nullptr) controller->ApplyEffect(kFullHeal);
    --HealsLeft;
  } else {
    if (SkillsLeft <= 0) return;
    --SkillsLeft;
    if (controller != nullptr) controller->AddNewSkill(1);
  }
  WriteCounters();
  engine::Log::Info(bHeal ? "Supply point: heal served, " + std::to_string(1 - HealsLeft) + "/1"
                          : "Supply point: skill served, " + std::to_string(TotalSkills() - SkillsLeft) + "/" +
                                std::to_string(TotalSkills()),
                    this);
  // Only a served offer moves the pawn; a closed one returned earlier and leaves it standing on
  // the pad.
  if (controller != nullptr) controller->SetPawnPos(SpawnPosition());
}

std::string SupplyPoint::HealsText() const {
  return HBPlugin::Locale::GetText("SID_CLAIMED") + ": " + std::to_string(1 - HealsLeft) + "/1";
}

std::string SupplyPoint::SkillsText() const {
  // Shows skills taken, not skills left: with 3 in total and 1 left it reads 2/3.
  return HBPlugin::Locale::GetText("SID_CLAIMED") + ": " + std::to_string(TotalSkills() - SkillsLeft) + "/" +
         std::to_string(TotalSkills());
}

void SupplyPoint::WriteCounters() {
  // Either label may be unset; the other is still written.
  if (engine::Text* heals = HealsLabel.Get()) heals->SetText(HealsText());
  if (engine::Text* skills = SkillsLabel.Get()) skills->SetText(SkillsText());
}

glm::vec3 SupplyPoint::SpawnPosition() const {
  // Without a spawn point the supply point's own position is used.
  const engine::GameObject* spawn = SpawnPoint ? SpawnPoint.Get() : &Owner();
  return spawn->GetTransform().Position();
}

void SupplyPoint::ShowStageUI() {
  // The panel reads the arcade position at this moment, so progress must already point at the next
  // stage when this is called.
  if (StageUnlockedPanel* panel = StagePanel.Get()) panel->Init();
}

}  // namespace QV

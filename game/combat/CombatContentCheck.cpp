/*
 * Reads the battle's configuration and turns what it finds wrong into lines of text, so a single
 * run lists the problems together. Run looks up the UIDs the battle relies on, then walks effects,
 * skills, projectiles and guns, and ends with the level-up skills and the level track. CheckEffect
 * serves both the shared effects and those inside skills, and asks IsPoolTag whether a spawned
 * object has a pool. Nothing is kept between calls.
 */
#include "game/combat/CombatContentCheck.h"

#include <cmath>
#include <string_view>

#include "framework/progress/ProgressConfigSO.h"
#include "game/combat/CombatTemplates.h"
#include "game/combat/effects/EffectsFactory.h"
#include "game/core/config/Configs.h"

namespace QV {

// The accepted tags mirror the pools that CombatTemplates::DescribePools describes, so a new kind
// of pool there needs a case here too. Without a projectile catalogue the fixed tags still pass.
bool CombatContentCheck::IsPoolTag(const Configs& Registry, const std::string& Tag) {
  if (Tag == CombatTemplates::kExplosion || Tag == CombatTemplates::kMine) return true;
  for (const char* visual : CombatTemplates::kVisualTags) {
    if (Tag == visual) return true;
  }
  return Registry.AllProjectiles && Registry.AllProjectiles->Get(Tag) != nullptr;
}

namespace {

void CheckEffect(const Configs& r, const FEffect& e, const std::string& at, std::vector<std::string>& out) {
  if (!FEffect::IsKnownKind(e.ImplUID)) out.push_back(at + ": the kind '" + e.ImplUID + "' is not one the battle runs");
  const std::string refusal = EffectsFactory::Refusal(e);
  if (!refusal.empty()) out.push_back(at + ": " + refusal);
  if (e.ImplUID == "SPAWN_OBJECT") {
    if (e.SVals.empty()) out.push_back(at + ": spawns nothing");
    for (const std::string& tag : e.SVals) {
      if (!tag.empty() && !CombatContentCheck::IsPoolTag(r, tag)) out.push_back(at + ": no template for '" + tag + "'");
    }
  }
}

}  // namespace

std::vector<std::string> CombatContentCheck::Run(const Configs& r, const HBPlugin::ProgressConfigSO* Levels) {
  std::vector<std::string> out;
  // The code below dereferences these four without asking again, so a gap ends the run with this
  // one line. LvlUpConfig is optional and has its own test.
  if (!r.AllEffects || !r.AllSkills || !r.AllProjectiles || !r.AllGuns) {
    out.push_back("Configs: a combat catalogue is missing");
    return out;
  }
  for (const char* uid : kEffects) {
    if (r.AllEffects->Get(uid) == nullptr)
      out.push_back(std::string("AllEffects: the battle's effect '") + uid + "' is missing");
  }
  for (const char* uid : kOpponentSkills) {
    const FSkill* skill = r.AllSkills->Get(uid);
    if (skill == nullptr) {
      out.push_back(std::string("AllSkills: the opponents' skill '") + uid + "' is missing");
    } else if (!skill->bActive) {
      out.push_back(std::string("AllSkills.") + uid + ": the opponents use it as an active skill");
    }
  }
  for (const FEffect& e : r.AllEffects->Data) CheckEffect(r, e, "AllEffects." + e.UID, out);
  for (const FSkill& s : r.AllSkills->Skills) {
    for (const FEffect& e : s.Effects) CheckEffect(r, e, "AllSkills." + s.UID + "." + e.UID, out);
    // Written as a negated comparison so that NaN is reported along with zero and negative
    // cooldowns.
    if (s.bActive && !(s.Cooldown > 0.0f)) out.push_back("AllSkills." + s.UID + ": an active skill without cooldown");
  }
  for (const FProjectile& p : r.AllProjectiles->AllProjectiles) {
    const std::string at = "AllProjectiles." + p.UID;
    const bool beam = p.Speed == 0.0f;
    // Comes first because an infinite range would pass the above-zero test below. The chain gives
    // a projectile at most one line about its numbers; its follow-up tag is tested separately.
    if (!std::isfinite(p.Speed) || !std::isfinite(p.Range) || !std::isfinite(p.Lifetime)) {
      out.push_back(at + ": a value is not finite");
    } else if (beam && !(p.Lifetime > 0.0f)) {
      out.push_back(at + ": a beam needs a lifetime above 0 or it never ends");
    } else if (!beam && !(p.Range > 0.0f && p.Speed > 0.0f)) {
      out.push_back(at + ": a flying projectile needs a positive speed and range");
    }
    if (!p.SpawnOnDestroy.empty() && !IsPoolTag(r, p.SpawnOnDestroy)) {
      out.push_back(at + ": no template for '" + p.SpawnOnDestroy + "'");
    }
  }
  for (const FGun& g : r.AllGuns->Data) {
    for (const FShotData& shot : g.Shots) {
      if (r.AllProjectiles->Get(shot.BulletUID) == nullptr) {
        out.push_back("AllGuns." + g.ID + ": the projectile '" + shot.BulletUID + "' is unknown");
      }
    }
  }
  if (r.LvlUpConfig) {
    for (const std::string& uid : r.LvlUpConfig->LvlUpSkills) {
      if (r.AllSkills->Get(uid) == nullptr) out.push_back("LvlUpConfig: the skill '" + uid + "' is unknown");
    }
  }
  // The order of the tests matters: null is ruled out before the size is read, and the size before
  // front() is called, so an empty track is reported rather than read.
  if (Levels == nullptr) {
    out.push_back(std::string(kPawnLevelsAddress) + ": missing");
  } else if (Levels->Levels.size() < 2 || Levels->Levels.front().Required != 0) {
    out.push_back(std::string(kPawnLevelsAddress) + ": needs a first level at 0 and at least one more");
  } else {
    for (size_t i = 1; i < Levels->Levels.size(); ++i) {
      // Compares neighbours alone: 0, 100, 50, 80 reports level 2 but not level 3, since 80 is
      // above 50. Equal values are reported too.
      if (Levels->Levels[i].Required <= Levels->Levels[i - 1].Required) {
        out.push_back(std::string(kPawnLevelsAddress) + ": levels must rise (level " + std::to_string(i) + ")");
      }
    }
  }
  return out;
}

}  // namespace QV

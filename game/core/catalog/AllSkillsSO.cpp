// The offer draws by weight without the extra value the first skill used to win: the total is
// the plain sum of weights and each skill owns exactly `Weight` values of r, so two skills of
// weight 1 are equally likely.

#include "game/core/catalog/AllSkillsSO.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"
#include "engine/math/Random.h"
#include "framework/items/Item.h"
#include "game/core/catalog/CatalogJson.h"

namespace QV {
namespace {

// The file as written: colours stay raw JSON until they are parsed with their own messages.
struct SkillsFile {
  std::vector<FSkill> Skills;
  // FromJson copies this over the catalogue's own value, so a file without the field ends up with
  // this default of 4.
  int MaxActiveSkills = 4;
  std::vector<engine::Json> AColors, BColors, CColors, DColors;

  template <class V>
  void Fields(V& v) {
    v("Skills", Skills);
    v("MaxActiveSkills", MaxActiveSkills);
    v("AColors", AColors);
    v("BColors", BColors);
    v("CColors", CColors);
    v("DColors", DColors);
  }
};

// Parses the whole of `text` as hexadecimal and scales it to [0, 1]: "FF" gives 1.0 and "80" gives
// 128 / 255, about 0.502. from_chars stops quietly at the first character that is no digit, so
// "1G" would read as 1 without the test that the end was reached.
bool HexByte(std::string_view text, float& out) {
  unsigned value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return false;
  out = static_cast<float>(value) / 255.0f;
  return true;
}

// Accepts both written forms of a colour. Each one fills a local that starts at 1, so three
// numbers or "#RRGGBB" leave alpha opaque, and `out` is written only once every component has
// passed.
bool ParseColor(const engine::Json& json, glm::vec4& out) {
  if (json.is_array() && (json.size() == 3 || json.size() == 4)) {
    glm::vec4 color(1.0f);
    for (size_t i = 0; i < json.size(); ++i) {
      if (!json[i].is_number()) return false;
      const double value = json[i].get<double>();
      // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
      if (!(value >= 0.0 && value <= 1.0)) return false;
      color[static_cast<glm::length_t>(i)] = static_cast<float>(value);
    }
    out = color;
    return true;
  }
  if (json.is_string()) {
    const std::string& text = json.get_ref<const std::string&>();
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    glm::vec4 color(1.0f);
    // Component i sits at characters 1 + 2i and 2 + 2i. With 7 characters the loop runs for i = 0
    // to 2, with 9 for i = 0 to 3, so `color` is never indexed past its fourth component.
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
      if (!HexByte(std::string_view(text).substr(1 + i * 2, 2), color[static_cast<glm::length_t>(i)])) return false;
    }
    out = color;
    return true;
  }
  return false;
}

// Refills `out` from scratch and stops at the first bad entry, whose path, such as "AColors[2]",
// goes into `error`.
bool ParseColors(const std::vector<engine::Json>& raw, const char* field, std::vector<glm::vec4>& out,
                 std::string& error) {
  out.clear();
  for (size_t i = 0; i < raw.size(); ++i) {
    glm::vec4 color(1.0f);
    if (!ParseColor(raw[i], color)) {
      error = "field '" + CatalogJson::EntryPath(field, i) +
              "': expected a colour: three or four numbers in [0, 1] or a text \"#RRGGBB\" / \"#RRGGBBAA\"";
      return false;
    }
    out.push_back(color);
  }
  return true;
}

}  // namespace

// Rebuilds the lookup table and logs content slips; nothing here changes `Skills`. An entry left
// out of the table is still in that list, so the draws, which walk the list and not the table, can
// return it.
void AllSkillsSO::OnEnable() {
  table_.clear();
  for (size_t i = 0; i < Skills.size(); ++i) {
    const FSkill& skill = Skills[i];
    const std::string where = "AllSkillsSO: " + CatalogJson::EntryPath("Skills", i) + " '" + skill.UID + "' ";
    if (skill.UID.empty()) {
      engine::Log::Error(where + "has no UID and is left out of the table");
      continue;
    }
    // emplace leaves an existing key alone and reports false, which is how the first skill of a
    // UID stays the one found.
    if (!table_.emplace(skill.UID, i).second) {
      engine::Log::Error("Duplicated Skill! " + skill.UID);
      continue;
    }
    for (size_t e = 0; e < skill.Effects.size(); ++e) {
      const std::string problem = FEffect::Check(skill.Effects[e]);
      if (!problem.empty()) {
        engine::Log::Warning(where + CatalogJson::EntryPath("Effects", e) + " '" + skill.Effects[e].UID + "' " +
                             problem);
      }
    }
    if (skill.MaxAmount < 1 && skill.Weight > 0) {
      engine::Log::Warning(where + "has a weight but a MaxAmount below 1");
    }
    // The negated comparison catches negative and NaN cooldowns; isfinite adds infinity.
    if (skill.bActive && !(skill.Cooldown >= 0.0f && std::isfinite(skill.Cooldown))) {
      engine::Log::Warning(where + "is active with a cooldown that is not a usable number");
    }
  }
}

const FSkill* AllSkillsSO::Get(std::string_view uid) const {
  if (uid.empty()) return nullptr;
  const auto found = table_.find(uid);
  // The table holds indices, so the bounds test covers a `Skills` list that has shrunk since
  // OnEnable last ran.
  if (found == table_.end() || found->second >= Skills.size()) return nullptr;
  return &Skills[found->second];
}

// Filters once, then draws without replacement from that private list. The total is summed again
// for each draw because the taken skill's weight is gone: with weights 3, 1 and 2 the first draw
// is over 6 values, and if the 3 wins, the second is over 3.
std::vector<const FSkill*> AllSkillsSO::GetRandom(int amount, int level, const OwnedSkills& owned,
                                                  const std::vector<std::string>& excluded,
                                                  int ownedActiveSkills) const {
  std::vector<const FSkill*> result;
  if (amount < 1 || Skills.empty()) return result;
  std::vector<const FSkill*> eligible = GetSkillsForLevel(level, owned, excluded, ownedActiveSkills);
  for (int draw = 0; draw < amount && !eligible.empty(); ++draw) {
    int index = -1;
    const FSkill* taken = GetWeightedSkill(eligible, GetTotalWeight(eligible), index);
    // A failed pick leaves `index` at -1, so the loop has to end before the erase below.
    if (taken == nullptr) break;
    result.push_back(taken);
    eligible.erase(eligible.begin() + index);
  }
  return result;
}

// Looks at neither weight, level nor ownership, unlike the overload that makes the offer.
const FSkill* AllSkillsSO::GetRandom() const {
  if (Skills.empty()) return nullptr;
  const int count = Skills.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(Skills.size());
  return &Skills[static_cast<size_t>(engine::Random::Range(0, count))];
}

std::vector<const FSkill*> AllSkillsSO::GetSkillsForLevel(int level, const OwnedSkills& owned,
                                                          const std::vector<std::string>& excluded,
                                                          int ownedActiveSkills) const {
  std::vector<const FSkill*> eligible;
  for (const FSkill& skill : Skills) {
    if (std::find(excluded.begin(), excluded.end(), skill.UID) != excluded.end()) continue;
    if (level >= 0 && level < skill.UnlockLevel) continue;
    const auto taken = owned.find(skill.UID);
    if (taken != owned.end() && taken->second >= skill.MaxAmount) continue;
    if (skill.Type == FSkill::EType::D && ownedActiveSkills >= MaxActiveSkills) continue;
    // Tested last, so the warning appears only for a skill that passed the other filters. It also
    // guarantees that every skill in the result adds at least 1 to the total weight.
    if (skill.Weight <= 0) {
      engine::Log::Warning("Skill Weight is ZERO! -> Ignore skill " + skill.UID);
      continue;
    }
    eligible.push_back(&skill);
  }
  return eligible;
}

// Skips the same entries as PickWeighted (null or without a positive weight). The two must agree,
// or some values of r below the total would belong to no skill.
int AllSkillsSO::GetTotalWeight(const std::vector<const FSkill*>& list) {
  int total = 0;
  for (const FSkill* skill : list) {
    if (skill != nullptr && skill->Weight > 0) total = HBPlugin::SaturatingAdd(total, skill->Weight);
  }
  return total;
}

// `total` has to come from GetTotalWeight for this same list; a larger one could draw an r past
// the last share and return null.
const FSkill* AllSkillsSO::GetWeightedSkill(const std::vector<const FSkill*>& list, int total, int& outIndex) {
  outIndex = -1;
  if (list.empty() || total < 1) return nullptr;
  const int r = engine::Random::Range(0, total);
  return PickWeighted(list, r, outIndex);
}

// Walks the list, taking each weight off r until r falls inside the current one. With weights 2,
// 0, 3 and r = 3: 3 is not below 2, so r becomes 1; the 0 is skipped; 1 is below 3, so index 2
// wins.
const FSkill* AllSkillsSO::PickWeighted(const std::vector<const FSkill*>& list, int r, int& outIndex) {
  outIndex = -1;
  if (r < 0) return nullptr;
  for (size_t i = 0; i < list.size(); ++i) {
    const FSkill* skill = list[i];
    if (skill == nullptr || skill->Weight <= 0) continue;
    if (r < skill->Weight) {
      outIndex = static_cast<int>(i);
      return skill;
    }
    // Lowering r instead of adding up the weights cannot overflow, even where the true sum is
    // above INT_MAX.
    r -= skill->Weight;
  }
  return nullptr;
}

const std::vector<glm::vec4>& AllSkillsSO::GetColors(FSkill::EType Type) const {
  switch (Type) {
    case FSkill::EType::B: return BColors;
    case FSkill::EType::C: return CColors;
    case FSkill::EType::D: return DColors;
    case FSkill::EType::A:
    case FSkill::EType::E: break;
  }
  return AColors;
}

// A pair with an empty text still uses up a draw, so the result can be shorter than `amount` even
// when the list was long enough: three draws from three pairs, one of them blank, give two texts.
std::vector<std::string> AllSkillsSO::GetRandomFrom(int amount, std::vector<std::pair<std::string, int>>& list) {
  std::vector<std::string> result;
  for (int draw = 0; draw < amount && !list.empty(); ++draw) {
    const int count = list.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(list.size());
    const auto at = list.begin() + engine::Random::Range(0, count);
    // The text is copied out before the erase, which invalidates `at`.
    if (!at->first.empty()) result.push_back(at->first);
    list.erase(at);
  }
  return result;
}

// Reads into a SkillsFile first, so `Skills` and `MaxActiveSkills` are replaced only after every
// check has passed. OnEnable must come last, because the table's indices refer to the list that
// was just moved in.
bool AllSkillsSO::FromJson(const engine::Json& json, AllSkillsSO& out, std::string& error) {
  SkillsFile file;
  if (!CatalogJson::Read(json, file, error, "AllSkillsSO")) return false;
  // The || chain stops at the first list that fails, so `error` describes that one.
  if (!ParseColors(file.AColors, "AColors", out.AColors, error) ||
      !ParseColors(file.BColors, "BColors", out.BColors, error) ||
      !ParseColors(file.CColors, "CColors", out.CColors, error) ||
      !ParseColors(file.DColors, "DColors", out.DColors, error)) {
    return false;
  }
  if (file.MaxActiveSkills < 0) {
    error = "field 'MaxActiveSkills': expected a count of 0 or more, found " + std::to_string(file.MaxActiveSkills);
    return false;
  }
  out.Skills = std::move(file.Skills);
  out.MaxActiveSkills = file.MaxActiveSkills;
  out.OnEnable();
  return true;
}

}  // namespace QV

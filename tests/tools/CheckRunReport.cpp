// Checks the scripted lobby run from the two reports `quorvel --report` wrote on one data folder:
// one before the script (the starting point) and one after it.
//
//   qv_check_report BEFORE.json AFTER.json
//   qv_check_report --restart AFTER.json RESTART.json
//   qv_check_report --wardrobe BEFORE.json AFTER.json TAB BACKPACK SPENT_SOFT
//
// The starting point: the lobby with a ready supply box and a won ordinary box not yet unlocking. After the
// script: still the lobby with no opening show left on screen; the supply box unlocking again
// from the full time; the ordinary box's slot empty; the live inventory equal to the decoded
// stored "Inventory" record, which holds everything the player had plus the rewards; and the
// currency bar on exactly the stored amounts. With --restart, a later run on the same folder must
// show the same slots (boxes, states, time left less only by the time that passed) and inventory.
// With --wardrobe, a scripted wardrobe visit: the tab TAB was bought for SPENT_SOFT soft currency
// and the backpack BACKPACK equipped, both in the stored records; the wardrobe is closed again and
// the lobby's preview is the player's own mech.

#include <fstream>
#include <iostream>
#include <charconv>
#include <string>

#include "engine/json/Json.h"

namespace {

// Shared by all three modes. Each mode runs its checks to the end and then turns this count into
// the exit code, so one run reports every mismatch it reaches.
int failures = 0;

// A failed check does not stop the caller, so code after it must still guard its own indexing. The
// message is built even when the check passes, so the values used in it must be readable either
// way.
void Expect(bool ok, const std::string& what) {
  if (!ok) {
    ++failures;
    std::cerr << "qv_check_report: " << what << "\n";
  }
}

// Gives false for a file that cannot be opened, text that does not parse, and JSON whose top level
// is not an object. The output may already have been overwritten when it does.
bool Read(const char* path, engine::Json& out) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  engine::ParseResult parsed = engine::ParseJson(text);
  // A failed open leaves the stream neither good nor at its end, which tells a missing file from
  // one that was read through.
  if (!in.good() && !in.eof()) return false;
  out = std::move(parsed.value);
  return parsed.ok && out.is_object();
}

// Follows the keys down from the given value and returns a reference into it, so that value must
// outlive the result. A missing key, or a step into something that is not an object, gives a
// shared null instead, which lets callers compare without checking each level.
const engine::Json& At(const engine::Json& json, std::initializer_list<const char*> path) {
  static const engine::Json null;
  const engine::Json* at = &json;
  for (const char* key : path) {
    if (!at->is_object() || !at->contains(key)) return null;
    at = &(*at)[key];
  }
  return *at;
}

// Looks up Data, then type, then uid. An item that is not there counts as 0, so a vanished item
// reads as a loss and a new one as a gain.
long long AmountOf(const engine::Json& inventory, const std::string& type, const std::string& uid) {
  const engine::Json& item = At(inventory, {"Data"});
  if (!item.contains(type) || !item[type].contains(uid)) return 0;
  const engine::Json& amount = item[type][uid]["Amount"];
  return amount.is_number_integer() ? amount.get<long long>() : 0;
}

/// The slot holding a box of `uid` in a report; -1 when none does.
int SlotOf(const engine::Json& report, const std::string& uid) {
  // A report without a slot list has no box to find, so it gives the same -1 as a list without a
  // match.
  const engine::Json& slots = At(report, {"BoxSlots"});
  if (!slots.is_array()) return -1;
  for (const engine::Json& slot : slots) {
    // The first match wins. The result is the entry's own Slot value, which main then uses as an
    // index into the list, so the list has to be in slot order.
    if (slot["UID"].is_string() && slot["UID"].get<std::string>() == uid) return slot["Slot"].get<int>();
  }
  return -1;
}

// Takes the earlier report first. Everything except the timers has to match exactly.
int CheckRestart(const engine::Json& after, const engine::Json& restart) {
  Expect(At(restart, {"Scene"}) == "Lobby", "the restarted run did not end in the lobby");
  Expect(At(restart, {"Inventory"}) == At(after, {"Inventory"}), "the inventory changed across the restart");
  Expect(At(restart, {"Records", "Inventory"}) == At(after, {"Records", "Inventory"}),
         "the stored Inventory record changed across the restart");
  Expect(At(restart, {"CurrencyBar"}) == At(after, {"CurrencyBar"}), "the currency bar changed across the restart");
  const engine::Json& was = At(after, {"BoxSlots"});
  const engine::Json& now = At(restart, {"BoxSlots"});
  Expect(was.is_array() && now.is_array() && was.size() == now.size(), "the number of slots changed");
  // The array and size tests are repeated here because the check above only records a mismatch.
  // With unequal lists the common part is still compared.
  for (size_t i = 0; was.is_array() && now.is_array() && i < was.size() && i < now.size(); ++i) {
    const std::string slot = "slot " + std::to_string(i) + ": ";
    // A slot without a State reads as an empty string on both sides, so two empty slots match.
    Expect(was[i]["UID"] == now[i]["UID"] && was[i].value("State", "") == now[i].value("State", ""),
           slot + was[i].dump() + " became " + now[i].dump());
    const long long before = was[i].value("TimeLeft", 0LL);
    const long long later = now[i].value("TimeLeft", 0LL);
    // The timer may stand still or drop by less than 900 seconds. From 14000, anything from 13101
    // to 14000 passes, while 13100 or 14001 fails. Slots without a timer compare 0 with 0 and
    // pass.
    Expect(later <= before && later > before - 900, slot + "time left went from " + std::to_string(before) + " to " +
                                                        std::to_string(later));
  }
  if (failures > 0) return 1;
  std::cout << "qv_check_report: the restart shows the same slots, timers and inventory\n";
  return 0;
}

// Proves both changes by comparing the two stored records: the tab must be absent before and
// present after, and the backpack must differ before and match after.
int CheckWardrobe(const engine::Json& before, const engine::Json& after, const std::string& tab,
                  const std::string& backpack, long long spent) {
  Expect(At(before, {"Scene"}) == "Lobby" && At(after, {"Scene"}) == "Lobby", "a run did not end in the lobby");
  const engine::Json& stockBefore = At(before, {"Records", "Inventory"});
  const engine::Json& stock = At(after, {"Records", "Inventory"});
  Expect(stockBefore.is_object() && stock.is_object(), "the stored Inventory record could not be decoded");
  Expect(!At(stockBefore, {"Data", "WardrobeTab"}).contains(tab), "the player owned the " + tab + " tab already");
  Expect(At(stock, {"Data", "WardrobeTab"}).contains(tab), "the stored Inventory record holds no " + tab + " tab");
  const long long softBefore = AmountOf(stockBefore, "Resource", "SOFT");
  const long long softAfter = AmountOf(stock, "Resource", "SOFT");
  // The difference must be exact. With 500 spent, going from 1200 to 700 passes, and 701 or 699
  // fails.
  Expect(softBefore - softAfter == spent, "the stored soft currency went from " + std::to_string(softBefore) + " to " +
                                              std::to_string(softAfter) + ", not down by " + std::to_string(spent));
  Expect(stock == At(after, {"Inventory"}), "the live inventory differs from the stored record");
  const engine::Json& worn = At(after, {"Records", "UserData", "MyMech", "Backpack", "UID"});
  Expect(worn == backpack, "the stored mech wears the backpack " + worn.dump() + ", not " + backpack);
  // Without this, a backpack that was already worn would pass as equipped by the script.
  Expect(At(before, {"Records", "UserData", "MyMech", "Backpack", "UID"}) != backpack,
         "the stored mech wore " + backpack + " before the script");
  const engine::Json& wardrobe = At(after, {"Wardrobe"});
  Expect(At(wardrobe, {"Path"}) == "LobbyCanvas/Wardrobe", "the report shows no wardrobe at its path: " + wardrobe.dump());
  // Compared with false rather than negated, because a missing field comes back as null and must
  // fail here.
  Expect(At(wardrobe, {"Shown"}) == false && At(wardrobe, {"Opened"}) == false, "the wardrobe is still open");
  Expect(At(wardrobe, {"PreviewIsOwnMech"}) == true, "the lobby's preview is not the player's own mech");
  Expect(At(wardrobe, {"Preview", "Backpack", "UID"}) == backpack, "the preview does not wear " + backpack);
  for (const engine::Json& panel : At(after, {"Panels"})) {
    // Matches any part of the panel's text, so panels nested under the wardrobe count too.
    Expect(panel.get<std::string>().find("Wardrobe") == std::string::npos, "still shown: " + panel.get<std::string>());
  }
  if (failures > 0) return 1;
  std::cout << "qv_check_report: the wardrobe visit stored the " << tab << " tab for " << spent << " soft and the "
            << backpack << " backpack, and the preview is the player's mech again\n";
  return 0;
}

}  // namespace

// Exits with 0 when every check held, 1 when a check failed or a report could not be read, and 2
// when the arguments are wrong.
int main(int argc, char** argv) {
  if (argc == 7 && std::string(argv[1]) == "--wardrobe") {
    engine::Json before;
    engine::Json after;
    long long spent = -1;
    const std::string spentText = argv[6];
    const auto [end, error] = std::from_chars(spentText.data(), spentText.data() + spentText.size(), spent);
    // Parsing stops at the first character that is not part of the number, so the end is tested as
    // well: "120x" yields 120 but is refused.
    if (error != std::errc() || end != spentText.data() + spentText.size()) {
      std::cerr << "qv_check_report: SPENT_SOFT must be a number\n";
      return 2;
    }
    if (!Read(argv[2], before) || !Read(argv[3], after)) {
      std::cerr << "qv_check_report: a report is missing or not a JSON object\n";
      return 1;
    }
    return CheckWardrobe(before, after, argv[4], argv[5], spent);
  }
  // Four arguments with a different first word are not a restart and fall through to the usage
  // text.
  const bool restart = argc == 4 && std::string(argv[1]) == "--restart";
  if (argc != 3 && !restart) {
    std::cerr << "usage: qv_check_report BEFORE.json AFTER.json\n"
                 "       qv_check_report --restart AFTER.json RESTART.json\n"
                 "       qv_check_report --wardrobe BEFORE.json AFTER.json TAB BACKPACK SPENT_SOFT\n";
    return 2;
  }
  if (restart) {
    engine::Json after;
    engine::Json again;
    if (!Read(argv[2], after) || !Read(argv[3], again)) {
      std::cerr << "qv_check_report: a report is missing or not a JSON object\n";
      return 1;
    }
    return CheckRestart(after, again);
  }
  engine::Json before;
  engine::Json after;
  if (!Read(argv[1], before) || !Read(argv[2], after)) {
    std::cerr << "qv_check_report: a report is missing or not a JSON object\n";
    return 1;
  }

  // The starting point.
  const int supply = SlotOf(before, "SUPPLY_Box");
  // Both slot numbers come from the first report and are reused on the second, because the opened
  // box can no longer be found there by its UID.
  const int won = SlotOf(before, "CommonBox");
  Expect(At(before, {"Scene"}) == "Lobby", "the first run did not end in the lobby");
  // The test for a found slot comes first, so -1 is never used as an index.
  Expect(supply >= 0 && before["BoxSlots"][supply]["State"] == "READY_TO_OPEN", "no ready supply box to start from");
  // Either state counts as waiting.
  Expect(won >= 0 && (before["BoxSlots"][won]["State"] == "NEW" || before["BoxSlots"][won]["State"] == "IDLE"),
         "no won CommonBox waiting to be unlocked to start from");
  const engine::Json& stockBefore = At(before, {"Records", "Inventory"});
  Expect(stockBefore.is_object(), "the stored Inventory record could not be decoded before the script");

  // Where the script leaves the player.
  Expect(At(after, {"Scene"}) == "Lobby", "the scripted run did not end in the lobby");
  for (const engine::Json& panel : At(after, {"Panels"})) {
    Expect(panel.get<std::string>().find("OpenedBoxPanel") == std::string::npos &&
               panel.get<std::string>().find("LootboxPanel") == std::string::npos,
           "a box screen is still shown: " + panel.get<std::string>());
  }
  const engine::Json& slots = At(after, {"BoxSlots"});
  // The second report may list fewer slots than the first, so the index is checked against its own
  // size.
  if (supply >= 0 && slots.is_array() && static_cast<int>(slots.size()) > supply) {
    const engine::Json& box = slots[supply];
    Expect(box["UID"] == "SUPPLY_Box" && box["State"] == "OPENING", "the supply box is not unlocking again");
    // A box without a timer reads as -1, which falls outside the accepted range below.
    const long long left = box.value("TimeLeft", -1LL);
    // 4 hours are 14400 seconds, and up to 15 minutes may have run since the restart: 13501 to
    // 14400 passes, 13500 does not.
    Expect(left > 14400 - 900 && left <= 14400,
           "the supply box should have restarted its 4 h unlock, it has " + std::to_string(left) + " s left");
  }
  if (won >= 0 && slots.is_array() && static_cast<int>(slots.size()) > won) {
    Expect(slots[won]["UID"].is_null(), "the opened CommonBox's slot is not empty: " + slots[won].dump());
  }

  const engine::Json& stock = At(after, {"Records", "Inventory"});
  Expect(stock.is_object(), "the stored Inventory record could not be decoded after the script");
  Expect(stock == At(after, {"Inventory"}), "the live inventory differs from the stored record");
  // Stays false when either record could not be decoded, so the reward check below fails as well.
  bool gained = false;
  if (stockBefore.is_object() && stock.is_object()) {
    // The first pass walks the old items to catch losses. One that is gone from the new record
    // reads as 0 and fails if the player had some.
    for (const auto& [type, items] : stockBefore["Data"].items()) {
      for (const auto& [uid, item] : items.items()) {
        const long long was = item.value("Amount", 0LL);
        const long long now = AmountOf(stock, type, uid);
        Expect(now >= was, type + " " + uid + " fell from " + std::to_string(was) + " to " + std::to_string(now));
      }
    }
    // The second pass walks the new items, since a reward may be of a type or UID the old record
    // lacks. Such an item counts from 0, so an amount of 1 is already a gain, and one gain
    // anywhere is enough.
    for (const auto& [type, items] : stock["Data"].items()) {
      for (const auto& [uid, item] : items.items()) {
        if (item.value("Amount", 0LL) > AmountOf(stockBefore, type, uid)) gained = true;
      }
    }
  }
  Expect(gained, "the stored Inventory record holds no reward of the opened boxes");
  // The bar is compared as text, so a stored 1500 must appear as the string "1500", without
  // separators or padding.
  Expect(At(after, {"CurrencyBar", "Soft"}) == std::to_string(AmountOf(stock, "Resource", "SOFT")),
         "the currency bar's soft amount " + At(after, {"CurrencyBar", "Soft"}).dump() + " is not the stored " +
             std::to_string(AmountOf(stock, "Resource", "SOFT")));
  Expect(At(after, {"CurrencyBar", "Hard"}) == std::to_string(AmountOf(stock, "Resource", "HARD")),
         "the currency bar's hard amount " + At(after, {"CurrencyBar", "Hard"}).dump() + " is not the stored " +
             std::to_string(AmountOf(stock, "Resource", "HARD")));

  // Decided after the last check, so the success line is printed only when none failed.
  if (failures > 0) return 1;
  std::cout << "qv_check_report: the lobby journey left the rewards stored, slot " << won
            << " empty and the currency bar on the stored amounts\n";
  return 0;
}

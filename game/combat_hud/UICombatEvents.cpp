/*
 * Turns kill and streak reports into lines by rotating a queue of ready-made entries. Both Add
 * methods take an entry from NextEntry, fill it and then show it. Start and NextEntry both go
 * through MakeEntries, and whichever comes first does the work.
 */
#include "game/combat_hud/UICombatEvents.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/combat/state/FCombatPlayer.h"
#include "game/combat_hud/UICombatEventEntry.h"

namespace QV {

void UICombatEvents::Start() { MakeEntries(); }

void UICombatEvents::MakeEntries() {
  if (bMade_) return;
  // Set before the template check, so a missing template is logged once rather than at each
  // report; NextEntry then returns null.
  bMade_ = true;
  if (!EntryTemplate.Build) {
    engine::Log::Error("UICombatEvents: no entry template", this);
    return;
  }
  engine::GameObject* parent = ParentPos ? ParentPos.Get() : &Owner();
  for (int i = 0; i < kEntries; ++i) {
    engine::GameObject* line = engine::AssetRegistry::Of(GetWorld()).Instantiate(EntryTemplate, parent);
    UICombatEventEntry* entry = line != nullptr ? line->GetComponent<UICombatEventEntry>() : nullptr;
    if (entry == nullptr) {
      engine::Log::Error("UICombatEvents: the entry template has no UICombatEventEntry", this);
      continue;
    }
    line->SetActive(false);
    EntriesList.emplace_back(entry);
  }
}

UICombatEventEntry* UICombatEvents::NextEntry() {
  MakeEntries();
  // Each pass returns or shortens the queue, so the loop ends even if every line is gone. With A,
  // B, C queued and A destroyed, A is dropped, B is returned and C, B remain.
  while (!EntriesList.empty()) {
    engine::Ref<UICombatEventEntry> entry = EntriesList.front();
    EntriesList.pop_front();
    if (!entry) continue;  // a line destroyed from outside drops out of the turn
    EntriesList.push_back(entry);
    return entry.Get();
  }
  return nullptr;
}

void UICombatEvents::AddEventEntry(const FCombatPlayer& Dead, const FCombatPlayer* Killer) {
  if (UICombatEventEntry* entry = NextEntry()) {
    entry->SetKill(Dead, Killer);
    entry->Show();
  }
}

void UICombatEvents::AddStreakEntry(const FCombatPlayer* Hero, const std::string& Text, const glm::vec4& Colour) {
  if (Hero == nullptr) return;
  if (UICombatEventEntry* entry = NextEntry()) {
    entry->SetStreak(*Hero, Text, Colour);
    entry->Show();
  }
}

}  // namespace QV

/*
 * Runs the lobby from arrival to the start of a battle. EntryRoutine dresses the preview mech,
 * lifts the loading overlay once its skin is there, and settles the arcade result and rewards.
 * From the play button, a boss duel goes straight to LoadCombat, arcade opens its panel, and other
 * modes search for a match first and load on success. bMatchSearching and bCombatLoading keep a
 * second press from starting anything while one of these is under way.
 */
#include "game/lobby/LobbyGameMode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "framework/ui/DragRotateTag.h"
#include "framework/ui/UILoaderBetween.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/ArcadeProgress.h"
#include "game/core/config/CombatSettingsSO.h"
#include "game/core/config/Configs.h"
#include "game/core/mech/FMech.h"
#include "game/core/mechvisual/Mech.h"
#include "game/core/profile/ProfileConfig.h"
#include "game/core/profile/User.h"
#include "game/lobby/MatchSearchController.h"
#include "game/lobby/UILobby.h"

namespace QV {

void LobbyGameMode::Start() { StartRoutine(EntryRoutine()); }

engine::Routine LobbyGameMode::EntryRoutine() {
  PreviewMech = std::make_shared<Davud::FMech>(QVGameInstance::GetUserMechData());
  // A record without a skin would leave the preview undressed and the overlay up for good.
  if (PreviewMech->ActiveSkin.empty()) PreviewMech->ActiveSkin = Configs::GetDefaultSkin();
  Davud::Mech* mech = ActiveMech.Get();
  if (mech != nullptr) {
    mech->SetFMECH(PreviewMech);
    co_await mech->ConstructCoroutine();
  }
  // Fetched again because the mech may have been destroyed while the routine was suspended; the
  // old pointer would then dangle.
  mech = ActiveMech.Get();
  if (::QV::UILobby* hub = UILobby.Get(); hub != nullptr && mech != nullptr) hub->SetStats(mech);
  if (mech != nullptr) {
    // Subscribed before the skin is requested, so a load that completes at once is still noticed.
    mech->OnSkinLoaded.Add(this, &LobbyGameMode::HideLoaderAtStart);
    mech->SetActiveSkinAsync(PreviewMech->ActiveSkin, false);
  } else {
    HideLoaderAtStart();
  }
  engine::Ref<LobbyGameMode> self(this);
  if (HBPlugin::DragRotateTag* drag = DragRotation.Get()) {
    drag->OnPointerUpEvent = [self] {
      if (LobbyGameMode* mode = self.Get()) mode->OnDavudClick();
    };
  }
  User* user = QVGameInstance::Exist() ? QVGameInstance::I()->Usr.Get() : nullptr;
  ArcadeProgress* progress = user != nullptr ? user->GetArcadeProgress() : nullptr;
  // Must come before the rewards are shown: CombatRewardAnimation reads ArcadeResult to decide on
  // the new-chapter panel.
  if (progress != nullptr) ArcadeResult = progress->OnLobbyLoad();
  if (::QV::UILobby* hub = UILobby.Get()) hub->ShowCombatReward();
  if (progress != nullptr) progress->Save();
  if (user != nullptr) user->ArcadeUserData.reset();
  bEntryDone = true;
}

// Works once: it unsubscribes first, so later skin changes do not touch the overlay. The flag is
// set even when there is no visible loader to hide.
void LobbyGameMode::HideLoaderAtStart() {
  if (Davud::Mech* mech = ActiveMech.Get()) mech->OnSkinLoaded.Remove(this, &LobbyGameMode::HideLoaderAtStart);
  bLoaderHidden = true;
  HBPlugin::UILoaderBetween* loader = Loader.Get();
  if (loader != nullptr && loader->Owner().ActiveInHierarchy() && loader->Enabled()) loader->Hide(nullptr, false);
}

// Takes back each handler this object gave to others, since the mech, the search and the drag area
// may outlive it.
void LobbyGameMode::OnDestroy() {
  StopAllRoutines();
  if (HBPlugin::DragRotateTag* drag = DragRotation.Get()) drag->OnPointerUpEvent = nullptr;
  if (MatchSearchController* search = MSearch.Get()) {
    search->EventOnSearchResult.Remove(this, &LobbyGameMode::OnMatchSearchResult);
  }
  if (Davud::Mech* mech = ActiveMech.Get()) mech->OnSkinLoaded.Remove(this, &LobbyGameMode::HideLoaderAtStart);
  AManager::OnDestroy();
}

void LobbyGameMode::PlayButtonClicked() {
  if (bMatchSearching || bCombatLoading) return;
  switch (QVGameInstance::GetSelectedGameMode()) {
    case ECombatMode::BOSS_DUEL:
      LoadCombat();
      break;
    case ECombatMode::ARCADE:
      if (::QV::UILobby* hub = UILobby.Get()) hub->ShowArcadePanel();
      break;
    default:
      QuickMatchRoutine();
      break;
  }
}

void LobbyGameMode::OnModeTypeClick() {
  if (::QV::UILobby* hub = UILobby.Get()) hub->ShowGameModePanel();
}

void LobbyGameMode::ArcadeRoutine() {
  if (::QV::UILobby* hub = UILobby.Get()) hub->ShowArcadePanel();
}

void LobbyGameMode::BossFightRoutine() { LoadCombat(); }

void LobbyGameMode::QuickMatchRoutine() {
  MatchSearchController* search = MSearch.Get();
  if (search == nullptr || bMatchSearching) return;
  bMatchSearching = true;
  const CombatSettingsSO* settings = ProfileConfig::Current().CombatSettings(ECombatMode::QUICK_MATCH);
  // The upper player limit is the number to look for; without settings it is 0.
  const int wanted = settings != nullptr ? settings->ActiveMaxPlayers.y : 0;
  const float time = engine::Random::Range(SearchTime.x, SearchTime.y);
  search->Search(wanted, time);
  search->EventOnSearchResult.Add(this, &LobbyGameMode::OnMatchSearchResult);
  if (::QV::UILobby* hub = UILobby.Get()) hub->Hide(true);
}

void LobbyGameMode::OnMatchSearchResult(bool bSuccess) {
  if (MatchSearchController* search = MSearch.Get()) {
    search->EventOnSearchResult.Remove(this, &LobbyGameMode::OnMatchSearchResult);
  }
  if (bSuccess) {
    // bMatchSearching stays set during this delay and until the load step clears it, so the play
    // button remains blocked. A failed search clears it at once and brings the hub back.
    Invoke("LoadCombat", kLoadCombatDelay, [this] { LoadCombat(); });
    return;
  }
  if (::QV::UILobby* hub = UILobby.Get()) hub->Show(true);
  bMatchSearching = false;
}

void LobbyGameMode::LoadCombat() {
  if (bCombatLoading) return;
  // Set before the overlay starts to show, because the load itself may run later from the loader's
  // callback and a second call in between must do nothing.
  bCombatLoading = true;
  engine::Ref<LobbyGameMode> self(this);
  auto load = [self] {
    // The lobby may be gone by the time the overlay calls back, in which case there is nothing
    // left to do.
    LobbyGameMode* mode = self.Get();
    if (mode == nullptr) return;
    if (QVGameInstance::Exist()) {
      QVGameInstance::I()->LoadCombat();
    } else {
      // Nothing to load without the application: the lobby stays usable.
      mode->bCombatLoading = false;
    }
    mode->bMatchSearching = false;
  };
  if (HBPlugin::UILoaderBetween* loader = Loader.Get()) {
    loader->Show(load, true);
  } else {
    load();
  }
}

// Called when the pointer is released on the drag area, through the handler set in EntryRoutine.
void LobbyGameMode::OnDavudClick() {
  if (::QV::UILobby* hub = UILobby.Get()) hub->OpenHeroInventory();
}

}  // namespace QV

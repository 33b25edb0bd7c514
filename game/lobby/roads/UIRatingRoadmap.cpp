/*
 * Lays out a dot for each level of the player's rating track and keeps the hub's badge equal to
 * the number of claimable ones. Preload works out the league and the level count, then requests
 * the dots; as each arrives, OnInstanceCreated fills it and lists it in CanClaimThis if its reward
 * is waiting. A claim refreshes the dots first and prunes that list afterwards. Showing and
 * closing fade the same canvas group, so each stops the other's fade before starting its own.
 */
#include "game/lobby/roads/UIRatingRoadmap.h"

#include <algorithm>
#include <charconv>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/progress/AProgress.h"
#include "framework/progress/ProgressConfigSO.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/profile/User.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/UILobby.h"
#include "game/lobby/roads/UIRatingRoadDot.h"

namespace QV {

// Skips the first seven characters without checking them and reads the rest as a number: "3" after
// them gives 3, while "3b", nothing at all or a number too large for an int gives 0.
int UIRatingRoadmap::LeagueNumber(const std::string& Key) {
  if (Key.size() <= 7) return 0;
  int n = 0;
  const char* first = Key.data() + 7;
  const char* last = Key.data() + Key.size();
  const auto result = std::from_chars(first, last, n);
  return result.ec == std::errc() && result.ptr == last ? n : 0;
}

HBPlugin::AProgress* UIRatingRoadmap::Track() const {
  const User* user = U.Get();
  return user != nullptr ? user->RatingProgress.get() : nullptr;
}

// Adds dots without removing earlier ones, so a repeated call needs DespawnAll first.
void UIRatingRoadmap::Preload() {
  if (!QVGameInstance::Exist()) return;
  U = QVGameInstance::I()->Usr;
  HBPlugin::AProgress* track = Track();
  if (track == nullptr || !track->Config) return;
  const std::shared_ptr<const HBPlugin::ProgressConfigSO> config = track->Config;
  // The league and the count are set before the first request, because the dots' callbacks use
  // both.
  SetLeague(config->Key);
  AllLevelsCount = static_cast<int>(config->Levels.size());
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  engine::GameObject* parent = ElementsParent.Get() != nullptr ? ElementsParent.Get() : &Owner();
  engine::Ref<UIRatingRoadmap> self(this);
  for (int i = 0; i < AllLevelsCount; ++i) {
    engine::AssetHandle<engine::GameObject> handle = registry.InstantiateAsync(ElementRef, parent);
    // The index is captured for each request, so a dot gets the right place and level in whatever
    // order the instances arrive.
    handle.OnCompleted(this, [self, i](const engine::AssetHandle<engine::GameObject>& done) {
      UIRatingRoadmap* road = self.Get();
      auto* object = const_cast<engine::GameObject*>(done.Result());
      if (road == nullptr || object == nullptr) return;
      auto* dot = object->GetComponent<UIRatingRoadDot>();
      if (dot == nullptr) return;
      object->SetName("Dot" + std::to_string(i));
      const float w = 1.0f / static_cast<float>(std::max(road->AllLevelsCount, 1));
      // With 10 levels w is 0.1, and dot 3 spans 0.3 to 0.39, leaving a small gap before the next.
      engine::RectTransform::Of(*object).SetAnchors({w * static_cast<float>(i), 0.0f},
                                                    {w * (static_cast<float>(i) + 0.9f), 1.0f});
      road->SpawnedInstances.emplace_back(dot);
      road->OnInstanceCreated(dot, i);
    });
  }
  if (engine::Text* rating = CurrentRating.Get()) rating->SetText(std::to_string(track->CurrentAmount));
}

void UIRatingRoadmap::SetLeague(const std::string& LeagueKey) {
  const int n = LeagueNumber(LeagueKey);
  NextLeagueIdx = 0;
  for (size_t i = 0; i < LeagueIcons.size(); ++i) {
    engine::Image* icon = LeagueIcons[i].Get();
    if (icon == nullptr) continue;
    if (static_cast<int>(i) == n - 1) {
      // League numbers start at 1 and icons at 0, so n is already the next icon's index. League 3
      // lights icon 2 and offers icon 3; in the top league n lies past the end, and SetLast shows
      // no next league.
      NextLeagueIdx = n;
      icon->SetColor({1, 1, 1, 1});
      icon->Owner().GetTransform().SetLocalScale({1.25f, 1.25f, 1.25f});
    } else {
      icon->SetColor({1, 1, 1, 0.2f});
      icon->Owner().GetTransform().SetLocalScale({1, 1, 1});
    }
  }
  // No league picked out: no next league to offer either.
  if (n <= 0 || n > static_cast<int>(LeagueIcons.size())) NextLeagueIdx = -1;
}

void UIRatingRoadmap::OnInstanceCreated(UIRatingRoadDot* Dot, int Index) {
  HBPlugin::AProgress* track = Track();
  if (track == nullptr || !track->Config) return;
  const auto& levels = track->Config->Levels;
  const HBPlugin::AProgress::Level* level =
      Index < static_cast<int>(levels.size()) ? &levels[static_cast<size_t>(Index)] : nullptr;
  engine::Ref<UIRatingRoadmap> self(this);
  const bool claimable = Dot->Init(level, track, Index, [self](UIRoadDot* d) {
    if (UIRatingRoadmap* road = self.Get()) road->OnClaimClick(d);
  });
  if (claimable) CanClaimThis.emplace_back(Dot);
  if (Index == track->CurrentLevel) Dot->SetPointer(Pointer.Get());
  // Runs after Init, because it overwrites the prize Init has set.
  if (Index == AllLevelsCount - 1 && level != nullptr) Dot->SetLast(LeagueIcons, *level, Index + 1, NextLeagueIdx);
  UpdateBadge();
}

void UIRatingRoadmap::UpdateBadge() {
  if (!LobbyGameMode::Exist()) return;
  if (UILobby* hub = LobbyGameMode::I()->UILobby.Get()) hub->SetNotification(static_cast<int>(CanClaimThis.size()));
}

void UIRatingRoadmap::OnClaimClick(UIRoadDot* Dot) {
  // The check only feeds the log; the refresh below runs either way.
  const bool listed = std::any_of(CanClaimThis.begin(), CanClaimThis.end(),
                                  [Dot](const engine::Ref<UIRatingRoadDot>& d) { return d.Get() == Dot; });
  if (!listed) engine::Log::Info("Something is wrong with notifs", this);
  // A claim pays every level up to it, so every dot re-reads the track and leaves the list.
  for (const engine::Ref<UIRatingRoadDot>& dot : SpawnedInstances) {
    if (UIRatingRoadDot* d = dot.Get()) d->Refresh();
  }
  // CanClaim reflects the refresh above, so the order matters. With levels 0, 1 and 2 waiting, a
  // claim on 1 leaves only 2 and the badge drops from 3 to 1.
  std::erase_if(CanClaimThis, [](const engine::Ref<UIRatingRoadDot>& d) { return !d || !d->CanClaim(); });
  UpdateBadge();
}

void UIRatingRoadmap::OnShowStart() {
  Owner().SetActive(true);
  engine::CanvasGroup* group = CGroup.Get();
  // Dots may not have arrived yet; the test also keeps the division below from dividing by zero.
  // Level 4 of 10 dots scrolls to 0.4.
  if (!SpawnedInstances.empty()) {
    if (engine::ScrollRect* scroll = ScrollRect.Get()) {
      const HBPlugin::AProgress* track = Track();
      const float level = track != nullptr ? static_cast<float>(track->CurrentLevel) : 0.0f;
      scroll->SetHorizontalNormalizedPosition(level / static_cast<float>(SpawnedInstances.size()));
    }
  }
  if (group == nullptr) {
    OnShowFinish();
    return;
  }
  group->SetBlocksRaycasts(false);
  // A closing fade still under way must be stopped, or its end would switch the panel off while it
  // is being shown.
  engine::Tweens::Kill(group);
  group->SetAlpha(0.0f);
  engine::Ref<UIRatingRoadmap> self(this);
  engine::DOFade(group, 1.0f, kFadeSeconds).OnComplete([self] {
    UIRatingRoadmap* road = self.Get();
    if (road == nullptr) return;
    if (engine::CanvasGroup* g = road->CGroup.Get()) g->SetBlocksRaycasts(true);
    road->OnShowFinish();
  });
}

void UIRatingRoadmap::OnCloseClick() { CloseCustom(); }

void UIRatingRoadmap::CloseCustom() { Close(); }

void UIRatingRoadmap::OnCloseStart() {
  Panel::OnCloseStart();
  engine::CanvasGroup* group = CGroup.Get();
  // Without a group there is nothing to fade, so the close finishes at once.
  if (group == nullptr) {
    Panel::OnCloseFinish();
    Owner().SetActive(false);
    return;
  }
  group->SetBlocksRaycasts(false);
  engine::Tweens::Kill(group);
  engine::Ref<UIRatingRoadmap> self(this);
  engine::DOFade(group, 0.0f, kFadeSeconds).OnComplete([self] {
    UIRatingRoadmap* road = self.Get();
    if (road == nullptr) return;
    road->Panel::OnCloseFinish();
    road->Owner().SetActive(false);
    // Restored only after the owner is inactive, so the fading panel takes no taps.
    if (engine::CanvasGroup* g = road->CGroup.Get()) g->SetBlocksRaycasts(true);
  });
}

void UIRatingRoadmap::DespawnAll() {
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  for (const engine::Ref<UIRatingRoadDot>& dot : SpawnedInstances) {
    if (UIRatingRoadDot* d = dot.Get()) {
      // Instances go back through the registry; one it does not accept is destroyed directly.
      if (!registry.ReleaseInstance(&d->Owner())) engine::Destroy(&d->Owner());
    }
  }
  SpawnedInstances.clear();
  // These refs point at the dots just released, so both lists are emptied together.
  CanClaimThis.clear();
}

void UIRatingRoadmap::OnDestroy() { DespawnAll(); }

}  // namespace QV

#include "app/BattleRun.h"

#include <cstdio>
#include <ostream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/json/Json.h"
#include "engine/prefs/Prefs.h"
#include "game/combat/hud/ICombatHud.h"
#include "game/combat/modes/CombatGameMode.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/ArcadeProgress.h"
#include "game/core/profile/User.h"
#include "game/lobby/RunReport.h"

namespace qvapp {

namespace {

// Wall-clock instants in the records (profile creation, the last battle, timers) differ from run
// to run; the hash leaves them out so that a seed gives one hash.
bool LooksLikeInstant(const std::string& text) {
  if (text.size() < 19) return false;
  for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u, 11u, 12u}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':';
}

void MaskInstants(engine::Json& value) {
  if (value.is_string()) {
    if (LooksLikeInstant(value.get<std::string>())) value = "<time>";
  } else if (value.is_object() || value.is_array()) {
    for (auto& item : value) MaskInstants(item);
  }
}

// After the home request the lobby loads and saves; a few frames more let it settle.
constexpr double kHomeSettleSeconds = 1.0;
// Real seconds after the run's last result before an arcade run that has not gone home ends.
constexpr double kArcadeSettleSeconds = 8.0;
}  // namespace

BattleRun::BattleRun(const Options& options) : options_(options) {}

BattleRun::~BattleRun() {
  QV::CombatGameMode::OnAnyCombatEnded = nullptr;
  QV::CombatGameMode::OnAnyCombatFailed = nullptr;
}

void BattleRun::Begin() {
  const int mode = options_.Mode == "arcade" ? static_cast<int>(QV::ECombatMode::ARCADE)
                   : options_.Mode == "boss" ? static_cast<int>(QV::ECombatMode::BOSS_DUEL)
                                             : static_cast<int>(QV::ECombatMode::QUICK_MATCH);
  engine::Prefs::SetInt(QV::QVGameInstance::kModeChosenPref, mode);
  QV::HeadlessCombatHud& hud = QV::HeadlessCombatHud::StandIn();
  QV::HeadlessCombatHud::ParseRevivePolicy(options_.HudPolicy, hud.RevivePolicy);
  if (options_.Mode == "arcade") {
    engine::Log::Info("BattleRun: arcade stage " + std::to_string(options_.Stage) + " asked for");
    // A fresh profile starts at the stage asked for (a stored position is the player's own).
    if (options_.Stage > 1 && !QV::ArcadeProgress::Load()) {
      QV::ArcadeProgress progress;
      progress.CombatIndex = options_.Stage - 1;
      progress.Save();
    }
    QV::HeadlessCombatHud::ParseSupplyPolicy(options_.SupplyPolicy, hud.SupplyPolicy);
    hud.bWalkSupplyPoint = true;
  }
  QV::CombatGameMode::OnAnyCombatEnded = [this](const QV::CombatResult& Result) {
    ++stagesEnded_;
    // A won arcade stage with the next one to come: the run goes on through the supply point.
    if (options_.Mode == "arcade" && Result.Result == QV::CombatResult::EResult::WIN && stagesEnded_ < arcadeStages_) {
      if (QV::QVGameInstance::Exist() && QV::QVGameInstance::I()->Usr &&
          QV::QVGameInstance::I()->Usr->GetArcadeProgress() != nullptr &&
          QV::QVGameInstance::I()->Usr->GetArcadeProgress()->HasCombats()) {
        engine::Log::Info("BattleRun: " + ResultText(Result, QV::CombatGameMode::Exist()
                                                                 ? QV::CombatGameMode::I()->CState.CStatistics.ElapsedTime
                                                                 : 0.0f) +
                          ", on to the supply point");
        return;
      }
    }
    result_ = Result;
    if (QV::CombatGameMode::Exist()) duration_ = QV::CombatGameMode::I()->CState.CStatistics.ElapsedTime;
  };
  QV::CombatGameMode::OnAnyCombatFailed = [this](const std::string& Why) {
    if (failure_.empty()) failure_ = Why;
  };
}

bool BattleRun::AfterFrame(engine::World& world) {
  if (!failure_.empty()) return false;
  if (result_) {
    if (homeAt_ < 0.0 && world.ActiveSceneName() == QV::QVGameInstance::kLobbyScene) homeAt_ = world.Clock().UnscaledTime;
    if (resultAt_ < 0.0) resultAt_ = world.Clock().UnscaledTime;
    // The arcade's last stage of the run may lead to the supply point instead of the lobby.
    if (options_.Mode == "arcade" && homeAt_ < 0.0 && world.Clock().UnscaledTime - resultAt_ > kArcadeSettleSeconds) {
      return false;
    }
    // Without an application instance there is no lobby to reach: the result is the end.
    if (!QV::QVGameInstance::Exist()) return false;
    return homeAt_ < 0.0 || world.Clock().UnscaledTime - homeAt_ < kHomeSettleSeconds;
  }
  if (QV::CombatGameMode::Exist()) {
    QV::CombatGameMode& mode = *QV::CombatGameMode::I();
    const float elapsed = mode.CState.CStatistics.ElapsedTime;
    if (!bLeft_ && options_.LeaveAfter > 0.0 && mode.CState.bRunning && elapsed >= options_.LeaveAfter) {
      bLeft_ = true;
      mode.Settings_Exit();
    }
  }
  // The bound counts from the start of the run, so a battle that never starts is caught too.
  if (world.Clock().UnscaledTime > options_.BattleTimeout) {
    bWatchdog_ = true;
    return false;
  }
  return true;
}

std::string BattleRun::ResultText(const QV::CombatResult& Result, float Duration) {
  const char* result = Result.Result == QV::CombatResult::EResult::WIN    ? "WIN"
                       : Result.Result == QV::CombatResult::EResult::LOSE ? "LOSE"
                       : Result.Result == QV::CombatResult::EResult::DRAW ? "DRAW"
                                                                          : "NONE";
  std::string reward;
  for (const HBPlugin::Item& item : Result.Reward) {
    if (!reward.empty()) reward += ",";
    reward += item.Type + ":" + item.UID + "=" + std::to_string(item.Amount);
  }
  char text[256];
  std::snprintf(text, sizeof text, "battle %s %s place %d kills %d duration %.2f s reward [", QV::CombatModeName(Result.Mode),
                result, Result.PlayerStats.Place, Result.PlayerStats.Kills, static_cast<double>(Duration));
  return std::string(text) + reward + "]";
}

std::string BattleRun::Hash(const std::string& Text) {
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : Text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

int BattleRun::Finish(engine::World& world, std::ostream& out, std::ostream& err) {
  if (!failure_.empty()) {
    err << "quorvel: the battle could not be held: " << failure_ << "\n";
    return kBattleFailed;
  }
  if (!result_) {
    err << "quorvel: watchdog: the battle did not end within " << options_.BattleTimeout << " s"
        << (bWatchdog_ ? "" : " (the run ended first)") << "\n";
    return kWatchdog;
  }
  const std::string text = ResultText(*result_, duration_);
  engine::Json report = QV::GatherRunReport(world);
  engine::Json records = report.contains("Records") ? report["Records"] : engine::Json::object();
  MaskInstants(records);
  const std::string recordsText = engine::Dump(records);
  out << "quorvel: " << text << " hash " << Hash(recordsText + "\n" + text) << "\n";
  return 0;
}

}  // namespace qvapp

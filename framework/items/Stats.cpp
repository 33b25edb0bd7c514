/*
 * Keeps one record of named values in memory and passes each typed access on to that record's
 * float or string entries. Integers travel as floats and date-times as text, so they share storage
 * with those two kinds. BeginPlay has to come first, because it supplies both the record and the
 * key that Save needs. No setter calls Save, so a caller must do so to persist a change.
 */
#include "framework/items/Stats.h"

#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "framework/persistence/Persistence.h"

namespace HBPlugin {

void Stats::BeginPlay(std::string_view SaveKey) {
  MySaveKey = std::string(SaveKey);
  MyStats = Load(SaveKey);
}

FStats Stats::Load(std::string_view SaveKey) {
  std::optional<FStats> stored = Persistence::GetEncrypted<std::optional<FStats>>(SaveKey, std::nullopt);
  return stored ? std::move(*stored) : FStats::New();
}

void Stats::Save() const {
  if (!MyStats || MySaveKey.empty()) {
    engine::Log::Error("Stats: no record or save key; nothing is saved", this);
    return;
  }
  Persistence::SaveEncrypted(MySaveKey, *MyStats);
}

int Stats::Set_INT(std::string_view uid, int value) {
  // A float holds each whole number exactly only up to 16777216; 16777217 is passed on as
  // 16777216.
  return engine::MathUtil::RoundToInt(Set_FLOAT(uid, static_cast<float>(value)));
}

int Stats::Get_INT(std::string_view uid) const { return engine::MathUtil::RoundToInt(Get_FLOAT(uid)); }

float Stats::Set_FLOAT(std::string_view uid, float value) { return MyStats ? MyStats->SetFloatStat(uid, value) : 0.0f; }

float Stats::Get_FLOAT(std::string_view uid) const { return MyStats ? MyStats->GetFloat(uid) : 0.0f; }

std::string Stats::Set_STRING(std::string_view uid, std::string_view value) {
  return MyStats ? MyStats->SetStringStat(uid, value) : std::string();
}

std::string Stats::Get_STR(std::string_view uid) const { return MyStats ? MyStats->GetString(uid) : std::string(); }

engine::DateTime Stats::Set_DT(std::string_view uid, engine::DateTime DT) {
  const std::string text = Set_STRING(uid, DT.ToString());
  // The result comes from the stored text, not from DT, so what the text format drops, such as
  // fractions of a second, is missing here too.
  return engine::DateTime::TryParse(text).value_or(engine::DateTime());
}

engine::DateTime Stats::Get_DT(std::string_view uid) const {
  const std::string text = Get_STR(uid);
  if (text.empty()) return engine::DateTime();
  return engine::DateTime::TryParse(text).value_or(engine::DateTime());
}

}  // namespace HBPlugin

#pragma once
// A component holding named statistics (FStats) saved as an encrypted record under its key.
// Not the game's own statistics record (QV::Stats).

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/time/DateTime.h"
#include "framework/items/FStats.h"

namespace HBPlugin {

class Stats : public engine::Component {
 public:
  /// Absent until BeginPlay.
  std::optional<FStats> MyStats;
  std::string MySaveKey;

  /// Keeps the key and loads the record.
  void BeginPlay(std::string_view SaveKey);
  /// The record under SaveKey, or FStats::New() when there is none or it cannot be read.
  static FStats Load(std::string_view SaveKey);
  /// Writes MyStats under MySaveKey; nothing without a record or key.
  void Save() const;

  /// Stored as a float; the result (and Get_INT) is the float rounded to nearest, ties to even.
  int Set_INT(std::string_view uid, int value);
  int Get_INT(std::string_view uid) const;
  /// 0 when no record is loaded.
  float Set_FLOAT(std::string_view uid, float value);
  float Get_FLOAT(std::string_view uid) const;
  std::string Set_STRING(std::string_view uid, std::string_view value);
  std::string Get_STR(std::string_view uid) const;
  /// Stored as "MM/dd/yyyy HH:mm:ss"; returns that text read back. Get_DT gives DateTime() for
  /// an empty or unreadable text.
  engine::DateTime Set_DT(std::string_view uid, engine::DateTime DT);
  engine::DateTime Get_DT(std::string_view uid) const;
};

}  // namespace HBPlugin

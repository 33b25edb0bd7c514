#pragma once
// The player's quick-match record: battles, wins, kills, double and triple kills, read from the
// profile each time the view is shown.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace QV {

class UIStats : public engine::Component {
 public:
  engine::Ref<engine::Text> TotatBattles;
  engine::Ref<engine::Text> TotalWins;
  engine::Ref<engine::Text> TotalKills;
  engine::Ref<engine::Text> DoubleKills;
  engine::Ref<engine::Text> TrippleKills;

  /// A statistic as the labels show it ("3", "2.5").
  static std::string Format(float Value);
  void Refresh();

 protected:
  void OnEnable() override { Refresh(); }
};

}  // namespace QV

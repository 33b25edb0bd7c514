#pragma once
// The player's card on the hub: name (editable), league, rating progress and level.
//
// A new name of 5 to 15 characters (counted in code points, so a Cyrillic name counts its
// letters, not its bytes) replaces the profile's name and is saved at once; any other length
// restores the previous name and logs "Wrong name".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/items/Item.h"

namespace engine {
class GameObject;
class Image;
class InputField;
class Slider;
class Text;
}  // namespace engine

namespace QV {

class UIUserPanel : public engine::Component {
 public:
  static constexpr int kMinName = 5;
  static constexpr int kMaxName = 15;

  engine::Ref<engine::GameObject> Notification;
  engine::Ref<engine::Text> RatingLabel;
  engine::Ref<engine::Text> UserLevelText;
  engine::Ref<engine::Text> NotificationAmount;
  engine::Ref<engine::Text> LeagueLabel;
  engine::Ref<engine::Image> LeagueIcon;
  engine::Ref<engine::Slider> SliderBar;
  engine::Ref<engine::InputField> NameField;
  std::string CurrentUserName;

  /// Code points of UTF-8 text.
  static size_t CodePoints(std::string_view text);

  void UpdateUI(const HBPlugin::Item* Current, int32_t CurrentAmount);
  void OnEndEditName(const std::string& Name);
  void SetNotification(int CanUpgradeAmount);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnProgressChange(const HBPlugin::Item& Interval, int32_t Amount, int32_t Level, int32_t Delta,
                        const std::optional<std::vector<HBPlugin::Item>>& Reward);
  bool bSubscribed = false;
};

}  // namespace QV

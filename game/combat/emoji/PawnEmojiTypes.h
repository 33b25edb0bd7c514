#pragma once
// The emoji kinds a pawn can show, and the kinds that suit each mood.

#include <array>
#include <span>

namespace QV {

enum class EEmojiType : int {
  EmojiAngry = 0,
  EmojiCool = 1,
  EmojiCry = 2,
  EmojiLaughCry = 3,
  EmojiPoop = 4,
  EmojiShocked = 5
};

inline constexpr int kEmojiTypeCount = 6;

inline constexpr std::array<EEmojiType, 3> kPositiveEmoji = {EEmojiType::EmojiCool, EEmojiType::EmojiLaughCry,
                                                             EEmojiType::EmojiPoop};
inline constexpr std::array<EEmojiType, 3> kNeutralEmoji = {EEmojiType::EmojiCool, EEmojiType::EmojiShocked,
                                                            EEmojiType::EmojiPoop};
inline constexpr std::array<EEmojiType, 4> kNegativeEmoji = {EEmojiType::EmojiAngry, EEmojiType::EmojiCry,
                                                             EEmojiType::EmojiShocked, EEmojiType::EmojiPoop};

/// 1 positive, -1 negative, anything else neutral.
inline std::span<const EEmojiType> EmojiForMood(int Mood) {
  if (Mood == 1) return kPositiveEmoji;
  if (Mood == -1) return kNegativeEmoji;
  return kNeutralEmoji;
}

}  // namespace QV

#pragma once
// A sound as the headless engine knows it: a name and a length. Clips are shared and read-only.
//
// As an asset a clip is a small JSON file read through the asset registry
// (`LoadConfig<AudioClip>("audio/S_Coins_01")`):
//   { "Name": "S_Coins_01", "Length": 0.42 }
// "Name" is a non-empty text and "Length" a finite number of seconds, at least 0; other fields
// are ignored.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

struct AudioClip {
  std::string Name;
  /// Seconds at pitch 1.
  float Length = 0.0f;

  /// A clip made in code; a negative or non-finite length counts as 0.
  static std::shared_ptr<const AudioClip> Make(std::string name, float length);
  /// The asset reader (see the file note).
  static bool FromJson(const nlohmann::ordered_json& json, AudioClip& out, std::string& error);
};

}  // namespace engine

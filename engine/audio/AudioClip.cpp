/*
 * Makes clips from code or from JSON: code gets a bad length turned into 0, while JSON with one is
 * refused.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::Make(std::string name, float length) {
  auto clip = std::make_shared<AudioClip>();
  clip->Name = std::move(name);
  clip->Length = std::isfinite(length) && length > 0.0f ? length : 0.0f;
  return clip;
}

bool AudioClip::FromJson(const nlohmann::ordered_json& json, AudioClip& out, std::string& error) {
  if (!json.is_object()) {
    error = "expected an object";
    return false;
  }
  auto name = json.find("Name");
  // The order matters: get_ref throws on a value that is not a string, so the type is tested
  // first.
  if (name == json.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
    error = "field 'Name': expected a non-empty text";
    return false;
  }
  auto length = json.find("Length");
  if (length == json.end() || !length->is_number()) {
    error = "field 'Length': expected a number";
    return false;
  }
  // The range is checked as a double, before narrowing, since 1e300 is finite here but does not
  // fit a float.
  const double seconds = length->get<double>();
  if (!std::isfinite(seconds) || seconds < 0.0 || seconds > 1.0e7) {
    error = "field 'Length': expected seconds from 0 to 10000000";
    return false;
  }
  // Written only once both fields have passed, so a failed read leaves `out` untouched.
  out.Name = name->get<std::string>();
  out.Length = static_cast<float>(seconds);
  return true;
}

}  // namespace engine

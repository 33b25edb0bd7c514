#pragma once
// The layout of one battle arena as its file under assets/arenas/ describes it: the walkable
// outline, obstacles, spawn points, effect pickups, the experience grid, the level bounds, the safe
// area, the tints and turns drawn for a match and, for the boss arenas, the wake trigger, the skill
// pad and the intro's camera track. Positions are in the arena's own units (x right, y up) before
// the arena is turned; the world origin is the arena's centre.
//
// The reader refuses a file rather than build half an arena: every error names the field's path
// ("field 'Obstacles[3].Size': expected two positive numbers"). Lists are capped so a damaged or hostile
// file cannot make the game allocate without bound.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/json/Json.h"

namespace QV {

struct ArenaObstacle {
  enum class EShape { Box, Circle };
  EShape Shape = EShape::Box;
  glm::vec2 Position{0.0f};
  /// Box only: full width and height before the turn.
  glm::vec2 Size{1.0f};
  /// Circle only.
  float Radius = 0.5f;
  /// Box only: degrees, counter-clockwise.
  float Rotation = 0.0f;
};

struct ArenaPickupData {
  /// The effect the pickup gives (an effect of the effects catalogue).
  std::string EffectUID;
  glm::vec2 Position{0.0f};
};

/// An axis-aligned rectangle of the arena's plane.
struct ArenaRect {
  glm::vec2 Center{0.0f};
  glm::vec2 Size{0.0f};
};

struct ArenaSafeAreaData {
  glm::vec2 Center{0.0f};
  /// The trigger's radius; the area's radius is this times the current scale.
  float Radius = 1.0f;
  float InitialScale = 1.0f;
  float MinScale = 0.0f;
  /// The effect carried by a pawn outside the area.
  std::string EffectUID;
};

struct ArenaCircleArea {
  glm::vec2 Position{0.0f};
  float Radius = 1.0f;
};

struct ArenaIntroTrack {
  /// At least two points, in the arena's units (z toward the viewer is negative).
  std::vector<glm::vec3> Waypoints;
  /// Fractions of the whole track per second.
  float Speed = 0.25f;
};

struct ArenaBossData {
  ArenaCircleArea WakeTrigger;
  ArenaCircleArea SkillPad;
  ArenaIntroTrack IntroTrack;
};

class ArenaData {
 public:
  static constexpr size_t kMaxOutlinePoints = 256;
  static constexpr size_t kMaxObstacles = 512;
  static constexpr size_t kMaxSpawnPoints = 64;
  static constexpr size_t kMaxPickups = 256;
  static constexpr size_t kMaxTints = 32;
  static constexpr size_t kMaxAngles = 72;
  static constexpr size_t kMaxTrackPoints = 64;
  /// No coordinate or size of an arena reaches this far from its centre.
  static constexpr float kMaxExtent = 1000.0f;

  std::string Name;
  std::vector<glm::vec2> Outline;
  ArenaRect LevelBounds;
  std::vector<ArenaObstacle> Obstacles;
  std::vector<glm::vec2> SpawnPoints;
  std::vector<ArenaPickupData> EffectPickups;
  /// The experience grid's cell size; 0 places no experience.
  float ExpStep = 10.0f;
  /// The template address of the experience pickup; empty places no experience.
  std::string ExperiencePrefab;
  /// Compared with the squared distance of a respawn point from the human player.
  float RespawnAIMinDistancefromPlayer = 1200.0f;
  ArenaSafeAreaData SafeArea;
  std::vector<glm::vec4> PossibleColorTints;
  /// Degrees about the view axis; one is drawn when the arena is made.
  std::vector<float> PossibleAngles;
  std::optional<ArenaBossData> Boss;

  /// The record reader of the asset registry. False, with `error` naming the field, for a file
  /// that is not a complete, sane arena; `out` is then left in an unspecified state.
  static bool FromJson(const engine::Json& json, ArenaData& out, std::string& error);
};

}  // namespace QV

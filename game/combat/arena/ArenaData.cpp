/*
 * Checks an arena's JSON and fills an ArenaData from it, stopping at the first problem. FromJson
 * goes through the top-level fields and hands each value to a Reader along with its path; the
 * Reader's larger methods are built from its small ones, down to Number, which does the basic
 * range check. The first false ends the read with the error text already written. Tints are the
 * exception: ConfigColor parses them and writes to the same error string. Lists are appended to
 * and absent optional fields are left alone, so the caller should pass a fresh ArenaData.
 */
#include "game/combat/arena/ArenaData.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

#include "engine/nav/NavGeometry.h"
#include "game/core/config/ConfigColor.h"

namespace QV {
namespace {

// Each reader returns false with `error` set to "field '<path>': <what>".
class Reader {
 public:
  // Keeps a reference to the caller's string, which must outlive the reader. Only a failure writes
  // to it.
  explicit Reader(std::string& error) : error_(error) {}

  // The constant false result lets a check end in "condition || Fail(...)". An empty path means
  // the top level and is reported as "the file".
  bool Fail(const std::string& path, std::string_view what) {
    error_ = (path.empty() ? std::string("the file") : "field '" + path + "'") + ": " + std::string(what);
    return false;
  }

  // Refuses keys outside the known list, so a misspelt optional field is reported instead of
  // quietly leaving the default in force. Absent keys go unnoticed here; the callers test for
  // those themselves.
  bool OnlyFields(const engine::Json& object, const std::string& path, std::initializer_list<std::string_view> known) {
    for (auto it = object.begin(); it != object.end(); ++it) {
      bool found = false;
      for (std::string_view name : known) found = found || it.key() == name;
      if (!found) return Fail(Join(path, it.key()), "unknown field");
    }
    return true;
  }

  // "Obstacles[3]" and "Size" give "Obstacles[3].Size". With an empty path the field stands alone,
  // so top-level names get no leading dot.
  static std::string Join(const std::string& path, std::string_view field) {
    return path.empty() ? std::string(field) : path + "." + std::string(field);
  }
  static std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

  bool Object(const engine::Json& json, const std::string& path) {
    return json.is_object() || Fail(path, "expected an object");
  }

  // The limit is kMaxExtent squared, 1000 * 1000 = 1,000,000, which leaves room for squared
  // distances. It is tested on the double before narrowing, so the cast to float cannot overflow.
  bool Number(const engine::Json& json, const std::string& path, float& out) {
    if (!json.is_number()) return Fail(path, "expected a number");
    const double value = json.get<double>();
    if (!std::isfinite(value) || std::fabs(value) > ArenaData::kMaxExtent * ArenaData::kMaxExtent) {
      return Fail(path, "expected a finite number of sensible size");
    }
    out = static_cast<float>(value);
    return true;
  }

  // Tightens the limit to 1000 either way, the bound included. Rotations and angles are read
  // through here too and share it: 720 degrees passes, 1080 is refused.
  bool Coordinate(const engine::Json& json, const std::string& path, float& out) {
    if (!Number(json, path, out)) return false;
    return std::fabs(out) <= ArenaData::kMaxExtent || Fail(path, "lies beyond the arena's reach");
  }

  // The sign is tested on the narrowed float, so a positive number so tiny that it becomes 0 as a
  // float is refused as well.
  bool Positive(const engine::Json& json, const std::string& path, float& out) {
    if (!Coordinate(json, path, out)) return false;
    return out > 0.0f || Fail(path, "expected a number above 0");
  }

  // The required flag concerns emptiness only: without it an empty text passes, but a value that
  // is no text fails either way.
  bool Text(const engine::Json& json, const std::string& path, std::string& out, bool required) {
    if (!json.is_string()) return Fail(path, "expected a text");
    out = json.get<std::string>();
    return !required || !out.empty() || Fail(path, "must not be empty");
  }

  bool Point(const engine::Json& json, const std::string& path, glm::vec2& out) {
    // The exact length is settled before the entries are indexed. The x value is read first, so if
    // both are bad the error names entry [0].
    if (!json.is_array() || json.size() != 2) return Fail(path, "expected a point [x, y]");
    return Coordinate(json[0], Index(path, 0), out.x) && Coordinate(json[1], Index(path, 1), out.y);
  }

  bool Point3(const engine::Json& json, const std::string& path, glm::vec3& out) {
    if (!json.is_array() || json.size() != 3) return Fail(path, "expected a point [x, y, z]");
    return Coordinate(json[0], Index(path, 0), out.x) && Coordinate(json[1], Index(path, 1), out.y) &&
           Coordinate(json[2], Index(path, 2), out.z);
  }

  bool Size(const engine::Json& json, const std::string& path, glm::vec2& out) {
    if (!json.is_array() || json.size() != 2) return Fail(path, "expected two positive numbers [width, height]");
    // Both sides must be above 0, so a box or rectangle read this way has an area.
    return Positive(json[0], Index(path, 0), out.x) && Positive(json[1], Index(path, 1), out.y);
  }

  /// A list of at most `cap` entries, each read by `entry`.
  template <class F>
  bool List(const engine::Json& json, const std::string& path, size_t cap, F&& entry) {
    if (!json.is_array()) return Fail(path, "expected a list");
    // The count is checked before any entry is read, so an oversized list adds nothing to the
    // output.
    if (json.size() > cap)
      return Fail(path,
                  "has " + std::to_string(json.size()) + " entries, at most " + std::to_string(cap) + " are allowed");
    for (size_t i = 0; i < json.size(); ++i) {
      // Each entry gets its own path, such as "Obstacles[3]", for its errors. The first bad entry
      // ends the list, and those already stored stay in the output.
      if (!entry(json[i], Index(path, i))) return false;
    }
    return true;
  }

  bool Rect(const engine::Json& json, const std::string& path, ArenaRect& out) {
    if (!Object(json, path) || !OnlyFields(json, path, {"Center", "Size"})) return false;
    // Presence is tested before reading, so an absent field is reported as missing and not as a
    // value of the wrong type.
    if (!json.contains("Center")) return Fail(Join(path, "Center"), "missing");
    if (!json.contains("Size")) return Fail(Join(path, "Size"), "missing");
    return Point(json["Center"], Join(path, "Center"), out.Center) && Size(json["Size"], Join(path, "Size"), out.Size);
  }

  bool Circle(const engine::Json& json, const std::string& path, ArenaCircleArea& out) {
    if (!Object(json, path) || !OnlyFields(json, path, {"Position", "Radius"})) return false;
    if (!json.contains("Position")) return Fail(Join(path, "Position"), "missing");
    if (!json.contains("Radius")) return Fail(Join(path, "Radius"), "missing");
    return Point(json["Position"], Join(path, "Position"), out.Position) &&
           Positive(json["Radius"], Join(path, "Radius"), out.Radius);
  }

  // Shape is read before the sizes because it decides which of them is needed. The size field of
  // the other shape is refused, not ignored, since it makes the file's intent unclear: a "Box"
  // with a Radius fails even if its Size is valid.
  bool Obstacle(const engine::Json& json, const std::string& path, ArenaObstacle& out) {
    if (!Object(json, path) || !OnlyFields(json, path, {"Shape", "Position", "Size", "Radius", "Rotation"})) {
      return false;
    }
    std::string shape;
    if (!json.contains("Shape")) return Fail(Join(path, "Shape"), "missing");
    if (!Text(json["Shape"], Join(path, "Shape"), shape, true)) return false;
    if (!json.contains("Position")) return Fail(Join(path, "Position"), "missing");
    if (!Point(json["Position"], Join(path, "Position"), out.Position)) return false;
    if (shape == "Box") {
      out.Shape = ArenaObstacle::EShape::Box;
      if (json.contains("Radius")) return Fail(Join(path, "Radius"), "a box has a Size, not a Radius");
      if (!json.contains("Size")) return Fail(Join(path, "Size"), "missing");
      if (!Size(json["Size"], Join(path, "Size"), out.Size)) return false;
      // Optional: without it the box keeps the 0 degrees of a new ArenaObstacle.
      if (json.contains("Rotation") && !Coordinate(json["Rotation"], Join(path, "Rotation"), out.Rotation)) {
        return false;
      }
      return true;
    }
    if (shape == "Circle") {
      out.Shape = ArenaObstacle::EShape::Circle;
      if (json.contains("Size")) return Fail(Join(path, "Size"), "a circle has a Radius, not a Size");
      if (!json.contains("Radius")) return Fail(Join(path, "Radius"), "missing");
      return Positive(json["Radius"], Join(path, "Radius"), out.Radius);
    }
    // At most 40 characters of the found value are quoted, which keeps the message short however
    // long the text is.
    return Fail(Join(path, "Shape"), "expected \"Box\" or \"Circle\", found \"" + shape.substr(0, 40) + "\"");
  }

  bool SafeArea(const engine::Json& json, const std::string& path, ArenaSafeAreaData& out) {
    if (!Object(json, path) || !OnlyFields(json, path, {"Center", "Radius", "InitialScale", "MinScale", "EffectUID"})) {
      return false;
    }
    // Center is left out of this list because it is optional; without it the area stays centred on
    // the origin.
    for (const char* field : {"Radius", "InitialScale", "MinScale", "EffectUID"}) {
      if (!json.contains(field)) return Fail(Join(path, field), "missing");
    }
    if (json.contains("Center") && !Point(json["Center"], Join(path, "Center"), out.Center)) return false;
    if (!Positive(json["Radius"], Join(path, "Radius"), out.Radius)) return false;
    if (!Positive(json["InitialScale"], Join(path, "InitialScale"), out.InitialScale)) return false;
    if (!Coordinate(json["MinScale"], Join(path, "MinScale"), out.MinScale)) return false;
    // InitialScale has to be read by now, as it is the upper limit. With InitialScale 30, MinScale
    // may be 0 to 30 and 31 is refused; equal values pass and leave nothing to shrink.
    if (out.MinScale < 0.0f || out.MinScale > out.InitialScale) {
      return Fail(Join(path, "MinScale"), "expected a number from 0 to InitialScale (the area only shrinks)");
    }
    return Text(json["EffectUID"], Join(path, "EffectUID"), out.EffectUID, true);
  }

  bool Boss(const engine::Json& json, const std::string& path, ArenaBossData& out) {
    if (!Object(json, path) || !OnlyFields(json, path, {"WakeTrigger", "SkillPad", "IntroTrack"})) return false;
    // All three parts are required, because ArenaBuilder uses each of them without a further check
    // once a boss is present.
    for (const char* field : {"WakeTrigger", "SkillPad", "IntroTrack"}) {
      if (!json.contains(field)) return Fail(Join(path, field), "missing");
    }
    if (!Circle(json["WakeTrigger"], Join(path, "WakeTrigger"), out.WakeTrigger)) return false;
    if (!Circle(json["SkillPad"], Join(path, "SkillPad"), out.SkillPad)) return false;
    const engine::Json& track = json["IntroTrack"];
    const std::string trackPath = Join(path, "IntroTrack");
    if (!Object(track, trackPath) || !OnlyFields(track, trackPath, {"Waypoints", "Speed"})) return false;
    if (!track.contains("Waypoints")) return Fail(Join(trackPath, "Waypoints"), "missing");
    // Points go straight into the output as they are read, so the count tested after the list is
    // the number of valid points.
    if (!List(track["Waypoints"], Join(trackPath, "Waypoints"), ArenaData::kMaxTrackPoints,
              [&](const engine::Json& p, const std::string& at) {
                glm::vec3 point{0.0f};
                if (!Point3(p, at, point)) return false;
                out.IntroTrack.Waypoints.push_back(point);
                return true;
              })) {
      return false;
    }
    // List only caps the count from above, so the lower bound is tested here: a single point gives
    // the cart no path to travel.
    if (out.IntroTrack.Waypoints.size() < 2) return Fail(Join(trackPath, "Waypoints"), "needs at least two points");
    // Speed may be absent and then keeps its default of 0.25; if given, it must be above 0, so the
    // cart can neither stand still nor run backwards.
    return !track.contains("Speed") || Positive(track["Speed"], Join(trackPath, "Speed"), out.IntroTrack.Speed);
  }

 private:
  std::string& error_;
};

}  // namespace

bool ArenaData::FromJson(const engine::Json& json, ArenaData& out, std::string& error) {
  Reader r(error);
  if (!r.Object(json, "")) return false;
  if (!r.OnlyFields(
          json, "",
          {"Name", "Outline", "LevelBounds", "Obstacles", "SpawnPoints", "EffectPickups", "ExpStep", "ExperiencePrefab",
           "RespawnAIMinDistancefromPlayer", "SafeArea", "PossibleColorTints", "PossibleAngles", "Boss"})) {
    return false;
  }
  // The required fields are tested together before any value is read, so the code below can index
  // them directly. Each optional field has its own contains test instead.
  for (const char* field : {"Outline", "LevelBounds", "SpawnPoints", "SafeArea"}) {
    if (!json.contains(field)) return r.Fail(field, "missing");
  }
  // An absent or empty name is accepted; ArenaBuilder then calls the root "Arena".
  if (json.contains("Name") && !r.Text(json["Name"], "Name", out.Name, false)) return false;

  if (!r.List(json["Outline"], "Outline", kMaxOutlinePoints, [&](const engine::Json& p, const std::string& at) {
        glm::vec2 point{0.0f};
        if (!r.Point(p, at, point)) return false;
        out.Outline.push_back(point);
        return true;
      })) {
    return false;
  }
  if (out.Outline.size() < 3) return r.Fail("Outline", "needs at least three points");
  // Runs after the count check, so both calls see at least three points. The triangles are thrown
  // away here: the point is to refuse an outline for which ArenaBuilder could draw no ground.
  if (!engine::NavGeometry::IsSimple(out.Outline) || !engine::NavGeometry::Triangulate(out.Outline)) {
    return r.Fail("Outline", "must be a simple polygon with an area (its edges cross or it is flat)");
  }

  if (!r.Rect(json["LevelBounds"], "LevelBounds", out.LevelBounds)) return false;

  if (json.contains("Obstacles") &&
      !r.List(json["Obstacles"], "Obstacles", kMaxObstacles, [&](const engine::Json& o, const std::string& at) {
        // A new obstacle for each entry, so fields left out fall back to the defaults and not to
        // the previous entry's values.
        ArenaObstacle obstacle;
        if (!r.Obstacle(o, at, obstacle)) return false;
        out.Obstacles.push_back(obstacle);
        return true;
      })) {
    return false;
  }

  if (!r.List(json["SpawnPoints"], "SpawnPoints", kMaxSpawnPoints, [&](const engine::Json& p, const std::string& at) {
        glm::vec2 point{0.0f};
        if (!r.Point(p, at, point)) return false;
        out.SpawnPoints.push_back(point);
        return true;
      })) {
    return false;
  }
  // An empty list passes List, so it has to be refused separately.
  if (out.SpawnPoints.empty()) return r.Fail("SpawnPoints", "an arena needs at least one spawn point");

  if (json.contains("EffectPickups") &&
      !r.List(json["EffectPickups"], "EffectPickups", kMaxPickups, [&](const engine::Json& p, const std::string& at) {
        ArenaPickupData pickup;
        if (!r.Object(p, at) || !r.OnlyFields(p, at, {"EffectUID", "Position"})) return false;
        if (!p.contains("EffectUID")) return r.Fail(Reader::Join(at, "EffectUID"), "missing");
        if (!p.contains("Position")) return r.Fail(Reader::Join(at, "Position"), "missing");
        if (!r.Text(p["EffectUID"], Reader::Join(at, "EffectUID"), pickup.EffectUID, true)) return false;
        if (!r.Point(p["Position"], Reader::Join(at, "Position"), pickup.Position)) return false;
        out.EffectPickups.push_back(std::move(pickup));
        return true;
      })) {
    return false;
  }

  if (json.contains("ExpStep")) {
    // Positive would not do here, because 0 is a valid setting; the negative case is therefore
    // tested on its own.
    if (!r.Coordinate(json["ExpStep"], "ExpStep", out.ExpStep)) return false;
    if (out.ExpStep < 0.0f) return r.Fail("ExpStep", "expected 0 (no experience grid) or more");
  }
  if (json.contains("ExperiencePrefab") &&
      !r.Text(json["ExperiencePrefab"], "ExperiencePrefab", out.ExperiencePrefab, false)) {
    return false;
  }
  if (json.contains("RespawnAIMinDistancefromPlayer")) {
    // Read with Number, since a squared distance may go past the coordinate limit: the default of
    // 1200, a distance of about 34.6, would already be refused by Coordinate.
    if (!r.Number(json["RespawnAIMinDistancefromPlayer"], "RespawnAIMinDistancefromPlayer",
                  out.RespawnAIMinDistancefromPlayer)) {
      return false;
    }
    if (out.RespawnAIMinDistancefromPlayer < 0.0f) {
      return r.Fail("RespawnAIMinDistancefromPlayer", "expected a squared distance of 0 or more");
    }
  }

  if (!r.SafeArea(json["SafeArea"], "SafeArea", out.SafeArea)) return false;

  if (json.contains("PossibleColorTints")) {
    const engine::Json& tints = json["PossibleColorTints"];
    if (!tints.is_array()) return r.Fail("PossibleColorTints", "expected a list");
    // The cap is applied here because the tints bypass List, and it comes before the copy so that
    // an oversized list is not duplicated first.
    if (tints.size() > kMaxTints) {
      return r.Fail("PossibleColorTints", "has " + std::to_string(tints.size()) + " entries, at most " +
                                              std::to_string(kMaxTints) + " are allowed");
    }
    // ParseList is given a vector of values, not the JSON array. It receives the error string
    // directly, so a failure needs no Fail call.
    const std::vector<engine::Json> raw(tints.begin(), tints.end());
    if (!ConfigColor::ParseList(raw, "PossibleColorTints", out.PossibleColorTints, error)) return false;
  }
  if (json.contains("PossibleAngles") &&
      !r.List(json["PossibleAngles"], "PossibleAngles", kMaxAngles, [&](const engine::Json& a, const std::string& at) {
        float angle = 0.0f;
        if (!r.Coordinate(a, at, angle)) return false;
        out.PossibleAngles.push_back(angle);
        return true;
      })) {
    return false;
  }

  if (json.contains("Boss")) {
    // Read into a local and stored only when complete. Without the field out.Boss is left alone,
    // and an empty one makes ArenaBuilder skip the boss objects.
    ArenaBossData boss;
    if (!r.Boss(json["Boss"], "Boss", boss)) return false;
    out.Boss = std::move(boss);
  }
  return true;
}

}  // namespace QV

/*
 * Turns an outline and its shapes into one Detour tile, then answers nearest-point, path and area
 * questions on it. Build checks the input and the grid size first, then runs the Recast steps in a
 * fixed order, each working on the result of the one before, and returns an object only when both
 * the tile and its query have loaded. The queries share one Detour query object that keeps its
 * search nodes between calls, so they must not run on two threads at once. CalculatePath and
 * AreaAt go through SamplePosition, so its limits on points hold for them too.
 */
#include "engine/nav/NavMeshData.h"

// The build is Recast's usual single-tile pipeline with two departures for a flat battle plane:
//
// - The ground is the walkable outline, triangulated and rasterised at height 0 (the plane's
//   (x, y) is Recast's (x, z)); nothing stands on it. Obstacles are not geometry but footprints:
//   they are stamped as "null area" into the compact heightfield *before* the erosion, which
//   treats null cells as walls, so the agent radius is taken off around obstacles and along the
//   outline alike. Area shapes are stamped *after* the erosion, so they relabel ground without
//   making walls of their edges.
// - Area numbers are shifted by one inside Recast (whose area 0 means "no ground") and shifted
//   back on the finished polygons; each polygon's Detour flags are the single bit of its area, so
//   a query filter's include flags are exactly the caller's area mask.
//
// No detail mesh is built: the ground is flat, and Detour derives the heights from the polygons.

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuildSource.h"

namespace engine {

namespace {

constexpr float kGroundY = 0.0f;
constexpr float kFieldBottom = -1.0f;  // the heightfield spans [-1, 1] around the ground
constexpr float kFieldTop = 1.0f;
// Caps both the polygons of a path and its corners; a route through more polygons is cut off and
// reported as partial.
constexpr int kMaxPathPolys = 256;
// Size of the query's node pool. A search that runs out of nodes ends at the best polygon found so
// far, which also makes the path partial.
constexpr int kMaxSearchNodes = 2048;

// Gathers Recast's warnings and errors in one string, so that a failed step can be logged with its
// cause. Timers are off because nobody reads them.
class BuildContext : public rcContext {
 public:
  BuildContext() : rcContext(true) { enableTimer(false); }
  std::string Messages;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_PROGRESS || len <= 0) return;
    if (!Messages.empty()) Messages += "; ";
    Messages.append(msg, static_cast<size_t>(len));
  }
};

// Lets unique_ptr release Recast objects with their own free functions, which plain delete would
// bypass. The function is a template argument, so the deleter holds no state.
template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactPtr = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourPtr = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;

bool Finite(float v) { return std::isfinite(v); }

// A voxel count from a world length: saturating, so no float to int conversion is undefined.
int ToCells(double value, int lo, int hi) {
  // Written as a negated comparison so that NaN also lands here and becomes lo.
  if (!(value >= lo)) return lo;
  if (value >= hi) return hi;
  return static_cast<int>(value);
}

// Walkable areas move up by one to keep clear of Recast's 0: area 0 becomes 1 and area 15 becomes
// 16, while the not-walkable area becomes 0 itself. Callers check the range first, as the cast
// would wrap other values.
unsigned char RecastArea(int area) {
  return area == NavMesh::NotWalkableArea ? RC_NULL_AREA : static_cast<unsigned char>(area + 1);
}

// Bit n admits area n, so a mask of 5 admits areas 0 and 2. Only the low 16 bits count, since
// Detour's polygon flags are 16 bits wide.
unsigned short IncludeFlags(int areaMask) {
  return static_cast<unsigned short>(static_cast<unsigned int>(areaMask) & 0xFFFFu);
}

// Keeps the order of the points, so triangle indices into the input also fit the output. The
// plane's y goes into Recast's z: (3, 4) becomes (3, 0, 4).
void ToRecast(const std::vector<glm::vec2>& points, std::vector<float>& out) {
  out.clear();
  for (const glm::vec2& p : points) out.insert(out.end(), {p.x, kGroundY, p.y});
}

// The inverse of ToRecast: the height is dropped and the battle plane's own z put in its place.
glm::vec3 FromRecast(const float* p, float planeZ) { return {p[0], p[2], planeZ}; }

// Logs the reason against the object the build was asked for. The false it returns is only a
// convenience; Build returns null itself after each call.
struct Failure {
  const Object* Context;
  bool operator()(const std::string& why) const {
    Log::Error("Navigation mesh couldn't be built: " + why, Context);
    return false;
  }
};

// Stamps one shape into the compact heightfield; false (with a warning) when the shape is unusable.
bool MarkShape(rcContext& ctx, rcCompactHeightfield& chf, const NavMeshBuildShape& shape, size_t index,
               const Object* context) {
  const unsigned char area = RecastArea(shape.Area);
  const std::string what = "Navigation shape " + std::to_string(index);
  if (shape.Type == NavMeshBuildShape::Kind::Circle) {
    if (!Finite(shape.Center.x) || !Finite(shape.Center.y) || !Finite(shape.Radius) || !(shape.Radius > 0.0f)) {
      Log::Warning(what + " was skipped: a circle needs a finite centre and a radius above 0", context);
      return false;
    }
    // The cylinder starts at -1 and is 2 high, so the ground cells at height 0 lie well inside it.
    const float base[3] = {shape.Center.x, kFieldBottom, shape.Center.y};
    rcMarkCylinderArea(&ctx, base, shape.Radius, kFieldTop - kFieldBottom, area, chf);
    return true;
  }
  std::vector<float> verts;
  // Convex shapes are stamped in one call. Others go on to be triangulated, because Recast's
  // polygon marking is specified for convex outlines only.
  if (NavGeometry::IsConvex(shape.Points) && NavGeometry::AllFinite(shape.Points)) {
    ToRecast(shape.Points, verts);
    rcMarkConvexPolyArea(&ctx, verts.data(), static_cast<int>(shape.Points.size()), kFieldBottom, kFieldTop, area, chf);
    return true;
  }
  const auto triangles = NavGeometry::Triangulate(shape.Points);
  if (!triangles) {
    Log::Warning(what + " was skipped: its points are not a simple polygon", context);
    return false;
  }
  // Each triple of indices is one triangle. A cell touched by two neighbouring triangles gets the
  // same area twice, so the order of the triangles doesn't matter.
  for (size_t t = 0; t < triangles->size(); t += 3) {
    const std::vector<glm::vec2> tri = {shape.Points[static_cast<size_t>((*triangles)[t])],
                                        shape.Points[static_cast<size_t>((*triangles)[t + 1])],
                                        shape.Points[static_cast<size_t>((*triangles)[t + 2])]};
    ToRecast(tri, verts);
    rcMarkConvexPolyArea(&ctx, verts.data(), 3, kFieldBottom, kFieldTop, area, chf);
  }
  return true;
}

// Every float is tested for being finite as well as for its sign, because infinity would pass the
// sign test alone. Sizes that are divided by or span the grid must be above 0; the others may be 0
// to switch their effect off.
bool ValidSettings(const NavMeshBuildSettings& s) {
  return Finite(s.AgentRadius) && s.AgentRadius >= 0.0f && Finite(s.AgentHeight) && s.AgentHeight > 0.0f &&
         Finite(s.CellSize) && s.CellSize > 0.0f && Finite(s.CellHeight) && s.CellHeight > 0.0f &&
         Finite(s.MinRegionArea) && s.MinRegionArea >= 0.0f && Finite(s.MergeRegionArea) && s.MergeRegionArea >= 0.0f &&
         Finite(s.MaxEdgeLength) && s.MaxEdgeLength >= 0.0f && Finite(s.MaxSimplificationError) &&
         s.MaxSimplificationError >= 0.0f && s.MaxCells > 0;
}

}  // namespace

// Validation comes before the first Recast allocation, and the intermediate results sit in owning
// pointers, so each early return releases what was built up to then. A bad outline or setting ends
// the build; a bad shape is only skipped with a warning.
std::shared_ptr<NavMeshData> NavMeshData::Build(const NavMeshBuildSource& source, const NavMeshBuildSettings& settings,
                                                const Object* context) {
  const Failure fail{context};
  if (!ValidSettings(settings)) {
    fail("the settings need finite sizes above 0 and no negative lengths or areas");
    return nullptr;
  }
  if (source.GroundArea < 0 || source.GroundArea >= NavMesh::AreaCount ||
      source.GroundArea == NavMesh::NotWalkableArea) {
    fail("the ground area " + std::to_string(source.GroundArea) + " is not a walkable area (0, or 2 to 15)");
    return nullptr;
  }
  if (!Finite(source.PlaneZ)) {
    fail("the plane z is not a finite number");
    return nullptr;
  }
  if (source.Bounds.size() < 3 || !NavGeometry::AllFinite(source.Bounds)) {
    fail("the walkable outline needs at least three finite points");
    return nullptr;
  }
  // The triangles are index triples into source.Bounds, which is why the outline must reach Recast
  // below in the same order.
  const auto groundTriangles = NavGeometry::Triangulate(source.Bounds);
  if (!groundTriangles) {
    fail("the walkable outline is not a simple polygon with an area");
    return nullptr;
  }

  glm::vec2 lo = source.Bounds.front();
  glm::vec2 hi = lo;
  for (const glm::vec2& p : source.Bounds) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // The same limit the queries apply to their points, so no part of a finished mesh lies where
  // SamplePosition would refuse to look.
  if (std::max({std::abs(lo.x), std::abs(lo.y), std::abs(hi.x), std::abs(hi.y)}) > kMaxCoordinate) {
    fail("the walkable outline reaches beyond " + std::to_string(kMaxCoordinate) + " units from the origin");
    return nullptr;
  }

  // One spare cell on each side keeps the outline's own edge cells inside the grid. Sizes are
  // worked out in double and checked before anything becomes an int.
  const double cs = static_cast<double>(settings.CellSize);
  const double ch = static_cast<double>(settings.CellHeight);
  // With cells of 0.1, an outline 20 wide takes 200 cells plus the 2 spare ones, 202 in all.
  const double cellsX = std::ceil((static_cast<double>(hi.x) - static_cast<double>(lo.x)) / cs) + 2.0;
  const double cellsY = std::ceil((static_cast<double>(hi.y) - static_cast<double>(lo.y)) / cs) + 2.0;
  // The side limit is separate from the total because Recast stores polygon corners as 16-bit cell
  // coordinates: a long, thin outline could pass the total and still not fit them.
  if (cellsX * cellsY > static_cast<double>(settings.MaxCells) || cellsX > 65535.0 || cellsY > 65535.0) {
    fail("the outline covers " + std::to_string(static_cast<long long>(cellsX * cellsY)) +
         " cells, more than the limit of " + std::to_string(settings.MaxCells) + " (raise the cell size)");
    return nullptr;
  }
  const int width = static_cast<int>(cellsX);
  const int height = static_cast<int>(cellsY);
  // Rounded up so that the erosion takes off at least the asked radius: 0.5 at cells of 0.1 gives
  // 5 cells.
  const int walkableRadius = ToCells(std::ceil(static_cast<double>(settings.AgentRadius) / cs), 0, 1000);
  if (walkableRadius >= 255) {
    fail("the agent radius is 255 cells or more (raise the cell size)");
    return nullptr;
  }
  // Recast needs at least 3 cells of clearance, however low the agent; a height of 2 at cells of
  // 0.1 gives 20.
  const int walkableHeight =
      std::max(3, ToCells(std::ceil(static_cast<double>(settings.AgentHeight) / ch), 0, RC_SPAN_MAX_HEIGHT));
  // One cell is enough to link neighbours, as all the ground is rasterised at the same height.
  const int walkableClimb = 1;

  // The grid starts one cell before the outline and its far side follows from the cell count, so
  // it always holds whole cells. An outline from -10 to 10 at 0.1 gets a grid from about -10.1 to
  // 10.1.
  const float bmin[3] = {lo.x - settings.CellSize, kFieldBottom, lo.y - settings.CellSize};
  const float bmax[3] = {bmin[0] + static_cast<float>(width) * settings.CellSize, kFieldTop,
                         bmin[2] + static_cast<float>(height) * settings.CellSize};

  BuildContext ctx;
  // Captures the context by reference and reads its messages when called, so warnings from earlier
  // steps appear in the text too.
  auto recastFailed = [&](const char* step) {
    return fail(std::string(step) + " failed" + (ctx.Messages.empty() ? "" : ": " + ctx.Messages));
  };

  HeightfieldPtr solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, width, height, bmin, bmax, settings.CellSize, settings.CellHeight)) {
    recastFailed("Allocating the voxel grid");
    return nullptr;
  }
  std::vector<float> groundVerts;
  ToRecast(source.Bounds, groundVerts);
  const int groundTriangleCount = static_cast<int>(groundTriangles->size() / 3);
  // One area for each triangle, already in Recast's numbering, so that the ground isn't taken for
  // null cells.
  const std::vector<unsigned char> groundAreas(static_cast<size_t>(groundTriangleCount), RecastArea(source.GroundArea));
  if (!rcRasterizeTriangles(&ctx, groundVerts.data(), static_cast<int>(source.Bounds.size()), groundTriangles->data(),
                            groundAreas.data(), groundTriangleCount, *solid, walkableClimb)) {
    recastFailed("Rasterising the ground");
    return nullptr;
  }

  CompactPtr chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *chf)) {
    recastFailed("Compacting the voxel grid");
    return nullptr;
  }
  // The compact heightfield has all that the later steps need, so the voxel grid's memory is given
  // back early.
  solid.reset();

  // The first of two passes over the shapes: it cuts the obstacles and warns about areas out of
  // range, which the second pass then skips silently. MarkShape's result is ignored because one
  // unusable shape shouldn't stop the build.
  for (size_t i = 0; i < source.Shapes.size(); ++i) {
    const NavMeshBuildShape& shape = source.Shapes[i];
    if (shape.Area < 0 || shape.Area >= NavMesh::AreaCount) {
      Log::Warning("Navigation shape " + std::to_string(i) + " was skipped: area " + std::to_string(shape.Area) +
                       " is not one of 0 to 15",
                   context);
    } else if (shape.Area == NavMesh::NotWalkableArea) {
      MarkShape(ctx, *chf, shape, i, context);
    }
  }
  if (walkableRadius > 0 && !rcErodeWalkableArea(&ctx, walkableRadius, *chf)) {
    recastFailed("Eroding by the agent radius");
    return nullptr;
  }
  // Recast leaves null cells as they are when it marks an area, so a shape laid over an obstacle
  // or an eroded margin doesn't make it walkable again.
  for (size_t i = 0; i < source.Shapes.size(); ++i) {
    const NavMeshBuildShape& shape = source.Shapes[i];
    if (shape.Area >= 0 && shape.Area < NavMesh::AreaCount && shape.Area != NavMesh::NotWalkableArea) {
      MarkShape(ctx, *chf, shape, i, context);
    }
  }

  // Areas in square units become cell counts by dividing by one cell's area, rounded down. The
  // defaults give 49 and 399 rather than 50 and 400, because 0.1 as a float is slightly above 0.1.
  const int minRegion = ToCells(static_cast<double>(settings.MinRegionArea) / (cs * cs), 0, 1 << 24);
  const int mergeRegion = ToCells(static_cast<double>(settings.MergeRegionArea) / (cs * cs), 0, 1 << 24);
  // The regions grow from the distance field, so it has to be built first. The border size is 0
  // because a single tile has no neighbours to match.
  if (!rcBuildDistanceField(&ctx, *chf) || !rcBuildRegions(&ctx, *chf, 0, minRegion, mergeRegion)) {
    recastFailed("Partitioning the walkable cells");
    return nullptr;
  }
  ContourPtr contours(rcAllocContourSet());
  const int maxEdge = ToCells(static_cast<double>(settings.MaxEdgeLength) / cs, 0, 1 << 20);
  // Only edges along walls are split to the maximum length; edges between regions stay whole.
  if (!contours ||
      !rcBuildContours(&ctx, *chf, settings.MaxSimplificationError, maxEdge, *contours, RC_CONTOUR_TESS_WALL_EDGES)) {
    recastFailed("Tracing the region outlines");
    return nullptr;
  }
  if (contours->nconts == 0) {
    fail("nothing walkable is left once the agent radius is taken off the outline and the obstacles");
    return nullptr;
  }
  PolyMeshPtr polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&ctx, *contours, DT_VERTS_PER_POLYGON, *polys)) {
    recastFailed("Building the polygons");
    return nullptr;
  }
  if (polys->npolys == 0) {
    fail("nothing walkable is left once the agent radius is taken off the outline and the obstacles");
    return nullptr;
  }
  if (polys->nverts >= 0xFFFF) {
    fail("the mesh has more than 65534 corners (raise the cell size or simplify the arena)");
    return nullptr;
  }
  // Has to run before the arrays go to Detour, which copies them into the tile. Recast's area 3
  // becomes area 2 with flag 4. A polygon left without flags would be turned down by every query
  // filter.
  for (int i = 0; i < polys->npolys; ++i) {
    const int area = static_cast<int>(polys->areas[i]) - 1;
    const bool known = area >= 0 && area < NavMesh::AreaCount;
    polys->areas[i] = static_cast<unsigned char>(known ? area : NavMesh::WalkableArea);
    polys->flags[i] = static_cast<unsigned short>(NavMesh::AreaMask(known ? area : NavMesh::WalkableArea));
  }

  // Value-initialised, so the detail mesh and off-mesh link fields stay null or zero. The agent's
  // sizes go in as world units here, not as cells.
  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.walkableHeight = settings.AgentHeight;
  params.walkableRadius = settings.AgentRadius;
  params.walkableClimb = static_cast<float>(walkableClimb) * settings.CellHeight;
  rcVcopy(params.bmin, polys->bmin);
  rcVcopy(params.bmax, polys->bmax);
  params.cs = settings.CellSize;
  params.ch = settings.CellHeight;
  // The bounding-volume tree lets nearest-polygon searches skip most of the tile instead of
  // testing each polygon.
  params.buildBvTree = true;
  unsigned char* tileData = nullptr;
  int tileSize = 0;
  if (!dtCreateNavMeshData(&params, &tileData, &tileSize)) {
    fail("Detour refused the polygons");
    return nullptr;
  }

  // make_shared can't reach the private constructor. From here on the destructor cleans up
  // whatever has been attached.
  std::shared_ptr<NavMeshData> data(new NavMeshData());
  data->mesh_ = dtAllocNavMesh();
  // The mesh owns the tile memory only once init succeeds, so a failure here has to free it by
  // hand; afterwards freeing it would be a double free.
  if (data->mesh_ == nullptr || dtStatusFailed(data->mesh_->init(tileData, tileSize, DT_TILE_FREE_DATA))) {
    dtFree(tileData);
    fail("Detour couldn't load the tile");
    return nullptr;
  }
  data->query_ = dtAllocNavMeshQuery();
  if (data->query_ == nullptr || dtStatusFailed(data->query_->init(data->mesh_, kMaxSearchNodes))) {
    fail("Detour couldn't set up its queries");
    return nullptr;
  }
  data->settings_ = settings;
  data->planeZ_ = source.PlaneZ;
  data->boundsMin_ = lo;
  data->boundsMax_ = hi;
  data->polygonCount_ = polys->npolys;
  return data;
}

// The query holds a pointer to the mesh, so it goes first. Both calls accept null, which an object
// dropped halfway through Build relies on.
NavMeshData::~NavMeshData() {
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

// Searches a square box around the point, then checks the true distance in the plane. The point's
// z plays no part, and the result carries the plane's z.
std::optional<glm::vec3> NavMeshData::SamplePosition(const glm::vec3& point, float maxDistance, int areaMask) const {
  if (query_ == nullptr || !Finite(point.x) || !Finite(point.y) || !(maxDistance >= 0.0f)) return std::nullopt;
  if (std::abs(point.x) > kMaxCoordinate || std::abs(point.y) > kMaxCoordinate) return std::nullopt;
  const unsigned short include = IncludeFlags(areaMask);
  if (include == 0) return std::nullopt;

  // Nothing lies farther than the bounds' far corner, so the search box never needs to be bigger;
  // that also keeps an infinite distance usable.
  const glm::vec2 p(point);
  // The gap to the bounds on each axis, 0 where the point is within them. For bounds of -10 to 10
  // and the point (13, 14) it is (3, 4), so any distance below 5 ends here without a search.
  const glm::vec2 outside = glm::max(glm::max(boundsMin_ - p, p - boundsMax_), glm::vec2(0.0f));
  if (glm::length(outside) > maxDistance) return std::nullopt;
  const glm::vec2 far = glm::max(glm::abs(p - boundsMin_), glm::abs(p - boundsMax_));
  // The extra cell keeps the box from being empty when maxDistance is 0; the check at the end
  // drops hits that only this margin let in.
  const float extent = std::min(maxDistance, glm::length(far)) + settings_.CellSize;

  dtQueryFilter filter;
  filter.setIncludeFlags(include);
  filter.setExcludeFlags(0);
  const float center[3] = {point.x, kGroundY, point.y};
  const float halfExtents[3] = {extent, kFieldTop - kFieldBottom, extent};
  dtPolyRef ref = 0;
  float nearest[3] = {point.x, kGroundY, point.y};
  // Finding no polygon in the box still counts as success in Detour, so the reference has to be
  // tested as well.
  if (dtStatusFailed(query_->findNearestPoly(center, halfExtents, &filter, &ref, nearest)) || ref == 0) {
    return std::nullopt;
  }
  // The box reaches about 1.41 times as far at its corners as along its axes, so a hit there may
  // still be too far away.
  if (glm::distance(p, glm::vec2(nearest[0], nearest[2])) > maxDistance) return std::nullopt;
  return FromRecast(nearest, planeZ_);
}

// Moves both ends onto the mesh, finds the chain of polygons between them and pulls it tight into
// corners. Each early return hands back the path as default-constructed.
NavMeshPath NavMeshData::CalculatePath(const glm::vec3& from, const glm::vec3& to, int areaMask,
                                       float snapDistance) const {
  NavMeshPath path;
  const auto start = SamplePosition(from, snapDistance, areaMask);
  const auto end = SamplePosition(to, snapDistance, areaMask);
  if (!start || !end) return path;

  dtQueryFilter filter;
  filter.setIncludeFlags(IncludeFlags(areaMask));
  filter.setExcludeFlags(0);
  const float startPos[3] = {start->x, kGroundY, start->y};
  float endPos[3] = {end->x, kGroundY, end->y};
  // One cell around is enough, since both points already lie on the mesh; the search only recovers
  // their polygons.
  const float halfExtents[3] = {settings_.CellSize, kFieldTop - kFieldBottom, settings_.CellSize};
  dtPolyRef startRef = 0;
  dtPolyRef endRef = 0;
  query_->findNearestPoly(startPos, halfExtents, &filter, &startRef, nullptr);
  query_->findNearestPoly(endPos, halfExtents, &filter, &endRef, nullptr);
  if (startRef == 0 || endRef == 0) return path;

  dtPolyRef polys[kMaxPathPolys];
  int polyCount = 0;
  const dtStatus status =
      query_->findPath(startRef, endRef, startPos, endPos, &filter, polys, &polyCount, kMaxPathPolys);
  if (dtStatusFailed(status) || polyCount == 0) return path;
  // findPath also succeeds when the target can't be reached and then ends at the polygon closest
  // to it, so the last polygon is compared with the wanted one.
  const bool partial = polys[polyCount - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT);
  // Pulls the end back onto the last polygon reached, so that the corners don't lead across ground
  // the path never covered.
  if (partial) query_->closestPointOnPoly(polys[polyCount - 1], endPos, endPos, nullptr);

  float corners[kMaxPathPolys * 3];
  int cornerCount = 0;
  if (dtStatusFailed(query_->findStraightPath(startPos, endPos, polys, polyCount, corners, nullptr, nullptr,
                                              &cornerCount, kMaxPathPolys))) {
    return path;
  }
  path.Status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
  for (int i = 0; i < cornerCount; ++i) path.Corners.push_back(FromRecast(&corners[i * 3], planeZ_));
  return path;
}

// Looks up the polygon again from the sampled point, because SamplePosition returns only a
// position. Build has already undone the area shift, so Detour's number is the caller's.
int NavMeshData::AreaAt(const glm::vec3& point, float maxDistance) const {
  const auto hit = SamplePosition(point, maxDistance, NavMesh::AllAreas);
  if (!hit) return -1;
  // A default filter admits every flag and excludes none, which matches the AllAreas mask used for
  // the sample.
  dtQueryFilter filter;
  const float center[3] = {hit->x, kGroundY, hit->y};
  const float halfExtents[3] = {settings_.CellSize, kFieldTop - kFieldBottom, settings_.CellSize};
  dtPolyRef ref = 0;
  query_->findNearestPoly(center, halfExtents, &filter, &ref, nullptr);
  unsigned char area = 0;
  if (ref == 0 || dtStatusFailed(mesh_->getPolyArea(ref, &area))) return -1;
  return area;
}

}  // namespace engine

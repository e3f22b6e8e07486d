#pragma once
// AIDatabase: the track's driving geometry for the computer drivers and race
// control: the waypoint network (main path, pit lanes, branches to grid
// places and pit spots), the location tables, and track-wide AI values. Init
// reads the track's waypoint file, Restart derives the line geometry for the
// session, the per-frame step keeps the dry/wet line blend current, Release
// frees everything.
//
// Links between waypoints are pointers into `waypoints`, which is never
// resized while they live. Every walk along links is bounded by the number
// of waypoints, so damaged files (loops, self links) cannot hang a query.
// Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ai/locationentry.h"
#include "ai/waypoint.h"
#include "ai/waypointcell.h"
#include "app/services/ai.h"

class DriverCar;
struct DriverField;
struct StripSection;

class AIDatabase : public AIDatabaseService {
 public:
  // The text-cipher key of the program's text files.
  static constexpr int kFileKey = 0;
  static constexpr std::size_t kMaxPathLength = 199;
  // Limits of the file's counts; larger ones are cut to these.
  static constexpr std::int32_t kMaxWaypoints = 200000;
  static constexpr std::int32_t kMaxPitLanes = 8;
  static constexpr std::int32_t kMaxGridPlaces = 1024;
  static constexpr std::int32_t kMaxPitSpots = 1024;
  static constexpr std::int32_t kMaxGarageSpots = 16;
  static constexpr std::int32_t kMaxAuxSpots = 256;
  // Smallest table sizes.
  static constexpr std::int32_t kMinGridPlaces = 104;
  static constexpr std::int32_t kMinPitSpots = 52;
  static constexpr std::int32_t kMinGarageSpots = 3;
  static constexpr std::int32_t kMinAuxSpots = 8;
  static constexpr float kDefaultLaneSpacing = 4.5f;

  AIDatabase();
  ~AIDatabase() override = default;
  AIDatabase(const AIDatabase&) = delete;
  AIDatabase& operator=(const AIDatabase&) = delete;

  // --- Life cycle -----------------------------------------------------------
  // Defaults, then the file named by the player file's "AI Database File".
  int Init() override;
  // As Init, with the file given and the strength setting g (a percent).
  void InitFrom(const std::string& path, std::int32_t strength);
  void Restart() override;
  void LearningUpdate() override { UpdateLineBlend(); }
  bool LearningModeOn() const override { return learningMode; }
  // The computer driver of that slot back on the path (slots without one,
  // and ids outside the field, are left alone).
  void ResetPathState(std::int32_t slot, std::int32_t start) override;
  void Release() override;
  // The lap and sector-line distances of the main path as its file gives
  // them; 0 while no path is loaded.
  float TrackLength() const override { return waypointCount > 0 ? lap_length : 0.0f; }
  float SectorLineDistance(std::int32_t line) const override {
    if (waypointCount <= 0) return 0.0f;
    return line == 1 ? sector_1_length : line == 2 ? sector_2_length : 0.0f;
  }
  // Where the first pit lane leaves the track: the score distance of the
  // first waypoint of branch 1, when it lies on the lap; else 0.
  float PitEntryDistance() const override;
  // The reference lap time of the last car prepared; 0 before any (or when
  // the time worked out is not a usable positive number).
  float ReferenceLapValue() const override;
  void ReleaseWaypoints();
  Waypoint* GetWaypoint(std::int32_t index);
  // strengthAdjust for the player's "AI Driver Strength" g.
  void SetStrengthAdjust(std::int32_t g);

  // --- Reading the .aiw file ---------------------------------------------------
  // Fails on a file that cannot be opened, one whose waypoint records
  // outnumber its own declared count, or one with a waypoint value that is
  // not finite or beyond any track (then waypointFileRefusal names the file,
  // line and value, and no waypoint is kept); succeeds otherwise.
  bool ReadWaypointFile(const std::string& path);
  // Why the last waypoint file was refused; empty when it was not.
  std::string waypointFileRefusal;
  void SetPitLaneSides();

  // --- Locations --------------------------------------------------------------
  void AllocateLocationTables();
  // 1 when the alternate grid's entry was answered, else 0.
  std::int32_t GetGridLocation(std::int32_t place, Vector3& position, Vector3& orientation) const override;
  void GetAuxLocation(std::int32_t n, Vector3& position, Vector3& orientation) const override;
  void GetTeleportLocation(std::int32_t n, Vector3& position, Vector3& orientation) const override;
  bool OddPlacesFirstLine() const override { return oddPlacesFirstLine; }
  void GetPitLocation(std::int32_t n, Vector3& position, Vector3& orientation) const override;
  void GetGarageLocation(std::int32_t n, std::int32_t k, Vector3& position, Vector3& orientation) const override;
  bool PlayerPitSide() override;
  void ComputePitJunctionDistance();
  // The pole side of the grid, and which grid places stand in the first
  // of the formation's two lines.
  void ComputeGridSide();

  // --- Learning mode (ai/learning/) -----------------------------------------------
  // Switching on needs exactly two active cars (the player's and one AI car);
  // switching off writes the learned-line file. Each shows its console text.
  void SetLearningMode(bool on, const DriverField& field);
  // The learned-line file of the second active car, in the field's user-data
  // folder; nothing unless exactly two cars are active.
  void WriteLearningFile(const DriverField& field);
  // The "faster" step: +1 on learned2 of every main-path waypoint.
  void AddLearningBias();

  // --- Looking up waypoints ------------------------------------------------------
  // The main-path or pit-lane waypoint closest to a point (null when the
  // track has none).
  Waypoint* FindNearestWaypoint(const Vector3& point, Waypoint* hint, bool edges);
  Waypoint* ScanNearestWaypointOnPath(const Vector3& point, std::int32_t branch, std::int32_t first,
                                      std::int32_t end);
  Waypoint* FindWaypointOnBranch(const Vector3& point, Waypoint* hint, std::int32_t branch, bool ahead,
                                 Waypoint* secondHint);
  Waypoint* FindLastWaypointOfBranch(std::int32_t branch);
  // Whether the nearest-waypoint query may answer w (a waypoint of that
  // branch): the main path, the first pit lane, and the second when the
  // file declares it.
  bool IsNearestEligible(const Waypoint& w) const;
  bool IsNearestBranch(std::int32_t branch) const;

  // --- Line geometry ------------------------------------------------------------------
  void UpdateLineBlend();
  void ComputeBranchDistances();
  void ComputeLaneClearancesAll();
  void UpdateRadiiAll();
  // For one waypoint (lane 0 too when `lanes`), or for all when one is null.
  void ComputeTerrainFrames(Waypoint* one, bool lanes);
  // The blend the weather asks for: 1 dry, 0 fully wet.
  float TargetLineBlend() const;

  // --- Reference values and the groove -------------------------------------------------
  // The line smoothing the settings ask for, then every waypoint's
  // reference speeds and times for that car, and minRefSpeed, refLapTime.
  void ComputeReferenceValues(const DriverCar& car);
  // A reference lap that is not finite, or slower than any car can lap the
  // path's distance, is traced and dropped (0: no reference lap).
  void RefuseImplausibleLap();
  // Moves the dry racing line (bit 1 of lineSmoothing) and lane 0 (bit 2)
  // where that raises the car's slowest corner speeds.
  void OptimiseLine(const DriverCar& car);
  // The groove's cross-section at w: mode 0 dry, 1 wet, 2 dry unshifted.
  void GrooveSection(Waypoint& w, StripSection& section, std::int32_t mode);
  // Lays the dry and wet groove strips once around the closed path.
  void BuildGroove(std::int32_t first, std::int32_t last);
  void DrawPathDebug(std::int32_t first, std::int32_t last) override { BuildGroove(first, last); }

  float AIDraftStickiness = 4.0f;
  std::int32_t ultracarefulyellow = 0;
  float slowwhenpushed = 1.0f;
  float waypointspan = 0.0f;
  bool learningMode = false;
  std::array<float, 3> AIBrakingStiffness{1.0f, 1.0f, 0.9f};
  float minRefSpeed = 0.0f;
  float aiTuningValue = 50.0f;
  std::int32_t drivinglines = 1;
  std::int32_t PitExtensionsStart = 999999;
  bool poleSideFlag = false;
  // The first line of a two-line formation holds the odd grid places (else
  // the even ones): true unless place 2 stands left of place 1 across the
  // main path at place 1.
  bool oddPlacesFirstLine = true;
  std::array<float, 2> SafetyCarReleaseDist{0.85f, 0.95f};
  float GrooveHeightOffset = 0.0f;
  float minRestrictionSpeed = 20.0f;
  std::int32_t DelayPitCrewLoad = 0;
  float GrooveWidth = 4.5f;
  float GrooveWidthWet = 4.0f;
  std::int32_t firstPitLaneBranch = 1;
  std::int32_t firstGridBranch = 0;
  std::int32_t firstPitSpotBranch = 0;
  std::int32_t firstExtraGridBranch = 0;
  std::int32_t branchLimit = 0;
  std::string waypointFilePath;
  float AIRange = 0.1f;
  std::array<float, 4> AISpec{1.0f, 1.0f, 1.0f, 1.0f};
  float strengthAdjust = 1.0f;
  float WorstAdjust = 0.8f;
  float MidAdjust = 1.0f;
  float BestAdjust = 1.2f;
  float RaceQualRatio = 0.995f;
  std::int32_t waypointCount = 0;
  std::vector<Waypoint> waypoints;
  float lap_length = 3.0f;
  float sector_1_length = 1.0f;
  float sector_2_length = 2.0f;
  float refLapTime = -1.0f;
  float FuelUse = 0.0f;
  std::vector<LocationEntry> auxTable, gridTable, altGridTable, pitTable, garageTable, teleportTable;
  std::int32_t auxspots = kMinAuxSpots;
  std::int32_t pitlanes = 1;
  std::int32_t startinggrid = kMinGridPlaces;
  std::int32_t pitspots = kMinPitSpots;
  std::int32_t garagespots = kMinGarageSpots;
  std::int32_t useAltGrid = 0;
  float pitJunctionDistance = 0.0f;
  std::array<std::int32_t, 2> pitlanepaths{7, 9};
  bool leftHandedPits = true;
  std::int32_t blendPass = 0;
  float lineBlend = 1.0f;
  std::int32_t blendCursor = -1;

  // The lane spacing of the file ("LaneSpacing").
  float laneSpacing = kDefaultLaneSpacing;
  // Cleared at Init: the drivers' reference values are prepared again.
  bool referenceValuesReady = false;
  // Player settings read at Init: "Auto Line Smooth" (bit 1 the racing
  // line, bit 2 lane 0), "Groove" and "Overlay Height".
  std::int32_t lineSmoothing = 0;
  bool grooveOn = true;
  float overlayHeight = 0.04f;
  // Changes whenever the waypoints or their derived geometry change, so
  // that copies of them know to refresh.
  std::uint32_t geometryVersion = 0;

 private:
  // Init's defaults.
  void SetDefaults();
  // Runs `step` on every waypoint in index order.
  template <typename Step>
  void ForEachWaypoint(Step step) {
    for (Waypoint& w : waypoints) step(w);
  }
  // A pit-spot branch waypoint nearest to the player's pit location; null
  // without a player pit spot (control kind and spot reported).
  Waypoint* PlayerPitSpotWaypoint(std::int32_t& controlKind);
  // The terrain frame of one line at w (0 racing line, 1 lane 0, 2 lane 1).
  void ComputeLineFrame(Waypoint& w, Waypoint& p, Waypoint& n, int line);
  // Makes the full scan's compact copies again when the geometry changed.
  void RefreshScan();

  // What the nearest-waypoint scan reads of every waypoint, packed so that
  // a scan of thousands stays within its time.
  struct ScanPoint {
    Vector3 position;
    std::int32_t branchId = -1;
  };
  std::vector<ScanPoint> scanPoints_;
  std::vector<WaypointCell> scanCells_;
  std::uint32_t scanVersion_ = 0;
  bool scanReady_ = false;
};

#pragma once
// The country round the circuit: open ground from the circuit's own ground
// out beyond the sky box's walls wherever the sky stands over the circuit,
// always a little below the circuit so it never shows through it, with banks
// down from the circuit's outer edges to it.
// Only scenery: none of it is a driving surface or a barrier.
#include "trackmesh.h"
#include "trackmodel.h"

// The square the open ground covers: about the middle of the circuit's
// bounds, reaching the sky box's walls from any point of the circuit.
struct CircuitExtent {
  TrackPoint centre;
  double half = 0.0;
};
CircuitExtent OpenGroundExtent(const TrackModel& model);

// The open ground as one mesh (the device gives every mesh a vertex buffer
// of its own, so few large ones keep its memory small).
TrackMesh MakeHorizon(const TrackModel& model);
// The banks all round the lap: from each side's outer ground edge straight
// down below the open ground.
TrackMesh MakeBanks(const TrackModel& model);

inline constexpr double kHorizonCell = 50.0;     // metres between the open ground's corners
inline constexpr double kHorizonBelow = 1.0;     // least depth below the circuit's lowest ground near it
inline constexpr double kBankDepth = 8.0;        // how far the banks reach down

// Port Halloran Speedway: a fast banked oval beside the harbour, raced at night.
PortHalloran
{
  Filter Properties = GTM Oval
  Attrition = 30
  TrackName = Port Halloran Speedway
  GrandPrixName = Port Halloran Harbour Race
  EventName = Harbour Night Race
  VenueName = Port Halloran
  Location = Port Halloran
  Length = 3.41 km
  TrackType = Speedway Oval
  QualifyLaps = 10
  QualifyTime = 40
  RaceLaps = 48
  RaceTime = 110
  Max Vehicles = 20
}

// Port Halloran Street Circuit: a tight street circuit along the harbour front, raced at night.
PortHalloran
{
  Filter Properties = GTM Street
  Attrition = 30
  TrackName = Port Halloran Street Circuit
  GrandPrixName = Port Halloran Harbour Race
  EventName = Harbour Night Race
  VenueName = Port Halloran
  Location = Port Halloran
  Length = 3.41 km
  TrackType = Street Circuit
  QualifyLaps = 10
  QualifyTime = 40
  RaceLaps = 48
  RaceTime = 110
  Max Vehicles = 20
}

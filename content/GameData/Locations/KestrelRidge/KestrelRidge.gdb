// Kestrel Ridge Raceway: a fast, flowing road course over a wooded ridge.
KestrelRidge
{
  Filter Properties = GTM Road
  Attrition = 30
  TrackName = Kestrel Ridge Raceway
  GrandPrixName = Kestrel Ridge Grand Prix
  EventName = Kestrel Ridge 300
  VenueName = Kestrel Ridge
  Location = Hollin Vale
  Length = 4.26 km
  TrackType = Road Course
  QualifyLaps = 12
  QualifyTime = 45
  RaceLaps = 40
  RaceTime = 120
  Max Vehicles = 24
  // The long ridge straight needs a longer caution to clear an incident.
  MinimumYellowLaps = 4
}

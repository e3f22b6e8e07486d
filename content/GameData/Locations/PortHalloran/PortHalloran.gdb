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
  TerrainDataFile = PortHalloran.tdf
  // The harbour lies on the western coast; the race runs into an autumn night.
  Latitude = 53.3
  NorthDirection = -35
  RaceDate = September 6
  Average Day Temp = 17
  Average Rain = 0.45
  DayAmbientRGB = (72, 76, 84)
  DayFogRGB = (150, 158, 170)
  SunsetDirectionalRGB = (200, 160, 110)
  SkyBlendSunAngles = (-20, -3, 3, 20)
  ShadowMinSunAngle = 15
  // The season's weather ("Weather" setting 5): sea mist and rain coming in.
  Weather
  {
    Qualify
    {
      Conditions = Overcast
      TrackWetness = Damp
      AmbientTemp = Cool
    }
    Race
    {
      Conditions = Overcast
      AmbientTemp = 16
      Lap = 3
      {
        Conditions = Rain
        AmbientTemp = 14
      }
      Lap = 8
      {
        Conditions = Drizzle
      }
    }
  }
}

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
  // The baseline setup a new player's track folder starts with (in the
  // user-data folder); it becomes the track's favourite.
  SettingsCopy = Setups\KestrelBaseline.svm
  Max Vehicles = 24
  // The cones beside the circuit are weighted down a little.
  CONE = (3.0, 0, 0, 0, 0, 0, 0)
  // The long ridge straight needs a longer caution to clear an incident.
  MinimumYellowLaps = 4
  // The teams' plans for the full race distance: a stint lasts about twenty
  // laps, and some drivers have their stops planned: the number of stops,
  // then from the fourth character on the laps they come in.
  PitWindow = 20
  PitStopStrategies
  {
    Petra Holm = 2 - 3,20
    Astrid Kjell = 2 - 14,28
    Kofi Mensah-Lowe = 1 - 20
    Ellis Marrow = 2 - 12,26
  }
  // Where the ridge lies and when the race is run: the sun's path and the
  // light of the day follow from them.
  Latitude = 46.8
  NorthDirection = 20
  RaceDate = June 14
  Average Day Temp = 24
  Average Rain = 0.25
  SunriseAmbientRGB = (76, 56, 54)
  DayAmbientRGB = (78, 78, 82)
  DayFogRGB = (190, 204, 224)
  SunsetDirectionalRGB = (190, 170, 120)
  SkyBlendRange = (-0.35, -0.05, 0.05, 0.35)
  ShadowMinSunAngle = 19
  // The season's weather ("Weather" setting 5): a dry start, showers later.
  Weather
  {
    Practice1
    {
      Conditions = Nice
      AmbientTemp = 21
    }
    Qualify
    {
      Conditions = Clear
      TrackWetness = Dry
      AmbientTemp = Warm
      Minute = 30
      {
        Conditions = Overcast
      }
    }
    Race
    {
      Conditions = Nice
      OnPathWetness = Dry
      OffPathWetness = Damp
      AmbientTemp = 23
      TrackTemp = 29
      Minute = 40
      {
        Conditions = Drizzle
        AmbientTemp = 19
      }
      Minute = 75
      {
        Conditions = Overcast
      }
    }
  }
}

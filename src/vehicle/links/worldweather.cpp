/*
 * Answers each question by reading the referenced Weather at the moment of the call, so a change
 * shows at once and nothing is cached. Wetness across the track comes from the profile's look-up
 * by distance.
 */
#include "vehicle/links/worldweather.h"

#include "world/weather/weather.h"

float WorldWeather::SunBrightness() { return weather_.sunBrightness; }

float WorldWeather::PathWetness() { return weather_.onPathWetness; }

float WorldWeather::OffPathWetness() { return weather_.offPathWetness; }

float WorldWeather::WetnessAcross(float distance) { return weather_.wetnessProfile.Lookup(distance); }

float WorldWeather::AirTemperature() { return weather_.ambientTemperature; }

float WorldWeather::TrackTemperature() { return weather_.trackTemperature; }

float WorldWeather::ShownDarkness() { return weather_.shownDarkness; }

float WorldWeather::Rain() { return weather_.rain; }

float WorldWeather::TimeOfDay() { return weather_.timeOfDay; }

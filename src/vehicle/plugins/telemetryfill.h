#pragma once
// The car's telemetry records for the plugins. Values of the driving come
// from the local player's full model when the car is driven by the player
// (control kind 0, its model loaded) and from the car's own body model
// otherwise; the car's body fields are the same for every car. Each record
// is zeroed first: unused bytes stay 0.
#include <cstdint>

#include "vehicle/plugins/pluginrecords.h"

class HDVehicle;
class Vehicle;

// Offsets 0..275 of both telemetry records.
void FillTelemetry(Vehicle& vehicle, float dt, PluginTelemetryCommon& out);
void FillTelemetryWithWheels(Vehicle& vehicle, float dt, PluginTelemetry& out);
void FillTelemetryExtended(Vehicle& vehicle, float dt, PluginTelemetryExtended& out);
void FillHardwareTelemetry(Vehicle& vehicle, float dt, HardwareTelemetry& out);
// Wheel w (0 front left .. 3 rear right) of the full model or the body model.
void FillWheelTelemetryFromPhysics(const HDVehicle& physics, std::int32_t w, PluginWheelTelemetry& out);
void FillWheelTelemetryFromModel(const Vehicle& vehicle, std::int32_t w, PluginWheelTelemetry& out);

#pragma once
// The text that names a display adapter in Config.ini ("VIDEOGUID"): sixteen
// bytes in the usual identifier layout, "No Device" when there is no such
// adapter.
#include <cstdint>
#include <string>

class Engine;

std::string AdapterIdentifier(const Engine* engine, std::int32_t adapter);

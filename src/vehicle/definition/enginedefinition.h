#pragma once
// EngineDefinition: the engine block of a vehicle definition. For now it
// holds the fuel values the definition's fuel estimate needs; the engine
// file's reader fills the rest of the block.
class ConfigLine;
class TextReader;

struct EngineDefinition {
  // Reads the rest of an [ENGINE] section from the reader, up to and
  // including its blank line, with the season race's restrictor-plate flag.
  void Load(TextReader& reader, ConfigLine& line, bool restrictorPlate);

  double FuelConsumption = 4.4e-5;
  double FuelEstimate = 1.0;
  bool restrictorPlate = false;
};

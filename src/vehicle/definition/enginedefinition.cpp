/*
 * Each content line of an engine section is offered to both fuel values until an empty line or the
 * end of the file stops the loop; other kinds of line are passed over.
 */
#include "vehicle/definition/enginedefinition.h"

#include <span>

#include "foundation/text/configline.h"
#include "vehicle/definition/keyvalues.h"

void EngineDefinition::Load(TextReader& reader, ConfigLine& line, bool restrictor) {
  restrictorPlate = restrictor;
  for (int kind = ReadNormalisedLine(reader, line); kind != -1 && kind != ConfigLine::kEmpty;
       kind = ReadNormalisedLine(reader, line)) {
    if (kind != ConfigLine::kContent) continue;
    ReadModifiedDoubles(line, "FuelConsumption", std::span<double>(&FuelConsumption, 1));
    ReadModifiedDoubles(line, "FuelEstimate", std::span<double>(&FuelEstimate, 1));
  }
}

#pragma once
// Texts as the results file and the batch template write them.
#include <string>
#include <string_view>

// The text as XML character data: the five markup characters become entity
// references, a Latin-1 byte of 0x80 or above becomes its two UTF-8 bytes,
// and a control byte below 0x20 (which XML 1.0 does not allow) a blank.
// The whole text is kept, however long.
std::string EscapeXml(std::string_view text);

// The text with every control byte (below 0x20, and 0x7F) as a blank, so
// that a name cannot begin a line of its own in a line-based file.
std::string SingleLineText(std::string_view text);

// Points with one decimal, a trailing ".0" dropped ("12", "7.5").
std::string PointsText(float points);

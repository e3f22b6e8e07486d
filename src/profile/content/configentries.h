#pragma once
// Reading configuration entry files: plain text lines of at most 256
// characters, "//" comments cut; a line without a double quote is skipped;
// "name"="value" gives a value entry, "name": a selection entry whose
// upgrade selection follows on the next lines; any other line is traced
// (with `kind` naming the file's kind) and skipped. Entries keep file order.
#include <string>
#include <vector>

#include "profile/content/configentry.h"

// Appends the entries of file to entries; nothing when it cannot be opened.
void ReadConfigEntries(const std::string& file, const char* kind, std::vector<VehicleConfigEntry>& entries);

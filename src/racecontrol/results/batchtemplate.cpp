/*
 * Writes a fixed comment header, then one /editgrid line per entry, numbered from 1 in the order
 * given, so the caller sorts first. Success means that the file opened and that its stream also
 * closed well.
 */
#include "racecontrol/results/batchtemplate.h"

#include "foundation/files/filestream.h"
#include "racecontrol/results/xmltext.h"

bool WriteBatchTemplate(const std::string& path, const std::vector<ResultsEntry>& entries) {
  FileStream stream;
  if (!stream.OpenWritePlainReplacing(path, false)) return false;
  stream.WriteText(
      "// Server or administrator can run batch files by chatting \"/batch <file>\".\n"
      "// This example is a template based on the last session run, and includes\n"
      "// drivers who disconnected before the results were written.\n");
  int position = 1;
  for (const ResultsEntry& entry : entries)
    stream.Printf("/editgrid %d %s\n", position++, SingleLineText(entry.name).c_str());
  return stream.Close();
}

#pragma once
// ResultsFile: the XML results of a track load, built in the memory file
// "?|results.xml" while the sessions run and copied into the results folder
// when it is closed. A file holds a header, then per session a section with
// the event log and one block per driver; with one file per session each
// file has a single section.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "foundation/files/filestream.h"
#include "racecontrol/results/resultsentry.h"
#include "racecontrol/results/resultsheader.h"

class ResultsFile {
 public:
  static constexpr const char* kMemoryName = "?|results.xml";
  // An event line never exceeds this many characters, its closing tag kept.
  static constexpr std::size_t kMaxEventLine = 511;

  // Where and how Close files the results.
  struct Filing {
    std::string folder;        // the results folder, ending in a separator
    std::string suffix;        // the session code, or "" for several sessions
    std::string batchCode;     // the session code of the batch template
    std::int32_t keep = 100;   // results files of this suffix to keep
    double sessionTime = 0.0;  // a session of 5 s or less leaves no file
    std::tm localTime{};       // now, for the file name
  };

  ResultsFile() = default;
  ResultsFile(const ResultsFile&) = delete;
  ResultsFile& operator=(const ResultsFile&) = delete;

  // Opens the memory file and writes the header; false (traced) when the
  // memory file cannot be opened.
  bool Begin(const ResultsHeader& header);
  bool IsOpen() const { return stream_.IsOpen(); }
  bool SectionOpen() const { return sectionOpen_; }

  // Opens a session's section under its key name ("Race", "Qualify2").
  // `lengthSeconds` is the session's length; above 100,000 minutes it counts
  // as a session without an end (Minutes 0).
  void BeginSession(const char* keyName, const std::tm& local, std::int64_t dateTime, std::int32_t laps,
                    double lengthSeconds);
  // One event line, when a section is open; answers the line (also when it
  // was not written).
  std::string LogEvent(const char* name, const char* text, double sessionTime);
  // Ends the open section: "</Stream>", the most laps completed, the driver
  // blocks in results order (sorted here), and the section's closing tag;
  // the batch template of the session is written into `filing`'s folder.
  // Nothing without an open section.
  void EndSession(std::vector<ResultsEntry> entries, const char* keyName, bool race, std::int32_t mostLaps,
                  const Filing& filing);
  // Closes the file and files it (see Filing); the memory file is dropped in
  // every case. `drawNumber` gives the file name's number 0-99; one that
  // names an existing file is drawn again. True when a results file was
  // written; a failure is traced and keeps the last file's name.
  bool Close(const Filing& filing, const std::function<std::int32_t()>& drawNumber);

  // The full path of the last results file written ("" for none yet).
  const std::string& LastResultsFile() const { return lastResultsFile_; }
  // Why the last Close wrote no file although it had one to write, with the
  // system's reason; "" after a Close that wrote one or had none to write.
  const std::string& LastFailure() const { return failure_; }

 private:
  void Line(const std::string& text);
  // Copies the closed memory file to `path` through a temporary file.
  bool CopyTo(const std::string& path);

  FileStream stream_;
  bool sectionOpen_ = false;
  std::string lastResultsFile_;
  std::string failure_;
};

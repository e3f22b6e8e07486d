/*
 * Collects the results document in a memory file and copies it to disk at the end. The expected
 * order is Begin, then BeginSession, LogEvent and EndSession for each session, then Close. Two
 * states steer this: whether the stream is open, and whether a session's event section is open;
 * calls that arrive without the state they need write nothing. Close finishes the document, picks
 * an unused file name, copies the memory file there and deletes it.
 */
#include "racecontrol/results/resultsfile.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cmath>
#include <cstdio>

#include "app/game.h"
#include "foundation/base/trace.h"
#include "foundation/files/filenames.h"
#include "foundation/files/memoryfilestore.h"
#include "foundation/files/pathhelpers.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "racecontrol/results/batchtemplate.h"
#include "racecontrol/results/driverblock.h"
#include "racecontrol/results/resultsfilename.h"
#include "racecontrol/results/resultsorder.h"
#include "racecontrol/results/xmltext.h"

namespace {

constexpr std::int32_t kMaxMinutes = 1932735232;
constexpr double kEndlessMinutes = 100000.0;
constexpr int kNumberDraws = 100;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The returned length may exceed the buffer, so it is capped at 511 characters; text of free
  // length is therefore joined through Element instead.
  return length > 0 ? std::string(text, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof text - 1))
                    : std::string();
}

std::string Element(const char* name, const std::string& value) {
  return std::string("<") + name + ">" + value + "</" + name + ">\n";
}

const char* SettingText(std::int32_t type) {
  static constexpr const char* kTexts[] = {"Practice", "Quick Race", "Race Weekend", "Season", "Multiplayer"};
  // Types count from 1, so type 1 is the first text; anything outside 1 to 5 is "Unknown".
  return type >= 1 && type <= 5 ? kTexts[type - 1] : "Unknown";
}

const char* ConnectionText(std::int32_t type) {
  static constexpr const char* kTexts[] = {"28K Modem",
                                           "56K Modem",
                                           "ISDN",
                                           "Cable/DSL 128 kbps upload",
                                           "Cable/DSL 256 kbps upload",
                                           "LAN",
                                           "Custom"};
  return type >= 0 && type <= 6 ? kTexts[type] : "Unknown";
}

std::string DateLines(const std::tm& local, std::int64_t dateTime) {
  return Format("<DateTime>%" PRIu64 "</DateTime>\n", static_cast<std::uint64_t>(dateTime)) +
         Format("<TimeString>%d/%02d/%02d %02d:%02d:%02d</TimeString>\n", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

// Rounds to whole minutes, so 5400 seconds give 90, and reports 0 for lengths above 100000
// minutes: 7000000 seconds are about 116667 minutes and give 0. Capping first keeps an infinite
// length finite.
std::int32_t MinutesOf(double lengthSeconds) {
  const double minutes = std::round(std::min(lengthSeconds / 60.0, static_cast<double>(kMaxMinutes)));
  // Written as a negated comparison so that NaN, which fails every ordering test, also returns 0
  // and never reaches the integer cast.
  if (!(minutes <= kEndlessMinutes)) return 0;
  return static_cast<std::int32_t>(minutes);
}

}  // namespace

void ResultsFile::Line(const std::string& text) {
  // Does nothing without an open stream, so callers may go on after a failed Begin.
  if (stream_.IsOpen()) stream_.Write(text.data(), static_cast<int>(text.size()));
}

bool ResultsFile::Begin(const ResultsHeader& h) {
  // Cleared before the open, so a failed start cannot leave an earlier session's section marked
  // open.
  sectionOpen_ = false;
  if (!stream_.OpenWrite(kMemoryName, FileStream::kBackEndMemory, 0, false, false)) {
    TRACE(1, "could not write results.xml");
    return false;
  }
  std::string text =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<!DOCTYPE sK [\n"
      "<!ENTITY sKEnt \"sKarlin Entity\">\n"
      "]>\n"
      "<sKarlinXML version=\"1.0\">\n"
      "<RaceResults>\n";
  text += Element("Setting", SettingText(h.settingsType));
  // This line, like the MOTD further down, appears only when the header supplies a value; a
  // missing value does not become an empty element.
  if (h.serverName) text += Element("ServerName", EscapeXml(*h.serverName));
  text += Element("PlayerFile", EscapeXml(h.playerFile));
  text += DateLines(h.localTime, h.dateTime);
  text += Element("Mod", EscapeXml(h.mod));
  text += Element("Season", EscapeXml(h.season));
  text += Element("TrackVenue", EscapeXml(h.venue));
  text += Element("TrackCourse", EscapeXml(h.course));
  text += Element("TrackEvent", EscapeXml(h.event));
  text += Format("<TrackLength>%.1f</TrackLength>\n", static_cast<double>(h.trackLength));
  text += Format("<GameVersion>%.3f</GameVersion>\n", static_cast<double>(kProgramVersion));
  text += "<Dedicated>0</Dedicated>\n";
  text += Format("<ConnectionType upload=\"%d\" download=\"%d\">%s</ConnectionType>\n", h.upload, h.download,
                 ConnectionText(h.connectionType));
  if (h.motd) text += Element("MOTD", EscapeXml(*h.motd));
  text += Format("<RaceLaps>%d</RaceLaps>\n", h.raceLaps);
  text += Format("<RaceTime>%d</RaceTime>\n", h.raceTime);
  text += Format("<MechFailRate>%d</MechFailRate>\n", h.failureRate);
  text += Format("<DamageMult>%d</DamageMult>\n", h.damage);
  text += Format("<FuelMult>%d</FuelMult>\n", h.fuel);
  text += Format("<TireMult>%d</TireMult>\n", h.tireWear);
  text += Element("VehiclesAllowed", EscapeXml(h.allowedVehicles));
  text += Format("<ParcFerme>%d</ParcFerme>\n", h.parcFerme);
  text += Format("<FixedSetups>%d</FixedSetups>\n", h.fixedSetups);
  text += Format("<FreeSettings>%d</FreeSettings>\n", h.freeSettings);
  text += Format("<FixedUpgrades>%d</FixedUpgrades>\n", h.fixedUpgrades);
  Line(text);
  return true;
}

void ResultsFile::BeginSession(const char* keyName, const std::tm& local, std::int64_t dateTime, std::int32_t laps,
                               double lengthSeconds) {
  if (!stream_.IsOpen()) return;
  std::string text = std::string("<") + keyName + ">\n";
  text += DateLines(local, dateTime);
  text += Format("<Laps>%d</Laps>\n", laps);
  text += Format("<Minutes>%d</Minutes>\n", MinutesOf(lengthSeconds));
  text += "<Stream>\n";
  Line(text);
  // From here until EndSession, logged events go into the document.
  sectionOpen_ = true;
}

// Builds the event line and returns it whether or not a section is open, so the caller gets the
// text even when nothing is recorded. Null text counts as empty.
std::string ResultsFile::LogEvent(const char* name, const char* text, double sessionTime) {
  const std::string open = Format("<%s et=\"%.1f\">", name, sessionTime);
  const std::string close = std::string("</") + name + ">\n";
  std::string line = open;
  // The sizes are unsigned, so the comparison comes before the subtraction: tags longer than the
  // limit give a room of 0 instead of wrapping to a huge value. The tags themselves are kept whole
  // even then.
  const std::size_t room = kMaxEventLine > open.size() + close.size() ? kMaxEventLine - open.size() - close.size() : 0;
  // Whole characters only, so that a cut never splits an entity.
  const std::string_view raw = text != nullptr ? text : "";
  std::size_t used = 0;
  for (const char c : raw) {
    // Escaping can lengthen a character, so the escaped size is what counts against the room. The
    // first piece that does not fit ends the text, even if a later, shorter one would.
    const std::string piece = EscapeXml(std::string_view(&c, 1));
    if (used + piece.size() > room) break;
    line += piece;
    used += piece.size();
  }
  line += close;
  if (sectionOpen_) Line(line);
  return line;
}

void ResultsFile::EndSession(std::vector<ResultsEntry> entries, const char* keyName, bool race,
                             std::int32_t mostLaps, const Filing& filing) {
  // Needs an open section, so a second call for the same session writes nothing.
  if (!stream_.IsOpen() || !sectionOpen_) return;
  Line("</Stream>\n" + Format("<MostLapsCompleted>%d</MostLapsCompleted>\n", mostLaps));
  // Sorting comes before both uses of the list: the template numbers its grid lines and the blocks
  // take their lap rank from this order.
  SortResultsOrder(entries);
  // The template goes into this folder, so the folder is prepared first.
  MakePathFolders(filing.folder);
  WriteBatchTemplate(filing.folder + "BatchTemplate" + filing.batchCode + ".ini", entries);
  std::int32_t rank = 1;
  for (const ResultsEntry& entry : entries) Line(DriverBlock(entry, rank++, race));
  Line(std::string("</") + keyName + ">\n");
  sectionOpen_ = false;
}

// Copies in blocks of up to 512 bytes, so 1300 bytes go as 512, 512 and 276. A write that takes
// fewer bytes than were read ends the copy as failed, and the target's own close must succeed too.
bool ResultsFile::CopyTo(const std::string& path) {
  FileStream source;
  if (!source.OpenRead(kMemoryName, 0)) return false;
  FileStream target;
  if (!target.OpenWritePlainReplacing(path, false)) return false;
  char block[512];
  for (int got = source.Read(block, sizeof block); got > 0; got = source.Read(block, sizeof block))
    if (target.Write(block, got) != got) return false;
  source.Close();
  return target.Close();
}

// Returns true only when a results file was copied to disk. A session time of 5 seconds or less
// files nothing and leaves failure_ empty, so false with an empty failure_ means there was nothing
// to file, not that writing failed.
bool ResultsFile::Close(const Filing& filing, const std::function<std::int32_t()>& drawNumber) {
  bool written = false;
  failure_.clear();
  if (stream_.IsOpen()) {
    Line("</RaceResults>\n</sKarlinXML>\n");
    // The memory file is closed before CopyTo opens it again by name for reading.
    const bool closed = stream_.Close();
    sectionOpen_ = false;
    if (!closed) {
      failure_ = "could not write results.xml";
      TRACE(1, "%s", failure_.c_str());
    } else if (filing.sessionTime > 5.0) {
      MakePathFolders(filing.folder);
      std::string name;
      // Draws a number from the caller and tries the resulting name, up to 100 times. The loop
      // leaves at the first name not found on disk, and clears a taken one.
      for (int draw = 0; draw < kNumberDraws; ++draw) {
        name = ResultsFileName(filing.localTime, drawNumber() % 100, filing.suffix);
        if (!platform::FileExists(EscapeFileName(filing.folder + name))) break;
        name.clear();
      }
      // An empty name can only mean that each draw met an existing file, because a free name
      // leaves the loop uncleared.
      if (name.empty()) {
        failure_ = "every file name for this second is taken in \"" + filing.folder + "\"";
        TRACE(1, "Results not written: %s", failure_.c_str());
      } else if (!CopyTo(filing.folder + name)) {
        failure_ = "could not write \"" + filing.folder + name + "\": " + platform::LastSaveError();
        TRACE(1, "Results not written: %s", failure_.c_str());
      } else {
        // Set only after a complete copy, so a failed attempt keeps the path of the last file that
        // was written.
        lastResultsFile_ = filing.folder + name;
        written = true;
        // Runs after the copy, so older files are not pruned for a result that failed to arrive;
        // the new name is passed along.
        PruneResultsFiles(filing.folder, filing.suffix, filing.keep, name);
      }
    }
  }
  // Reached on each path, whether filed, too short, failed or never begun, so the next document
  // does not start beside a leftover one.
  memoryFileStore.Delete(kMemoryName);
  return written;
}

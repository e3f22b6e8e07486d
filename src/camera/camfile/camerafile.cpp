/*
 * Turns the text of a camera file into owned camera objects, and one camera back into text.
 * ReadCameraBlocks scans for opening lines and, for a block it keeps, creates a camera whose own
 * Read takes the following lines from the same reader. The reader's position is thus shared state:
 * when Read returns, the scan resumes just after that block. The name decides which slot or list
 * the camera goes to.
 */
#include "camera/camfile/camerafile.h"

#include <cstring>
#include <string>

#include "camera/camfile/camerafilereader.h"
#include "camera/camfile/camerafilewriter.h"
#include "foundation/text/configline.h"
#include "foundation/text/textutil.h"

namespace {

// The name of an opening line: its value up to a comma, quotes dropped.
std::string BlockName(const char* value) {
  // A value of "TURN1",2 gives TURN1: the quotes are skipped and the comma ends the name.
  std::string name;
  for (const char* p = value; *p != '\0' && *p != ','; ++p) {
    if (*p != '"') name.push_back(*p);
  }
  return name;
}

// The opening keyword of a line ("LOCALCAM=...") and where its value starts.
const char* OpenedName(const ConfigLine& line, const char* keyword) {
  const std::size_t length = std::strlen(keyword);
  // The "=" must follow the keyword directly, so a longer key that merely starts with it does not
  // match.
  if (std::strncmp(line.line, keyword, length) != 0 || line.line[length] != '=') return nullptr;
  return line.line + length + 1;
}

// The returned pointer points into contents, so it is good only while contents stays where it is.
std::unique_ptr<LocalCam>* NamedOnboardSlot(CameraFileContents& contents, const std::string& name) {
  if (StrIEqual(name.c_str(), "NOSECAM")) return &contents.nose;
  if (StrIEqual(name.c_str(), "COCKPIT")) return &contents.cockpit;
  if (StrIEqual(name.c_str(), "TVCOCKPIT")) return &contents.tvCockpit;
  if (StrIEqual(name.c_str(), "SWINGMAN")) return &contents.swingman;
  return nullptr;
}

// Reads one block into a fresh camera of the kind, kept when there is room.
template <class Camera>
void ReadInto(CameraFileReader& reader, const std::string& name, std::vector<std::unique_ptr<Camera>>& list,
              std::size_t limit) {
  // When the list is full the block is left unread, and its lines pass through the scan in
  // ReadCameraBlocks, which ignores lines that open no block.
  if (list.size() >= limit) return;
  auto camera = std::make_unique<Camera>();
  camera->Read(reader, name.c_str());
  list.push_back(std::move(camera));
}

}  // namespace

CameraFileContents ReadCameraBlocks(CameraFileReader& reader) {
  CameraFileContents contents;
  ConfigLine line;
  while (reader.NextLine(line)) {
    if (const char* value = OpenedName(line, "LOCALCAM")) {
      const std::string name = BlockName(value);
      // A later block of the same name replaces the earlier camera. The result of Read is not
      // used, so a block cut short by the end of the text is kept as well.
      if (std::unique_ptr<LocalCam>* named = NamedOnboardSlot(contents, name)) {
        auto camera = std::make_unique<LocalCam>();
        camera->Read(reader, name.c_str());
        *named = std::move(camera);
      } else {
        ReadInto(reader, name, contents.extras, CameraFileContents::kMaxExtraCameras);
      }
    } else if (const char* tracking = OpenedName(line, "TRACKINGCAM")) {
      ReadInto(reader, BlockName(tracking), contents.tracking, CameraFileContents::kMaxTracksideCameras);
    } else if (const char* fixed = OpenedName(line, "STATICCAM")) {
      ReadInto(reader, BlockName(fixed), contents.statics, CameraFileContents::kMaxTracksideCameras);
    }
  }
  return contents;
}

std::optional<CameraFileContents> ReadCameraFile(std::string_view path) {
  std::optional<CameraFileReader> reader = CameraFileReader::Open(path);
  if (!reader) return std::nullopt;
  return ReadCameraBlocks(*reader);
}

std::string CameraBlockText(const CameraDef& camera, int indent) {
  CameraFileWriter writer;
  camera.Write(writer, indent);
  // A member of a local is not moved on return by itself; without std::move the text would be
  // copied.
  return std::move(writer.text);
}

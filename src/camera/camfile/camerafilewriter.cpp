/*
 * Builds camera text in memory and saves it in one atomic write, with any old text read back
 * through CameraFileReader first.
 */
#include "camera/camfile/camerafilewriter.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <span>

#include "camera/camfile/camerafilereader.h"
#include "foundation/text/textutil.h"
#include "platform/atomicfile.h"

void CameraFileWriter::Line(int indent, const char* format, ...) {
  // A negative indent counts as 0; cast unchecked, it would become a huge length.
  text.append(static_cast<std::size_t>(indent > 0 ? indent : 0), ' ');
  std::va_list args;
  va_start(args, format);
  AppendFormattedV(text, format, args);
  va_end(args);
}

bool SaveCameraText(std::string_view path, std::string_view text, bool overwrite) {
  // Empty text is refused, so an overwrite cannot blank an existing file.
  if (text.empty()) return false;
  std::string whole;
  if (!overwrite) {
    if (std::optional<CameraFileReader> old = CameraFileReader::Open(path)) whole = old->Text();
  }
  whole.append(text);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(whole.data());
  return platform::WriteFileAtomically(path, std::span<const std::uint8_t>(bytes, whole.size()));
}

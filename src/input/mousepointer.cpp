/*
 * Accumulates mouse events into position, motion totals, buttons and wheel, and manages the cursor
 * pictures. SetArea fixes the rectangle and scales that OnMouseEvent then uses to limit and
 * normalise the position. Capture and the sign of displayCount together decide whether a move
 * recentres the pointer, wraps it at the edges or just clamps it. Cursors fill slots in order, and
 * only a loaded slot can be selected.
 */
#include "input/mousepointer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/osman.h"
#include "foundation/base/trace.h"
#include "foundation/files/filenames.h"
#include "platform/cursorfile.h"
#include "platform/paths.h"

namespace {

// Cursor files are read whole; anything larger is not a cursor.
constexpr std::streamsize kMaxCursorFileBytes = 1 << 20;

std::optional<platform::CursorImage> ReadCursorImageFile(const std::string& path) {
  std::ifstream file(platform::ResolvePath(path), std::ios::binary);
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  char chunk[4096];
  // The last, partial chunk makes read fail but still leaves a count, so gcount keeps its bytes.
  // The limit is checked per chunk, which bounds the buffer to 4096 bytes past it.
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + file.gcount());
    if (static_cast<std::streamsize>(bytes.size()) > kMaxCursorFileBytes) {
      TRACE(1, "Cursor file %s is too large", path.c_str());
      return std::nullopt;
    }
  }
  std::string error;
  std::optional<platform::CursorImage> image = platform::ReadCursorFile(bytes, error);
  if (!image) TRACE(1, "Cursor file %s not used: %s", path.c_str(), error.c_str());
  return image;
}

}  // namespace

void MousePointer::OnMouseEvent(std::int32_t px, std::int32_t py, std::int32_t kind, std::int32_t eventValue) {
  switch (kind) {
    case 0:
      leftButton = eventValue;
      return;
    case 1:
      middleButton = eventValue;
      return;
    case 2:
      rightButton = eventValue;
      return;
    case 3:
      wheel += eventValue;
      return;
    default:
      break;
  }
  // Recentring and wrapping store the new place in x and y before moving the system cursor, so an
  // event that reports that same place adds no motion.
  if (px == x && py == y) return;
  // Totals are taken before any wrap or clamp, so they hold the full reported move.
  motionX += px - x;
  motionY += py - y;
  x = px;
  y = py;
  if (captured && displayCount < 0) {
    // Every move is relative: back to the middle of the area.
    x = (left + right + 1) / 2;
    y = (top + bottom + 1) / 2;
    PlaceSystemCursor();
  } else if (captured) {
    // With an area of 0 to 799, x = 0 goes to 797 and x = 798 goes to 1. Both targets lie inside
    // the limits, so the pointer does not bounce straight back.
    if (x <= left) x = right - 2;
    if (x >= right - 1) x = left + 1;
    if (y <= top) y = bottom - 2;
    if (y >= bottom - 1) y = top + 1;
    // The inner max keeps the upper bound from falling below the lower one in an empty area, which
    // std::clamp does not allow.
    x = std::clamp(x, left, std::max(left, right - 1));
    y = std::clamp(y, top, std::max(top, bottom - 1));
    PlaceSystemCursor();
  } else {
    x = std::clamp(x, left, std::max(left, right - 1));
    y = std::clamp(y, top, std::max(top, bottom - 1));
  }
  normX = static_cast<float>(x) * scaleX;
  normY = static_cast<float>(y) * scaleY;
}

void MousePointer::PlaceSystemCursor() const {
  const platform::ScreenRect window = osMan.Windows().ClientRect();
  // Takes the position relative to the area and adds the client corner: x 400 with left 0 and a
  // window at 100 warps to 500.
  platform::WarpSystemCursor(x + window.left - left, y + window.top - top);
}

void MousePointer::SetArea(std::int32_t areaLeft, std::int32_t areaTop, std::int32_t areaRight,
                           std::int32_t areaBottom) {
  left = areaLeft;
  top = areaTop;
  right = areaRight;
  bottom = areaBottom;
  x = (left + right) / 2;
  y = (top + bottom) / 2;
  // Two divided by the width, so with left at 0 normX runs from 0 towards 2, with 1 in the middle.
  // An empty area gets scale 0 instead of a division by zero. normX and normY keep their old
  // values until the next motion.
  scaleX = right != left ? 1.0f / (static_cast<float>(right - left) * 0.5f) : 0.0f;
  scaleY = bottom != top ? 1.0f / (static_cast<float>(bottom - top) * 0.5f) : 0.0f;
}

void MousePointer::SetCaptured(bool on) {
  captured = on;
  if (!on) {
    osMan.Windows().ConfineCursor(false);
    return;
  }
  if (displayCount < 0) {
    // Centred up front so that the first captured move is measured from the middle.
    x = (left + right + 1) / 2;
    y = (top + bottom + 1) / 2;
    PlaceSystemCursor();
  }
  osMan.Windows().ConfineCursor(true);
}

void MousePointer::LoadCursors(std::int32_t screenWidth, std::int32_t screenHeight, const std::string& optionsFolder) {
  SetArea(0, 0, screenWidth - 1, screenHeight - 1);
  for (int k = 0; k < kCursorFiles; ++k) {
    const std::string file = "cursor" + std::to_string(k) + ".cur";
    // Slots are taken in order of success, so picture k lands in slot k only from an empty list
    // with no earlier failure.
    if (!AddCursor(file, false, optionsFolder)) AddCursor(std::to_string(kFirstBuiltInCursor + k), true, optionsFolder);
  }
  SelectCursor(0);
}

bool MousePointer::AddCursor(const std::string& nameOrId, bool fromResource, const std::string& optionsFolder) {
  if (cursorCount >= kMaxCursors) return false;
  std::optional<platform::CursorImage> image;
  if (fromResource) {
    // Text that is not a number reads as 0 and fails the range check; "1507" gives picture 2.
    const int picture = std::atoi(nameOrId.c_str()) - kFirstBuiltInCursor;
    if (picture < 0 || picture >= kCursorFiles) return false;
    image = platform::BuiltInCursorImage(picture);
  } else {
    if (optionsFolder.empty()) return false;
    const std::optional<std::string> path = JoinFileNameInside(optionsFolder, nameOrId);
    if (!path) return false;
    image = ReadCursorImageFile(*path);
  }
  if (!image) return false;
  // The slot is claimed only after an image exists, so failures leave no gaps.
  const auto slot = static_cast<std::size_t>(cursorCount++);
  cursors[slot] = platform::SystemCursor::FromImage(*image);
  cursorLoaded[slot] = true;
  return true;
}

void MousePointer::DestroyCursors() {
  for (auto& cursor : cursors) cursor.reset();
  cursorLoaded.fill(false);
  cursorCount = 0;
}

bool MousePointer::SelectCursor(int index) {
  if (index < 0 || index >= cursorCount || !cursorLoaded[static_cast<std::size_t>(index)]) return false;
  currentCursor = index;
  if (cursors[static_cast<std::size_t>(index)] != nullptr) cursors[static_cast<std::size_t>(index)]->Select();
  return true;
}

void MousePointer::ShowCursor() {
  // Calls do not nest: after three shows, one hide sets -1, and the next show gives 1.
  if (displayCount < 0) displayCount = 0;
  ++displayCount;
  platform::SetSystemCursorVisible(true);
}

void MousePointer::HideCursor() {
  if (displayCount >= 0) displayCount = -1;
  platform::SetSystemCursorVisible(false);
}

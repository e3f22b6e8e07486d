/*
 * Reads and writes files through a stdio stream, a zlib stream or a memory file, with at most one
 * of them open at a time. Opening escapes the name, closes whatever was open and picks the back
 * end; the reading, writing and seeking calls then go to whichever handle is set. A written file
 * may start with a fixed-size header, which reading detects and skips, leaving dataStart at the
 * first byte of data. A failure during use is remembered in failed_ until the next successful
 * open. A replacing write fills a temporary file, and only Close after a faultless run puts it in
 * place; any other ending discards it.
 */
#include "foundation/files/filestream.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>

#include "foundation/files/filenames.h"
#include "foundation/files/memoryfile.h"
#include "foundation/files/memoryfilestore.h"
#include "foundation/base/trace.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"

namespace {

// The engine header line, byte by byte.
constexpr std::string_view kHeaderMagic = FileStream::kHeaderMagic;
constexpr std::string_view kHeaderFixedText = " Velora data";  // skipped by readers
constexpr std::string_view kHeaderOpen = "]] [[";
constexpr std::string_view kHeaderClose = "]]\n";
constexpr std::size_t kVersionLength = 5;
// Added to each stored integer unless the version is the unbiased one, so that 0 is stored as four
// blanks.
constexpr std::uint32_t kIntegerBias = 0x20202020u;
constexpr std::size_t kHeaderIntegers = 3;
// Mode letter, version, flag, fixed text and "]] [[": what follows the magic
// up to the integers.
constexpr std::size_t kHeaderSkipped = 1 + kVersionLength + 1 + kHeaderFixedText.size() + kHeaderOpen.size();
// The skipped part is 1 + 5 + 1 + 12 + 5 = 24 bytes, followed by 12 bytes of integers and 3 of
// closing text. Changing any piece breaks this check, because files already written depend on the
// layout.
static_assert(kHeaderMagic.size() + kHeaderSkipped + 4 * kHeaderIntegers + kHeaderClose.size() ==
              FileStream::kHeaderSize);
static_assert(kHeaderFixedText.size() == 12);

constexpr std::string_view kReplacingSuffix = ".tmp";

// Needs the raw name: escaping rewrites characters such as '?' and '|', so a prefix holding them
// would no longer be recognised.
bool IsMemoryName(std::string_view raw) { return raw.starts_with(FileStream::kMemoryPrefix); }

// The escaped name, or nothing when it is empty or too long to open.
std::optional<std::string> EscapedName(std::string_view raw) {
  // The length limit applies to the escaped form, which can be longer than the raw name: each
  // unsafe character grows from one to four.
  std::string escaped = EscapeFileName(raw);
  if (escaped.empty() || escaped.size() >= static_cast<std::size_t>(FileStream::kMaxNameLength)) {
    TRACE(1, "File name refused (empty or too long): %.64s", escaped.c_str());
    return std::nullopt;
  }
  return escaped;
}

// Open modes. Text and binary files are the same on this platform, so they
// share one mode; "e" keeps the descriptor out of processes the program starts.
constexpr const char* kWriteMode = "wb+e";
constexpr const char* kAppendMode = "ab+e";
constexpr const char* kGzipReadMode = "rbe";

// gzopen's write mode for back ends 1-4: compression levels 1, 4, 7 and 9.
const char* GzipWriteMode(int backEnd) {
  // The index is only valid for back ends 1 to 4. OpenForWriting checks the range and handles the
  // standard back end separately before it gets here.
  static constexpr const char* kModes[] = {"wb1e", "wb4e", "wb7e", "wb9e"};
  return kModes[backEnd - FileStream::kBackEndGzipLevel1];
}

// Positions are passed around as int, so an offset above 2147483647 is reported as -1, just like
// an error from the library.
int ToInt(long long value) {
  if (value < 0 || value > std::numeric_limits<int>::max()) return -1;
  return static_cast<int>(value);
}

bool UsesBias(const std::string& version) { return version != FileStream::kUnbiasedVersion; }

// Writes the low byte first whatever the machine's byte order. The sum is unsigned, so it may
// wrap: 3 becomes 0x20202023, stored as 23 20 20 20, and -1 becomes 0x2020201f, which GetInteger
// turns back into -1.
void PutInteger(char* at, std::int32_t value, bool biased) {
  std::uint32_t stored = static_cast<std::uint32_t>(value) + (biased ? kIntegerBias : 0u);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((stored >> (8 * i)) & 0xffu);
}

std::int32_t GetInteger(const char* at, bool biased) {
  std::uint32_t stored = 0;
  // The step through unsigned char keeps a byte of 0x80 or more from being sign-extended over the
  // higher bytes.
  for (int i = 0; i < 4; ++i) stored |= static_cast<std::uint32_t>(static_cast<unsigned char>(at[i])) << (8 * i);
  return static_cast<std::int32_t>(stored - (biased ? kIntegerBias : 0u));
}

}  // namespace

// Destroying a stream never commits: a replacing write that was not ended with Close loses its
// temporary file, and the target stays as it was.
FileStream::~FileStream() { CloseFile(false); }

void FileStream::Reset() {
  // Comes first because closing still uses the name for its message and failed_ for its result.
  CloseFile(false);
  name.clear();
  backEnd = 0;
  reading = false;
  headerKind = 0;
  headerKey = 0;
  headerFlag = false;
  dataStart = 0;
  hasHeader = false;
  version = kDefaultVersion;
  failed_ = false;
}

bool FileStream::IsOpen() const { return file_ != nullptr || gzipFile_ != nullptr || memoryFile_ != nullptr; }

bool FileStream::OpenWrite(std::string_view name, int backEnd, int textMode, bool makeWritable,
                           bool recordBackEnd) {
  return OpenForWriting(name, backEnd, textMode, makeWritable, recordBackEnd, WriteKind::kCreate, true);
}

// No header is written, so dataStart stays 0 and positions count from the start of the file.
bool FileStream::OpenAppend(std::string_view name, int backEnd, int textMode, bool makeWritable) {
  return OpenForWriting(name, backEnd, textMode, makeWritable, false, WriteKind::kAppend, false);
}

// The existing file keeps its content until Close succeeds. For a memory name this is the same as
// OpenWrite.
bool FileStream::OpenWriteReplacing(std::string_view name, int backEnd, int textMode, bool makeWritable,
                                    bool recordBackEnd) {
  return OpenForWriting(name, backEnd, textMode, makeWritable, recordBackEnd, WriteKind::kReplace, true);
}

bool FileStream::OpenWritePlainReplacing(std::string_view name, bool makeWritable) {
  return OpenForWriting(name, kBackEndStandard, 1, makeWritable, false, WriteKind::kReplace, false);
}

// Common path of all the write openings. The order matters: name, back end and write permission
// are checked first, then the old file is closed, the new one opened, the state set, and the
// header written last.
bool FileStream::OpenForWriting(std::string_view rawName, int chosenBackEnd, int chosenTextMode,
                                bool makeWritable, bool recordBackEnd, WriteKind kind, bool withHeader) {
  dataStart = 0;
  const std::optional<std::string> escaped = EscapedName(rawName);
  if (!escaped) return false;
  const bool memory = IsMemoryName(rawName);
  if (memory) {
    chosenBackEnd = kBackEndMemory;
    // Memory files have no temporary file to swap in, so replaceTarget_ stays empty for them and
    // CloseFile has nothing to rename.
    if (kind == WriteKind::kReplace) kind = WriteKind::kCreate;
  } else {
    // Appending overrides the caller's back end, so this must come before the range check.
    if (kind == WriteKind::kAppend) chosenBackEnd = kBackEndStandard;
    if (chosenBackEnd < kBackEndStandard || chosenBackEnd > kBackEndGzipLevel9) return false;
    // A read-only file is only written when the caller asks to make it writable.
    if (makeWritable ? !platform::MakeFileWritable(*escaped) : !platform::FileIsWritable(*escaped)) {
      TRACE(2, "Cannot write %s: %s", escaped->c_str(), platform::LastSaveError().c_str());
      return false;
    }
  }

  // The refusals above return before this point, so they leave a previously opened file open.
  CloseFile(false);
  backEnd = chosenBackEnd;
  // Must precede WriteHeader, which stores this value. Without recordBackEnd the header gets
  // whatever headerBackEnd already held.
  if (recordBackEnd) headerBackEnd = chosenBackEnd;
  textMode = chosenTextMode;

  // "cars.dat" is written as "cars.dat.tmp". CloseFile rebuilds the temporary name from
  // replaceTarget_ with the same suffix, so the two places must agree.
  const std::string target = kind == WriteKind::kReplace ? *escaped + std::string(kReplacingSuffix) : *escaped;
  if (memory) {
    memoryFile_ = memoryFileStore.OpenForWrite(*escaped, kind == WriteKind::kAppend);
  } else if (kind == WriteKind::kReplace) {
    OpenTemporary(target);
  } else {
    const std::string path = platform::ResolvePath(target);
    if (backEnd == kBackEndStandard) {
      file_ = std::fopen(path.c_str(), kind == WriteKind::kAppend ? kAppendMode : kWriteMode);
    } else {
      gzipFile_ = gzopen(path.c_str(), GzipWriteMode(backEnd));
    }
  }
  if (!IsOpen()) {
    TRACE(2, "Cannot open %s for writing", escaped->c_str());
    return false;
  }

  // Cleared before the header is written, because Write only records a failure when the stream is
  // not reading.
  reading = false;
  failed_ = false;
  name = *escaped;
  // Set only once the temporary file is open, and before the header, so that a failed header makes
  // CloseFile remove the temporary file.
  if (kind == WriteKind::kReplace) replaceTarget_ = *escaped;
  if (withHeader && !WriteHeader()) {
    CloseFile(false);
    return false;
  }
  return true;
}

void FileStream::OpenTemporary(const std::string& temporary) {
  if (backEnd == kBackEndStandard) {
    file_ = platform::CreateTemporaryStream(temporary);
  } else {
    const int descriptor = platform::CreateTemporaryFile(temporary);
    if (descriptor < 0) return;
    // On success zlib owns the descriptor and gzclose closes it. On failure it still belongs to
    // this function, which must close it and remove the empty file.
    gzipFile_ = gzdopen(descriptor, GzipWriteMode(backEnd));
    if (gzipFile_ == nullptr) {
      platform::CloseTemporaryFile(descriptor);
      platform::RemoveFile(temporary);
    }
  }
  if (!IsOpen())
    TRACE(1, "Cannot create the temporary file %s: %s", temporary.c_str(), platform::LastSaveError().c_str());
}

bool FileStream::WriteHeader() {
  std::array<char, kHeaderSize> header{};
  char* at = header.data();
  auto put = [&at](std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    at += text.size();
  };
  put(kHeaderMagic);
  put(textMode == 1 ? "a" : "b");
  // The version field is always five characters: a longer version is cut and a shorter one padded,
  // so "1.2" becomes "1.2" and two blanks.
  std::string fixedVersion = version.substr(0, kVersionLength);
  fixedVersion.resize(kVersionLength, ' ');
  put(fixedVersion);
  put(headerFlag ? "b" : "f");
  put(kHeaderFixedText);
  put(kHeaderOpen);
  // ReadHeader takes the three integers back in this same order.
  for (std::int32_t value : {headerKind, headerKey, headerBackEnd}) {
    PutInteger(at, value, UsesBias(version));
    at += 4;
  }
  put(kHeaderClose);
  // The header never passes through a derived stream's transformation.
  if (FileStream::Write(header.data(), kHeaderSize) != kHeaderSize) return false;
  // Taken from the stream itself, so a back end that cannot tell its position makes the opening
  // fail.
  dataStart = Tell();
  return dataStart >= 0;
}

bool FileStream::OpenRead(std::string_view rawName, int chosenTextMode) {
  dataStart = 0;
  const bool memory = IsMemoryName(rawName);
  const std::optional<std::string> escaped = EscapedName(rawName);
  if (!escaped) return false;
  CloseFile(false);
  // Every disk file is read through zlib, which passes data that is not in gzip format through
  // unchanged. Plain and compressed files therefore need no separate handling.
  backEnd = memory ? kBackEndMemory : kBackEndGzipLevel1;

  if (memory) {
    memoryFile_ = memoryFileStore.OpenForRead(*escaped);
  } else {
    const std::string path = platform::ResolvePath(*escaped);
    std::error_code ignored;
    // Opening a folder for reading can succeed on some systems, so folders are ruled out first.
    // The error_code form does not throw; if the check itself fails, gzopen decides.
    if (!std::filesystem::is_directory(path, ignored)) gzipFile_ = gzopen(path.c_str(), kGzipReadMode);
  }
  textMode = chosenTextMode;
  reading = true;
  if (!IsOpen()) return false;

  failed_ = false;
  name = *escaped;
  // A file without a header still opens successfully; hasHeader tells the difference.
  ReadHeader();
  return true;
}

void FileStream::ReadHeader() {
  hasHeader = false;
  // The header is read through this class's own operations, never through a
  // derived stream's transformation.
  char magic[kHeaderMagic.size() + 1] = {};
  char fields[kHeaderSkipped + 4 * kHeaderIntegers];
  char lineEnd[5];
  // ReadLine stores at most one character less than the buffer size, so exactly the length of the
  // magic is read, unless a line end or the end of the file comes sooner and the comparison fails.
  if (FileStream::ReadLine(magic, sizeof magic) == nullptr ||
      std::memcmp(magic, kHeaderMagic.data(), sizeof magic) != 0 ||
      FileStream::Read(fields, sizeof fields) != static_cast<int>(sizeof fields)) {
    // No header, or one cut short: the data starts at the first byte.
    dataStart = 0;
    FileStream::Seek(0);
    return;
  }
  // The buffer takes up to four characters, so a line end of "\r\n" after "]]" is consumed as well
  // as a plain "\n".
  FileStream::ReadLine(lineEnd, sizeof lineEnd);  // "]]" and the line end

  const char* at = fields;
  // The header's mode replaces the one the caller passed to OpenRead.
  textMode = *at++ == 'a' ? 1 : 0;
  version.assign(at, kVersionLength);
  version.resize(std::strlen(version.c_str()));  // a version is text: it ends at a zero
  at += kVersionLength;
  headerFlag = *at == 'b';
  // Jumps over the fixed text and "]] [[" without comparing them; only the magic decides whether
  // there is a header.
  at = fields + kHeaderSkipped;
  const bool biased = UsesBias(version);
  headerKind = GetInteger(at, biased);
  headerKey = GetInteger(at + 4, biased);
  headerBackEnd = GetInteger(at + 8, biased);
  dataStart = std::max(Tell(), 0);
  hasHeader = true;
}

// Closes whichever handle is open and settles a pending replacement. The result is false when
// nothing was open, when an earlier operation failed, when closing failed, or when a replacement
// was not put in place.
bool FileStream::CloseFile(bool commit) {
  if (!IsOpen()) return false;
  bool ok = !failed_;
  if (file_ != nullptr) {
    // fclose writes out what is still buffered, so a full disk may only show here. The result must
    // be known before the target is replaced.
    if (std::fclose(file_) != 0) {
      platform::NoteSaveError(errno);
      ok = false;
    }
    file_ = nullptr;
  }
  if (gzipFile_ != nullptr) {
    // gzclose stands first in the condition so that it runs even when ok is already false;
    // otherwise the handle would leak.
    ok = gzclose(gzipFile_) == Z_OK && ok;
    gzipFile_ = nullptr;
  }
  if (memoryFile_ != nullptr) {
    // The stream does not own the memory file: it only marks it as no longer open and drops its
    // pointer.
    memoryFile_->open = false;
    memoryFile_ = nullptr;
  }
  if (!ok) TRACE(1, "Closing %s failed", name.c_str());

  if (!replaceTarget_.empty()) {
    const std::string target = std::move(replaceTarget_);
    // A moved-from string has no guaranteed content. Clearing it ensures that a later close does
    // not settle the same replacement again.
    replaceTarget_.clear();
    const std::string temporary = target + std::string(kReplacingSuffix);
    if (commit && ok) {
      ok = platform::ReplaceFileAtomically(temporary, target);
      if (!ok) TRACE(1, "Cannot put %s in place: %s", target.c_str(), platform::LastSaveError().c_str());
    } else {
      platform::RemoveFile(temporary);
      ok = false;
    }
  }
  return ok;
}

bool FileStream::Close() { return CloseFile(true); }

// Only the first failure is noted, so later errors do not hide the cause. errno is read here, so
// call this right after the failing operation, before anything that may change it.
void FileStream::MarkFailed(const char* what) {
  if (!failed_) {
    platform::NoteSaveError(errno);
    TRACE(1, "%s failed on %s: %s", what, name.c_str(), platform::LastSaveError().c_str());
  }
  failed_ = true;
}

// Must run while the handle is open. zlib keeps its own error state and message, so this sets
// failed_ itself instead of going through MarkFailed.
void FileStream::CheckGzipError() {
  int error = Z_OK;
  const char* message = gzerror(gzipFile_, &error);
  // Z_BUF_ERROR: the compressed data ended early (a truncated file).
  if (error != Z_OK) {
    if (!failed_) TRACE(1, "Damaged compressed file %s: %s", name.c_str(), message);
    failed_ = true;
  }
}

int FileStream::Write(const void* bytes, int count) {
  if (bytes == nullptr || count <= 0) return 0;
  int written = 0;
  if (file_ != nullptr) {
    written = static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(count), file_));
  } else if (gzipFile_ != nullptr) {
    written = std::max(gzwrite(gzipFile_, bytes, static_cast<unsigned>(count)), 0);
  } else if (memoryFile_ != nullptr) {
    written = memoryFile_->Write(bytes, count);
  } else {
    return 0;
  }
  // A short write spoils the whole stream: if 60 of 100 bytes are written, 60 is returned, but
  // Close later reports failure and a pending replacement is discarded.
  if (written < count && !reading) MarkFailed("Writing");
  return written;
}

int FileStream::Read(void* buffer, int count) {
  if (buffer == nullptr || count <= 0) return 0;
  if (file_ != nullptr) {
    const std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(count), file_);
    // Fewer bytes than asked for is normal at the end of the file; only a stream error counts as a
    // failure.
    if (got < static_cast<std::size_t>(count) && std::ferror(file_)) MarkFailed("Reading");
    return static_cast<int>(got);
  }
  if (gzipFile_ != nullptr) {
    const int got = gzread(gzipFile_, buffer, static_cast<unsigned>(count));
    CheckGzipError();
    // gzread answers -1 on an error. Callers see 0 bytes, and CheckGzipError has already set
    // failed_.
    return std::max(got, 0);
  }
  if (memoryFile_ != nullptr) return memoryFile_->Read(buffer, count);
  return 0;
}

bool FileStream::Printf(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const bool written = VPrintf(format, args);
  va_end(args);
  return written;
}

bool FileStream::VPrintf(const char* format, std::va_list args) {
  if (format == nullptr || !IsOpen()) return false;
  std::va_list measure;
  // The text is formatted twice, first to measure it and then to fill it. Each pass consumes its
  // argument list, so measuring needs a copy.
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  // An empty result counts as false here, whereas WriteText accepts an empty text.
  if (length <= 0) return false;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  return Write(text.data(), length) == length;
}

char* FileStream::ReadLine(char* buffer, int size) {
  // Two bytes are the least that hold one character and the terminator. A line longer than the
  // buffer is delivered in pieces over several calls.
  if (buffer == nullptr || size < 2) return nullptr;
  if (file_ != nullptr) {
    char* line = std::fgets(buffer, size, file_);
    if (line == nullptr && std::ferror(file_)) MarkFailed("Reading");
    return line;
  }
  if (gzipFile_ != nullptr) {
    char* line = gzgets(gzipFile_, buffer, size);
    CheckGzipError();
    return line;
  }
  if (memoryFile_ != nullptr) return memoryFile_->ReadLine(buffer, size);
  return nullptr;
}

bool FileStream::WriteText(const char* text) {
  if (text == nullptr || !IsOpen()) return false;
  const std::size_t length = std::strlen(text);
  // Write takes its count as an int, so a longer text is refused whole instead of being cut.
  if (length > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  const int count = static_cast<int>(length);
  return count == 0 || Write(text, count) == count;
}

bool FileStream::SeekDataStart() {
  if (file_ != nullptr) return std::fseek(file_, dataStart, SEEK_SET) == 0;
  if (gzipFile_ != nullptr) {
    // While writing, zlib can only seek forwards, so going back to the data start of a compressed
    // file being written fails.
    const bool landed = gzseek(gzipFile_, dataStart, SEEK_SET) == dataStart;
    CheckGzipError();
    return landed;
  }
  if (memoryFile_ != nullptr) {
    // A memory position is kept within the content, so a data start beyond its size is reported as
    // false.
    memoryFile_->position = std::clamp(dataStart, 0, memoryFile_->size);
    return memoryFile_->position == dataStart;
  }
  return false;
}

// False for compressed files, as zlib does not support seeking from the end.
bool FileStream::SeekEnd() {
  if (file_ != nullptr) return std::fseek(file_, 0, SEEK_END) == 0;
  if (memoryFile_ != nullptr) {
    memoryFile_->position = memoryFile_->size;
    return true;
  }
  return false;
}

// Positions count from the start of the file, header included, and in uncompressed bytes for a
// zlib stream. Returns the position reached or -1. A memory file clamps: with 100 bytes, Seek(250)
// gives 100, while stdio accepts a position past the end.
int FileStream::Seek(int position) {
  if (file_ != nullptr) {
    if (position < 0 || std::fseek(file_, position, SEEK_SET) != 0) return -1;
    return position;
  }
  if (gzipFile_ != nullptr) {
    const z_off_t landed = gzseek(gzipFile_, position, SEEK_SET);
    CheckGzipError();
    return ToInt(landed);
  }
  if (memoryFile_ != nullptr) {
    memoryFile_->position = std::clamp(position, 0, memoryFile_->size);
    return memoryFile_->position;
  }
  return -1;
}

// Test the result for being negative only: on success stdio and memory files give 0, but a zlib
// stream gives its new position.
int FileStream::SeekRelative(int offset) {
  if (file_ != nullptr) return std::fseek(file_, offset, SEEK_CUR) == 0 ? 0 : -1;
  if (gzipFile_ != nullptr) {
    const z_off_t landed = gzseek(gzipFile_, offset, SEEK_CUR);
    CheckGzipError();
    return ToInt(landed);
  }
  if (memoryFile_ != nullptr) {
    // The wider type keeps the sum from overflowing before it is clamped.
    const long long wanted = static_cast<long long>(memoryFile_->position) + offset;
    // A relative move in a memory file never enters the header: with dataStart 60 and position 70,
    // an offset of -30 lands on 60, not 40. The minimum keeps the lower bound from exceeding the
    // size, which std::clamp requires.
    const int lowest = std::min(dataStart, memoryFile_->size);
    memoryFile_->position = static_cast<int>(std::clamp<long long>(wanted, lowest, memoryFile_->size));
    return 0;
  }
  return -1;
}

int FileStream::Tell() {
  if (file_ != nullptr) return ToInt(std::ftell(file_));
  // This is the offset in the uncompressed data, not in the file on disk.
  if (gzipFile_ != nullptr) return ToInt(gztell(gzipFile_));
  if (memoryFile_ != nullptr) return memoryFile_->position;
  return -1;
}

bool FileStream::Flush() {
  bool flushed = false;
  if (file_ != nullptr) {
    flushed = std::fflush(file_) == 0;
  } else if (gzipFile_ != nullptr) {
    // Z_SYNC_FLUSH pushes out the pending data without ending the compressed stream. Frequent
    // calls make compression worse.
    flushed = gzflush(gzipFile_, Z_SYNC_FLUSH) == Z_OK;
  } else {
    // A memory file has nothing to flush, so being open is enough for success.
    return memoryFile_ != nullptr;
  }
  if (!flushed && !reading) MarkFailed("Flushing");
  return flushed;
}

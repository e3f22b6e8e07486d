#pragma once
// The file object of the program's own files, over three back ends: the
// standard buffered file functions (0), gzip files written at four
// compression levels (1-4: levels 1, 4, 7, 9) and in-memory files of the
// MemoryFileStore (5). A name that begins with "?|" always means a memory
// file, whatever back end is asked for. Every disk file is read through the
// gzip back end, which reads compressed and plain files alike.
//
// Every name opened goes through EscapeFileName, and disk names then through
// the platform path layer; `name` keeps the escaped form. Escaped names must
// stay below kMaxNameLength characters: longer ones are refused, never cut.
//
// Every file written with OpenWrite begins with the 45-byte engine header line
// ("//[[Kv", mode letter, version, flag, fixed text, "]] [[", the integers
// headerKind, headerKey and headerBackEnd, "]]\n"); OpenRead reads it when it is
// there and remembers the offset after it as `dataStart`.
//
// Errors: a short write, a failed flush, or damaged compressed data met while
// reading marks the stream Failed(); Close then reports false, so a caller
// that checks Close never takes a failed write or a truncated file for good.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

struct gzFile_s;
class MemoryFile;

class FileStream {
 public:
  static constexpr int kBackEndStandard = 0;
  static constexpr int kBackEndGzipLevel1 = 1;
  static constexpr int kBackEndGzipLevel4 = 2;
  static constexpr int kBackEndGzipLevel7 = 3;
  static constexpr int kBackEndGzipLevel9 = 4;
  static constexpr int kBackEndMemory = 5;
  static constexpr int kHeaderSize = 45;
  // How the header line of a file written with one starts.
  static constexpr std::string_view kHeaderMagic = "//[[Kv";
  static constexpr int kMaxNameLength = 1024;
  static constexpr const char* kMemoryPrefix = "?|";
  static constexpr const char* kDefaultVersion = "1.002";
  // Files of this version hold the header integers without the blank bias.
  static constexpr const char* kUnbiasedVersion = "1.000";

  FileStream() = default;
  virtual ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // Closes the file and returns every field to its state after construction.
  virtual void Reset();
  virtual bool IsReading() const { return reading; }
  // Creates or empties the file and writes the engine header. makeWritable
  // first gives an existing read-only file write permission (failing before
  // anything is touched when that is impossible); recordBackEnd stores the
  // back end in headerBackEnd. A held file is closed first.
  virtual bool OpenWrite(std::string_view name, int backEnd, int textMode, bool makeWritable,
                         bool recordBackEnd);
  // Opens for writing at the end, without a header. Disk files always use
  // back end 0 for this; memory files keep their data.
  virtual bool OpenAppend(std::string_view name, int backEnd, int textMode, bool makeWritable);
  // Opens for reading and reads the engine header when there is one. A
  // missing header is no failure: the data then starts at the first byte.
  virtual bool OpenRead(std::string_view name, int textMode);
  // True when the file was open, closed cleanly and the stream did not fail.
  virtual bool Close();
  // Counts written or read; 0 for a closed stream or a count below 1.
  virtual int Write(const void* bytes, int count);
  virtual int Read(void* buffer, int count);
  // True when the whole formatted text was written; an empty text writes
  // nothing and gives false. Texts of any length are written whole.
  bool Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The slot behind Printf. It and WriteText write through Write, so a
  // derived stream that transforms its writes transforms these too.
  virtual bool VPrintf(const char* format, std::va_list args);
  // fgets: at most size - 1 characters up to and including a line feed, then
  // a zero. Null at the end of the file, on damaged data or for a size below 2.
  virtual char* ReadLine(char* buffer, int size);
  virtual bool WriteText(const char* text);
  // Moves to dataStart; true when the stream is there.
  virtual bool SeekDataStart();
  // False for the gzip back end, which cannot seek to its end.
  virtual bool SeekEnd();
  // Absolute position: the new position, or -1. A memory file stops at its size.
  virtual int Seek(int position);
  // From the current position. Standard files give 0 on success and -1 on
  // failure, gzip files the new position or -1, memory files 0 after holding
  // the position within dataStart .. size.
  virtual int SeekRelative(int offset);
  // -1 for a closed stream.
  int Tell();
  bool Flush();

  // OpenWrite for a file that replaces an older one: the data goes to a
  // temporary file beside it ("<name>.tmp") and only a Close that succeeds
  // puts it in place (flushed to the disk, then renamed over the old file).
  // The temporary file is always created anew; a link at its name fails the
  // open.
  // When anything failed, or the stream is reset, reopened or destroyed
  // without Close, the temporary file is removed and the old file stays.
  // A memory file is simply opened with OpenWrite.
  bool OpenWriteReplacing(std::string_view name, int backEnd, int textMode, bool makeWritable,
                          bool recordBackEnd);
  // OpenWriteReplacing for a plain text file (back end 0) whose every byte is
  // the caller's: no engine header line is written. For the files whose
  // layout is fixed line by line, such as Config.ini and KnownSKMs.ini.
  bool OpenWritePlainReplacing(std::string_view name, bool makeWritable);

  bool IsOpen() const;
  // True once a write or flush fell short or damaged data was read since the
  // file was opened.
  bool Failed() const { return failed_; }

  // The escaped name under which the file was opened.
  std::string name;
  // 1 = text, 0 = binary; a header that was read sets it from its mode letter.
  int textMode = 0;
  int backEnd = 0;
  bool reading = false;
  // The header's version ("1.002" unless a header said otherwise).
  std::string version = kDefaultVersion;
  bool headerFlag = false;
  int headerKey = 0;
  int headerKind = 0;
  // The back end that wrote the file.
  int headerBackEnd = 0;
  // The offset after the header; 0 when there is none.
  int dataStart = 0;
  bool hasHeader = false;

 private:
  enum class WriteKind { kCreate, kAppend, kReplace };

  bool OpenForWriting(std::string_view name, int backEnd, int textMode, bool makeWritable,
                      bool recordBackEnd, WriteKind kind, bool withHeader);
  // Creates a replacing stream's temporary file, new and never through a link.
  void OpenTemporary(const std::string& temporary);
  bool WriteHeader();
  void ReadHeader();
  // Closes the held file; a replacing stream's file is put in place only when
  // `commit` is set and nothing failed. True when everything succeeded.
  bool CloseFile(bool commit);
  // Notes damaged compressed data after a gzip read.
  void CheckGzipError();
  void MarkFailed(const char* what);

  std::FILE* file_ = nullptr;
  gzFile_s* gzipFile_ = nullptr;
  MemoryFile* memoryFile_ = nullptr;
  // The escaped name that a replacing stream puts its file in place of.
  std::string replaceTarget_;
  bool failed_ = false;
};

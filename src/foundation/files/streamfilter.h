#pragma once
// A keyed, stateful transformation of the bytes a text stream writes and
// reads, so that some files are stored enciphered. Decoding undoes encoding
// for the same key when it starts from the same running state (the data
// start of the file, right after SetKey or Reset); the byte count never
// changes.
class StreamFilter {
 public:
  virtual ~StreamFilter() = default;

  // Takes a key and starts a new running state for it.
  virtual void SetKey(int key) = 0;
  // The filter's kind number, stored in the headers of the files it writes.
  virtual int Kind() const = 0;
  virtual const char* Name() const = 0;
  // Returns the running state to where SetKey left it.
  virtual void Reset() = 0;
  // The count bytes transformed, continuing the running state. The result is
  // held by the filter and stays valid until its next call; the byte after
  // the count returned is always zero. Null input or a count below 1 gives an
  // empty result.
  virtual const char* Encode(const char* bytes, int count) = 0;
  // As Encode, backwards. With lineMode every decoded line feed becomes a zero
  // byte, so that each line of the text ends with a zero.
  virtual const char* Decode(const char* bytes, int count, bool lineMode) = 0;
};

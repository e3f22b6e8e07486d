#pragma once
// Process-wide "last error" of the engine. A failing engine call records a
// code and message here and returns the same code; callers fetch the details
// with GetError. Success does not reset it, but starting on a new object does.
#include <cstdint>
#include <string>

// Codes of the store: 0 none, -1 error, -2 not found, -3 note (already present).
constexpr std::int32_t kEngineErrorNone = 0;
constexpr std::int32_t kEngineError = -1;
constexpr std::int32_t kEngineNotFound = -2;
constexpr std::int32_t kEngineNote = -3;

// The application's function that ReportError hands a failure to.
using EngineErrorCallback = int (*)(std::int32_t code, const char* text);

struct LastErrorStore {
  static constexpr int kTextSize = 1056;  // the message holds at most 1055 characters

  std::int32_t errorCode = kEngineErrorNone;
  char errorText[kTextSize] = {};
  EngineErrorCallback errorCallback = nullptr;
  // -128: codes -1, -2 and -3 are reported; -64: -1 and -2; -32: -1 only;
  // any other value: nothing.
  std::int32_t errorReportLevel = -16;
};

extern constinit LastErrorStore lastError;

// Stores the code and the printf-formatted message (cut to 1055 characters).
void SetError(std::int32_t code, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Copies the code and the message; either output may be null.
void GetError(std::int32_t* code, std::string* text);
void ClearError();
// Calls the callback with the stored code and message when one is installed and
// the report level admits the code; its result, else 0.
int ReportError();
void SetErrorCallback(EngineErrorCallback callback, std::int32_t level);

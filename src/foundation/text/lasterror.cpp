/*
 * Keeps one error code and message for the whole process, and each SetError replaces the last.
 * SetError only stores; the application's callback runs when ReportError is called and the level
 * admits the code. ClearError resets the code and text but keeps the callback and level.
 */
#include "foundation/text/lasterror.h"

#include <cstdarg>
#include <cstdio>

// constinit has the store ready before any dynamic initialisation, so start-up code can already
// record errors.
constinit LastErrorStore lastError;

namespace {

bool LevelAdmits(std::int32_t level, std::int32_t code) {
  switch (level) {
    case -128: return code == kEngineError || code == kEngineNotFound || code == kEngineNote;
    case -64: return code == kEngineError || code == kEngineNotFound;
    case -32: return code == kEngineError;
    // The initial level of -16 lands here, so a callback needs an admitting level too.
    default: return false;
  }
}

}  // namespace

void SetError(std::int32_t code, const char* format, ...) {
  lastError.errorCode = code;
  std::va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(lastError.errorText, sizeof lastError.errorText, format, arguments);
  va_end(arguments);
}

void GetError(std::int32_t* code, std::string* text) {
  if (code != nullptr) *code = lastError.errorCode;
  if (text != nullptr) *text = lastError.errorText;
}

void ClearError() {
  lastError.errorCode = kEngineErrorNone;
  lastError.errorText[0] = '\0';
}

int ReportError() {
  if (lastError.errorCallback == nullptr) return 0;
  if (!LevelAdmits(lastError.errorReportLevel, lastError.errorCode)) return 0;
  return lastError.errorCallback(lastError.errorCode, lastError.errorText);
}

void SetErrorCallback(EngineErrorCallback callback, std::int32_t level) {
  lastError.errorCallback = callback;
  lastError.errorReportLevel = level;
}

#include "platform/quietsoundprobe.h"

#include <dlfcn.h>

namespace platform {
namespace {

// The library's error handler type and its setter (a null handler puts its
// own default, printing to the standard error, back).
using ErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetErrorHandler = int (*)(ErrorHandler handler);

void IgnoreError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                 const char* /*format*/, ...) {}

SetErrorHandler Setter(void* library) {
  if (library == nullptr) return nullptr;
  return reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
}

}  // namespace

QuietSoundProbe::QuietSoundProbe() {
  // Only a library already there or installed as the mixer's dependency;
  // the same copy the mixer will open, so the handler reaches it.
  library_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (SetErrorHandler set = Setter(library_)) set(&IgnoreError);
}

QuietSoundProbe::~QuietSoundProbe() {
  if (SetErrorHandler set = Setter(library_)) set(nullptr);
  if (library_ != nullptr) dlclose(library_);
}

}  // namespace platform

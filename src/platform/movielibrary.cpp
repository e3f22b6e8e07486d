/*
 * Opens FFmpeg's shared objects at run time and fills a table of function pointers from them.
 * OpenMovieLibrary runs Load on its first call and keeps the outcome, table or failure text, for
 * the rest of the process. Load stops at the first library or function it cannot find, and the
 * table is handed out only once every entry is resolved.
 */
#include "platform/movielibrary.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// The major version comes from the FFmpeg headers, so a major of 59 for avutil gives
// "libavutil.so.59". Struct fields are accessed directly, so the loaded major must match the
// headers.
#define VELORA_SONAME(base, major) "lib" base ".so." AV_STRINGIFY(major)

// The shared objects of the versions the decoder was built against.
struct Handles {
  void* util = nullptr;
  void* resample = nullptr;
  void* scale = nullptr;
  void* codec = nullptr;
  void* format = nullptr;
};

struct Loaded {
  MovieLibrary calls;
  bool ready = false;
  std::string problem;
};

bool Open(void*& handle, const char* soname, std::string& problem) {
  handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle != nullptr) return true;
  const char* reason = dlerror();
  problem = std::string("cannot open ") + soname + (reason != nullptr ? std::string(": ") + reason : std::string());
  return false;
}

Loaded Load() {
  Loaded out;
  // Tests stand in for a machine without the libraries.
  if (const char* hide = std::getenv("VELORA_HIDE_MOVIE_LIBRARY"); hide != nullptr && std::strcmp(hide, "1") == 0) {
    out.problem = "the movie libraries are hidden (VELORA_HIDE_MOVIE_LIBRARY=1)";
    return out;
  }
  Handles h;
  // The chain stops at the first failure, so the problem text names that library.
  if (!Open(h.util, VELORA_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR), out.problem) ||
      !Open(h.resample, VELORA_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR), out.problem) ||
      !Open(h.scale, VELORA_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR), out.problem) ||
      !Open(h.codec, VELORA_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR), out.problem) ||
      !Open(h.format, VELORA_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR), out.problem)) {
    return out;
  }
#define VELORA_MOVIE_LIBRARY_RESOLVE(library, name)                                 \
  out.calls.name = reinterpret_cast<decltype(&::name)>(dlsym(h.library, #name));   \
  if (out.calls.name == nullptr) {                                                  \
    out.problem = "the movie library has no " #name;                               \
    return out;                                                                     \
  }
  VELORA_MOVIE_LIBRARY_CALLS(VELORA_MOVIE_LIBRARY_RESOLVE)
#undef VELORA_MOVIE_LIBRARY_RESOLVE
  out.ready = true;
  return out;
}

}  // namespace

const MovieLibrary* OpenMovieLibrary(std::string* problem) {
  // A failure is kept too: later calls do not try again.
  static const Loaded loaded = Load();
  if (problem != nullptr) *problem = loaded.problem;
  return loaded.ready ? &loaded.calls : nullptr;
}

}  // namespace platform

#include "platform/mesapreload.h"

#include <dlfcn.h>

namespace platform {

void PreloadMesaLibraries() {
  static const bool loaded = [] {
    // Absent ones are skipped: a machine may have another GL stack.
    const char* const libraries[] = {"libglapi.so.0",   "libgbm.so.1", "libEGL_mesa.so.0", "libEGL.so.1",
                                     "libGLX_mesa.so.0", "swrast_dri.so"};
    for (const char* library : libraries) {
      if (dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE) == nullptr) {
        // The DRI driver lives in a folder of its own.
        if (library[0] == 's') dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
      }
    }
    return true;
  }();
  (void)loaded;
}

}  // namespace platform

/*
 * Wraps the dlopen family so that one object owns one handle: Open fills it, Symbol looks names up
 * through it, Close or the destructor gives it back, and a move passes it on. Failures leave their
 * text in error_.
 */
#include "platform/sharedlibrary.h"

#include <dlfcn.h>
#include <link.h>

#include <utility>

namespace platform {

namespace {

std::string LoaderError() {
  const char* text = dlerror();
  return text != nullptr ? text : "unknown loader error";
}

}  // namespace

SharedLibrary::~SharedLibrary() { Close(); }

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      loadedPath_(std::move(other.loadedPath_)),
      error_(std::move(other.error_)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
  // Without this test a self-move would close the very library it should keep.
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    loadedPath_ = std::move(other.loadedPath_);
    error_ = std::move(other.error_);
  }
  return *this;
}

bool SharedLibrary::Open(const std::string& path) {
  Close();
  error_.clear();
  // Drops any earlier loader error, so that LoaderError reports this dlopen's own.
  dlerror();
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    error_ = LoaderError();
    return false;
  }
  const link_map* map = nullptr;
  if (dlinfo(handle_, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr)
    loadedPath_ = map->l_name;
  // When the link map gives no name, the caller's path stands in.
  if (loadedPath_.empty()) loadedPath_ = path;
  return true;
}

void SharedLibrary::Close() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
  loadedPath_.clear();
}

void* SharedLibrary::Symbol(const char* name) {
  if (handle_ == nullptr) {
    error_ = "library not loaded";
    return nullptr;
  }
  dlerror();
  void* address = dlsym(handle_, name);
  if (address == nullptr) error_ = LoaderError();
  return address;
}

}  // namespace platform

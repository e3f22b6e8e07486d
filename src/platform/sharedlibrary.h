#pragma once
// A shared library loaded at run time (a plugin): opened with all its
// symbols bound at once and kept to itself, closed when the object goes.
#include <string>

namespace platform {

class SharedLibrary {
 public:
  SharedLibrary() = default;
  ~SharedLibrary();
  SharedLibrary(SharedLibrary&& other) noexcept;
  SharedLibrary& operator=(SharedLibrary&& other) noexcept;
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Opens the library at the real path (a loaded one is closed first);
  // false, with the loader's text in Error, when it cannot be loaded.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }
  // The address of an exported symbol; null, with the loader's text in
  // Error, when the library does not export it.
  void* Symbol(const char* name);
  template <typename Function>
  Function FunctionNamed(const char* name) {
    return reinterpret_cast<Function>(Symbol(name));
  }
  // The path the system loaded the library from (empty when closed).
  const std::string& LoadedPath() const { return loadedPath_; }
  const std::string& Error() const { return error_; }

 private:
  void* handle_ = nullptr;
  std::string loadedPath_;
  std::string error_;
};

}  // namespace platform

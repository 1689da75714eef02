#pragma once
// libtorvelnk.so opened as a C host opens it, with the exports it calls.

#include <dlfcn.h>

namespace torve::linklib {

class OpenedLibrary {
 public:
  OpenedLibrary() : handle_(dlopen(TORVELNK_FILE, RTLD_NOW | RTLD_LOCAL)) {}
  ~OpenedLibrary() { Close(); }
  OpenedLibrary(const OpenedLibrary&) = delete;
  OpenedLibrary& operator=(const OpenedLibrary&) = delete;

  bool Opened() const { return handle_ != nullptr; }
  template <class Function>
  Function* Export(const char* name) const {
    return reinterpret_cast<Function*>(dlsym(handle_, name));
  }
  void Close() {
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = nullptr;
  }

 private:
  void* handle_;
};

}  // namespace torve::linklib

/*
 * Loads a shared library at run time and passes calls on to the functions it exports. Load binds
 * every function or none, and leaves the reason in loadError_ when it fails. AttachHost and the
 * forwarding methods use the bound table without checking it, so Load must have returned true
 * before they are called. An attached host belongs to this object and is taken back from the
 * library before the library is closed.
 */
#include "torve/linklib/LinkLibrary.h"

#include <dlfcn.h>

namespace torve::linklib {

// dlsym checks no types: each signature here must match the library's own, or the call passes its
// arguments wrongly.
struct LinkLibrary::Exports {
  std::int32_t (*attachHost)(const TorveLinkHost*) = nullptr;
  std::int32_t (*initialize)(const char*, std::int32_t, std::int32_t, std::int32_t, const char*,
                             const char*, const char*, const char*) = nullptr;
  std::int32_t (*addTag)(std::uint32_t, const char*, std::int32_t) = nullptr;
  std::int32_t (*setFrequency)(std::int32_t) = nullptr;
  std::int32_t (*startCommunications)() = nullptr;
  std::int32_t (*stopCommunications)() = nullptr;
  float (*readValue)(const char*) = nullptr;
  std::int32_t (*readValueList)(float*) = nullptr;
  std::int32_t (*readUpdatedList)(std::int32_t*) = nullptr;
  float (*readPercent)() = nullptr;
  std::int32_t (*writeValue)(const char*, float) = nullptr;
  std::int32_t (*writeValueList)(const float*) = nullptr;
  std::int32_t (*debug)(const char*) = nullptr;
  std::int32_t (*debugMode)(std::int32_t) = nullptr;
};

LinkLibrary::LinkLibrary(std::filesystem::path libraryFile)
    : libraryFile_(std::move(libraryFile)) {}

LinkLibrary::~LinkLibrary() {
  if (handle_ == nullptr) return;
  // Detaching calls into the library, so it must come before dlclose, which may unmap that code.
  DetachHost();
  dlclose(handle_);
}

bool LinkLibrary::Load() {
  if (handle_ != nullptr) return true;
  // RTLD_NOW makes an unresolved symbol fail here instead of at some later call; RTLD_LOCAL keeps
  // the library's symbols from resolving those of libraries loaded afterwards.
  handle_ = dlopen(libraryFile_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    loadError_ = why != nullptr ? why : libraryFile_.string();
    return false;
  }
  auto exports = std::make_unique<Exports>();
  bool found = true;
  // Takes the pointer type from the field it fills. After the first missing name the lookups go
  // on, but loadError_ keeps that first name.
  auto bind = [&](auto& function, const char* name) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle_, name));
    if (function == nullptr && found) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
      // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
      loadError_ = std::string(name) + " not found in " + libraryFile_.string();
#pragma GCC diagnostic pop
      found = false;
    }
  };
  bind(exports->attachHost, "ATTACH_HOST");
  bind(exports->initialize, "INITIALIZE");
  bind(exports->addTag, "ADD_TAG");
  bind(exports->setFrequency, "SET_FREQUENCY");
  bind(exports->startCommunications, "START_COMMUNICATIONS");
  bind(exports->stopCommunications, "STOP_COMMUNICATIONS");
  bind(exports->readValue, "READ_VALUE");
  bind(exports->readValueList, "READ_VALUE_LIST");
  bind(exports->readUpdatedList, "READ_UPDATED_LIST");
  bind(exports->readPercent, "READ_PERCENT");
  bind(exports->writeValue, "WRITE_VALUE");
  bind(exports->writeValueList, "WRITE_VALUE_LIST");
  bind(exports->debug, "DEBUG");
  bind(exports->debugMode, "DEBUG_MODE");
  // One missing function gives up the whole library. The half-filled table dies with the local
  // pointer, and the null handle_ lets Load be tried again and leaves the destructor nothing to
  // do.
  if (!found) {
    dlclose(handle_);
    handle_ = nullptr;
    return false;
  }
  exports_ = std::move(exports);
  loadError_.clear();
  return true;
}

void LinkLibrary::AttachHost(ui::Clock& clock, ui::Dialogs& dialogs) {
  // The old host has to be detached while it still exists, since the assignment below destroys it.
  DetachHost();
  host_ = std::make_unique<ClockHost>(clock, dialogs);
  exports_->attachHost(host_->Host());
}

// The library is told to let go first, then the host is revoked and destroyed, so the library is
// not left with a pointer to a dead object. Without a host this does nothing, which lets
// AttachHost and the destructor call it freely.
void LinkLibrary::DetachHost() {
  if (!host_) return;
  exports_->attachHost(nullptr);
  host_->Revoke();
  host_.reset();
}

// Like the forwarders below, passes the arguments on unchecked and returns the library's own
// result.
std::int32_t LinkLibrary::INITIALIZE(const char* name, std::int32_t readCount,
                                     std::int32_t writeCount, std::int32_t opcSwitch,
                                     const char* server1, const char* server2, const char* topic,
                                     const char* machine) {
  return exports_->initialize(name, readCount, writeCount, opcSwitch, server1, server2, topic,
                              machine);
}
std::int32_t LinkLibrary::ADD_TAG(std::uint32_t index, const char* name, std::int32_t flag) {
  return exports_->addTag(index, name, flag);
}
std::int32_t LinkLibrary::SET_FREQUENCY(std::int32_t seconds) {
  return exports_->setFrequency(seconds);
}
std::int32_t LinkLibrary::START_COMMUNICATIONS() {
  return exports_->startCommunications();
}
std::int32_t LinkLibrary::STOP_COMMUNICATIONS() {
  return exports_->stopCommunications();
}
float LinkLibrary::READ_VALUE(const char* name) {
  return exports_->readValue(name);
}
std::int32_t LinkLibrary::READ_VALUE_LIST(float* values) {
  return exports_->readValueList(values);
}
std::int32_t LinkLibrary::READ_UPDATED_LIST(std::int32_t* flags) {
  return exports_->readUpdatedList(flags);
}
float LinkLibrary::READ_PERCENT() {
  return exports_->readPercent();
}
std::int32_t LinkLibrary::WRITE_VALUE(const char* name, float value) {
  return exports_->writeValue(name, value);
}
std::int32_t LinkLibrary::WRITE_VALUE_LIST(const float* values) {
  return exports_->writeValueList(values);
}
std::int32_t LinkLibrary::DEBUG(const char* text) {
  return exports_->debug(text);
}
std::int32_t LinkLibrary::DEBUG_MODE(std::int32_t flag) {
  return exports_->debugMode(flag);
}

}  // namespace torve::linklib

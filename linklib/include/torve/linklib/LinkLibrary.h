#pragma once
// libtorvelnk.so loaded with dlopen, with typed calls of its exports and a host lent over the
// program's clock and dialogs. Before the library is closed the host is detached and its queued
// work dropped, so nothing of the closed library is ever called.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "torve/linklib/ClockHost.h"

namespace torve::linklib {

class LinkLibrary {
 public:
  explicit LinkLibrary(std::filesystem::path libraryFile);
  // Detaches the host and closes the library.
  ~LinkLibrary();
  LinkLibrary(const LinkLibrary&) = delete;
  LinkLibrary& operator=(const LinkLibrary&) = delete;

  // Opens the library and finds its exports; false (see LoadError) when it cannot.
  bool Load();
  const std::string& LoadError() const { return loadError_; }

  // Lends the library a host over the clock and dialogs (replacing an earlier one); both must
  // outlive the attachment.
  void AttachHost(ui::Clock& clock, ui::Dialogs& dialogs);
  void DetachHost();

  // The exports; Load() must have succeeded.
  std::int32_t INITIALIZE(const char* name, std::int32_t readCount, std::int32_t writeCount,
                          std::int32_t opcSwitch, const char* server1, const char* server2,
                          const char* topic, const char* machine);
  std::int32_t ADD_TAG(std::uint32_t index, const char* name, std::int32_t flag);
  std::int32_t SET_FREQUENCY(std::int32_t seconds);
  std::int32_t START_COMMUNICATIONS();
  std::int32_t STOP_COMMUNICATIONS();
  float READ_VALUE(const char* name);
  std::int32_t READ_VALUE_LIST(float* values);
  std::int32_t READ_UPDATED_LIST(std::int32_t* flags);
  float READ_PERCENT();
  std::int32_t WRITE_VALUE(const char* name, float value);
  std::int32_t WRITE_VALUE_LIST(const float* values);
  std::int32_t DEBUG(const char* text);
  std::int32_t DEBUG_MODE(std::int32_t flag);

 private:
  struct Exports;

  std::filesystem::path libraryFile_;
  void* handle_ = nullptr;
  std::unique_ptr<Exports> exports_;
  std::unique_ptr<ClockHost> host_;
  std::string loadError_;
};

}  // namespace torve::linklib

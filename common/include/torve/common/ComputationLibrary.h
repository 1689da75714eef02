#pragma once
// The caller's side of the computation library libtorventx.so: loaded once, at the first call, and
// kept loaded (its data area lives between calls); each call runs with the controller's folder as
// the current folder, and the caller's folder is made current again afterwards by its path.

#include <cstdint>
#include <filesystem>
#include <string>

namespace torve::common {

// The arguments of one call; texts are blank-padded or cut to their widths.
struct ComputationCall {
  std::string name;                    // 8 characters
  std::string command = "CONTROL ";    // or "PREDICT "
  std::string startMode = "START   ";  // or "CONTINUE"
  std::string platform = "AX";
  std::int32_t mode = -1;  // -1 workbench, 1 online
  std::int32_t callerTime = 0;
  std::int32_t interval = 60;  // seconds
  std::string version = "6.1.1   ";
};

enum class CallOutcome {
  Ran,             // the library ran; its status is in `status`
  LibraryMissing,  // the library or its export could not be loaded (nothing ran)
  FolderMissing,   // the controller's folder could not be made current (nothing ran)
};

class ComputationLibrary {
 public:
  // The library file to load at the first call. The folder current now is the caller's folder,
  // which every call makes current again, by its path, when it ends: the programs never change
  // their folder otherwise, so it is the folder they were started in (the workbench's offline
  // folder, the online program's online folder).
  explicit ComputationLibrary(std::filesystem::path libraryFile);
  ~ComputationLibrary();
  ComputationLibrary(const ComputationLibrary&) = delete;
  ComputationLibrary& operator=(const ComputationLibrary&) = delete;

  // Runs one call in `folder`. mvBlock receives 90 floats, cvBlock 120.
  CallOutcome Call(const std::filesystem::path& folder, const ComputationCall& call, float* mvBlock,
                   float* cvBlock, std::int32_t& status);

  // The library file this object loads.
  const std::filesystem::path& LibraryFile() const { return libraryFile_; }
  // The reason the library could not be loaded, empty otherwise.
  const std::string& LoadError() const { return loadError_; }

 private:
  using Export = void (*)(const char*, const char*, const char*, const char*, std::int32_t,
                          std::int32_t, std::int32_t, const char*, float*, float*, std::int32_t*);
  bool Load();

  std::filesystem::path libraryFile_;
  std::filesystem::path homeFolder_;
  void* handle_ = nullptr;
  Export export_ = nullptr;
  std::string loadError_;
};

// The library installed beside the running program (libtorventx.so in its folder), shared by every
// caller of the process; the folder current at its first use is the one each call goes back to.
ComputationLibrary& InstalledComputationLibrary();

}  // namespace torve::common

/*
 * Gives the tests a temporary folder to work in and ways to provoke failures there, such as
 * permission checks that hold for root too, read-only or renamed folders and a limit on file
 * sizes. The classes undo their effect in the destructor, while MakeReadOnly and MoveAway return a
 * function that the caller has to call. The file size limit holds for the whole process and the
 * dropped capabilities for the calling thread, so both also reach code that never sees the object.
 */
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace torve::fs::testing {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "torve-fs-XXXXXX").string();
  // mkdtemp writes the chosen characters over the XXXXXX in place, so root_ is taken from pattern
  // only afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
}

TempFolder::~TempFolder() {
  // The file system calls here take ec, because an exception leaving a destructor would end the
  // program.
  std::error_code ec;
  // Give back rights a test took away, so that everything can be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(
           root_, std::filesystem::directory_options::skip_permission_denied, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Both is_directory and permissions follow links, so a link to a folder is skipped to leave
    // the folder it points to alone. The rights are added before the iterator moves on, which is
    // when it opens this folder.
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    }
  }
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(root_, ec);
}

void TempFolder::Put(const std::filesystem::path& relative, const std::string& bytes) const {
  const std::filesystem::path file = root_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string TempFolder::Get(const std::filesystem::path& relative) const {
  std::ifstream in(root_ / relative, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + (root_ / relative).string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> TempFolder::Listing() const {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
    names.insert(std::filesystem::relative(entry.path(), root_).string());
  }
  return names;
}

namespace {

// Turns the capabilities that pass the permission checks of files on or off in the effective set
// of this thread (they stay in the permitted set, so they can be turned on again).
bool SetPermissionBypass(bool on) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  // The current sets are read first, so that the capabilities not named below keep their state
  // when all are written back.
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
    // The set is split into words of 32 bits: CAP_FOWNER, number 3, is bit 3 of word 0, mask 8.
    auto& word = data[capability / 32].effective;
    const auto bit = 1u << (capability % 32);
    word = on ? (word | bit) : (word & ~bit);
  }
  return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

PermissionChecks::PermissionChecks() {
  if (::geteuid() != 0) return;
  dropped_ = SetPermissionBypass(false);
  EXPECT_TRUE(dropped_) << "root's permission bypass could not be dropped";
}

PermissionChecks::~PermissionChecks() {
  if (dropped_) SetPermissionBypass(true);
}

struct stat StatOf(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

std::function<void()> MakeReadOnly(const std::filesystem::path& folder) {
  ::chmod(folder.c_str(), 0555);
  return [folder] { ::chmod(folder.c_str(), 0755); };
}

std::function<void()> MoveAway(const std::filesystem::path& folder) {
  const std::filesystem::path away = folder.string() + ".away";
  std::filesystem::rename(folder, away);
  return [folder, away] { std::filesystem::rename(away, folder); };
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  ::getrlimit(RLIMIT_FSIZE, &saved_);
  rlimit lowered = saved_;
  // Only the soft limit goes down; the hard limit stays, so the old value can be set again without
  // privileges.
  lowered.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &lowered);
  // By default SIGXFSZ ends the process at a write past the limit; ignored, it lets that write
  // fail with EFBIG.
  previous_ = ::signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &saved_);
  ::signal(SIGXFSZ, previous_);
}

RunningSleeper::RunningSleeper(const std::filesystem::path& program) {
  std::filesystem::copy_file("/bin/sleep", program);
  const std::string name = program.string();
  std::string seconds = "60";
  char* argv[] = {const_cast<char*>(name.c_str()), seconds.data(), nullptr};
  if (::posix_spawn(&pid_, name.c_str(), nullptr, nullptr, argv, environ) != 0) {
    throw std::runtime_error("cannot start " + name);
  }
  // posix_spawn returns once the child has its new memory, a moment before the kernel gives it the
  // program's name; wait for the name, so that the program is listed as what it is.
  const std::string expected = program.filename().string().substr(0, 15) + "\n";
  // The kernel keeps 15 bytes of the name and the file adds a line end, so controller-runtime
  // would read as controller-runt.
  const std::filesystem::path comm = "/proc/" + std::to_string(pid_) + "/comm";
  for (int attempt = 0; attempt < 500; ++attempt) {
    std::ifstream in(comm);
    const std::string name{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (name == expected) return;
    ::usleep(10000);
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  // The child is already killed and reaped here, since no destructor runs for an object whose
  // constructor throws.
  throw std::runtime_error(name + " did not start under its own name");
}

RunningSleeper::~RunningSleeper() {
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

bool RunningSleeper::IsAlive() const {
  // waitpid gives 0 while the child runs; once it has ended, the call gives its id the first time
  // and -1 later, and both count as not alive.
  return ::waitpid(pid_, nullptr, WNOHANG) == 0;
}

}  // namespace torve::fs::testing

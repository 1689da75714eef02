// What the heap keeps of the password file once a server's password has been looked up: every
// block that held any of the file's text is wiped before it is given back, and none made during
// the look-up holds it afterwards. The program watches every block of the heap itself (it keeps
// each block's size before it), so it holds this test alone.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <string>

#include "TestFiles.h"
#include "torve/link/UaSecurity.h"

namespace {

// Every password of the file begins with the mark, which nothing else in the program holds on the
// heap while the look-up is watched.
constexpr char kMark[] = "Qz7#pw";
constexpr std::size_t kHeader = alignof(std::max_align_t);
constexpr std::size_t kMostWatched = 1 << 14;

std::mutex watchMutex;
bool watching = false;
// The blocks made while watching and not yet given back.
void* watched[kMostWatched];
std::size_t watchedCount = 0;
bool watchedOverflow = false;
// Blocks found holding the mark when given back while watching, or when the watch ended.
std::atomic<int> marked{0};

bool HoldsTheMark(const void* block) {
  const std::size_t size = *static_cast<const std::size_t*>(block);
  const auto* bytes = static_cast<const char*>(block) + kHeader;
  return ::memmem(bytes, size, kMark, sizeof kMark - 1) != nullptr;
}

void* Made(std::size_t size) {
  void* block = std::malloc(kHeader + size);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  std::lock_guard lock(watchMutex);
  if (watching) {
    if (watchedCount < kMostWatched) {
      watched[watchedCount++] = block;
    } else {
      watchedOverflow = true;
    }
  }
  return static_cast<char*>(block) + kHeader;
}

void GivenBack(void* pointer) noexcept {
  if (pointer == nullptr) return;
  void* block = static_cast<char*>(pointer) - kHeader;
  {
    std::lock_guard lock(watchMutex);
    for (std::size_t i = 0; i < watchedCount; ++i) {
      if (watched[i] == block) {
        watched[i] = watched[--watchedCount];
        break;
      }
    }
    if (watching && HoldsTheMark(block)) ++marked;
  }
  std::free(block);
}

void Watch() {
  std::lock_guard lock(watchMutex);
  watching = true;
  watchedCount = 0;
  watchedOverflow = false;
  marked = 0;
}

// Ends the watch; the blocks made while watching that are still held are looked at too.
void EndWatch() {
  std::lock_guard lock(watchMutex);
  watching = false;
  for (std::size_t i = 0; i < watchedCount; ++i) {
    if (HoldsTheMark(watched[i])) ++marked;
  }
}

}  // namespace

void* operator new(std::size_t size) {
  return Made(size);
}
void* operator new[](std::size_t size) {
  return Made(size);
}
void operator delete(void* pointer) noexcept {
  GivenBack(pointer);
}
void operator delete[](void* pointer) noexcept {
  GivenBack(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
  GivenBack(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  GivenBack(pointer);
}

namespace torve::link::testing {
namespace {

// A password of the file: long enough to be kept on the heap.
std::string PasswordOf(int line) {
  return std::string(kMark) + "-of-server-" + std::to_string(line);
}

TEST(PasswordMemory, NoBlockHoldsAPasswordOfTheFileAfterTheLookUp) {
  fs::testing::TempFolder folder;
  UaSecuritySettings settings;
  settings.passwordFile = folder.path() / "OpcPasswords";
  settings.servers["server 500"] = {"", "", "operator", ""};
  {
    // Many lines, so that a reader that grows its text would leave earlier copies behind.
    std::ofstream file(settings.passwordFile);
    for (int line = 0; line < 1000; ++line) {
      file << "server " << line << '\t' << PasswordOf(line) << '\n';
    }
  }
  std::filesystem::permissions(settings.passwordFile, std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_write);
  const std::string expected = PasswordOf(500);
  bool found = false;
  Watch();
  {
    std::string error;
    const UaServerSecurity entry = settings.ForConnect("server 500", error);
    found = error.empty() && entry.password == expected;
  }
  EndWatch();
  EXPECT_TRUE(found);
  EXPECT_FALSE(watchedOverflow);
  EXPECT_EQ(marked.load(), 0) << "blocks that held a password of the file";
}

}  // namespace
}  // namespace torve::link::testing

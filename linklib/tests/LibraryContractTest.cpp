// libtorvelnk.so called against its contract (one thread, the host's, one call at a time): a
// second host, calls from another thread and from several threads at once are refused with the
// export's failure result and a line of the diagnostic log each; nothing crashes and the library
// goes on for the calls that keep to it.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "LibraryFixture.h"
#include "OpenedLibrary.h"
#include "QueueHost.h"

namespace torve::linklib {
namespace {

using Initialize = std::int32_t(const char*, std::int32_t, std::int32_t, std::int32_t,
                                const char*, const char*, const char*, const char*);
using AddTag = std::int32_t(std::uint32_t, const char*, std::int32_t);

class LibraryContract : public LibraryFixture {
 protected:
  LibraryContract() {
    library.Export<std::int32_t(std::int32_t)>("DEBUG_MODE")(1);
  }

  std::int32_t Attach(const TorveLinkHost* host) const {
    return library.Export<std::int32_t(const TorveLinkHost*)>("ATTACH_HOST")(host);
  }
  std::int32_t InitializeLink() const {
    return library.Export<Initialize>("INITIALIZE")("UNIT1", 1, 1, -1, "opc.tcp://127.0.0.1:9",
                                                    "", "DMC", "");
  }
  long Count(const std::string& text) const {
    const std::vector<std::string> texts = LogTexts();
    return std::count(texts.begin(), texts.end(), text);
  }

  OpenedLibrary library;
};

TEST_F(LibraryContract, ASecondHostIsRefusedAndTheFirstKeepsTheTimer) {
  testing::QueueHost first, second;
  ASSERT_EQ(Attach(first.Host()), 1);
  ASSERT_EQ(InitializeLink(), 1);
  ASSERT_EQ(library.Export<std::int32_t(std::int32_t)>("SET_FREQUENCY")(20), 1);
  ASSERT_EQ(first.Timers(), 1u);

  EXPECT_EQ(Attach(second.Host()), 0);
  EXPECT_EQ(Count("ATTACH_HOST refused: a host is attached already"), 1);
  EXPECT_EQ(first.Timers(), 1u);
  EXPECT_EQ(library.Export<std::int32_t(std::int32_t)>("SET_FREQUENCY")(30), 1);
  EXPECT_EQ(first.Timers(), 1u);
  EXPECT_EQ(second.Timers(), 0u);
  EXPECT_EQ(second.Posts(), 0);
  // Detached, the first host makes room for the second.
  EXPECT_EQ(Attach(nullptr), 1);
  EXPECT_EQ(first.Timers(), 0u);
  EXPECT_EQ(Attach(second.Host()), 1);
  EXPECT_EQ(Attach(nullptr), 1);
}

struct ForeignCall {
  const char* name;
  std::function<double(const OpenedLibrary&)> call;
  double refused;  // the export's failure result
};

void PrintTo(const ForeignCall& c, std::ostream* out) {
  *out << c.name;
}

class LibraryForeignThread : public LibraryContract,
                             public ::testing::WithParamInterface<ForeignCall> {};

TEST_P(LibraryForeignThread, ACallFromAnotherThreadThanTheHostsIsRefused) {
  testing::QueueHost host;
  ASSERT_EQ(Attach(host.Host()), 1);
  ASSERT_EQ(InitializeLink(), 1);
  double result = 7;
  std::thread([&] { result = GetParam().call(library); }).join();
  EXPECT_EQ(result, GetParam().refused);
  EXPECT_EQ(Count(std::string(GetParam().name) +
                  " refused: called from another thread than the host's"),
            1);
  // The host's own thread goes on: the tag table is as it was, the host is still attached.
  EXPECT_EQ(library.Export<AddTag>("ADD_TAG")(0, "R1", 2), 1);
  EXPECT_EQ(library.Export<std::int32_t(const char*, float)>("WRITE_VALUE")("W1", 1.0f), 0);
  EXPECT_EQ(Attach(host.Host()), 0);
  EXPECT_EQ(Attach(nullptr), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Exports, LibraryForeignThread,
    ::testing::Values(
        ForeignCall{"ADD_TAG",
                    [](const OpenedLibrary& l) { return l.Export<AddTag>("ADD_TAG")(1, "W1", 2); },
                    0},
        ForeignCall{"ATTACH_HOST",
                    [](const OpenedLibrary& l) {
                      return l.Export<std::int32_t(const TorveLinkHost*)>("ATTACH_HOST")(nullptr);
                    },
                    0},
        ForeignCall{"DEBUG",
                    [](const OpenedLibrary& l) {
                      return l.Export<std::int32_t(const char*)>("DEBUG")("note");
                    },
                    -1},
        ForeignCall{"READ_PERCENT",
                    [](const OpenedLibrary& l) { return l.Export<float()>("READ_PERCENT")(); },
                    0}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a host any thread may call, one at a time: four threads at once are let in in turn.
TEST_F(LibraryContract, CallsFromFourThreadsAtOnceAreRefusedInsteadOfRacing) {
  const auto initialize = library.Export<Initialize>("INITIALIZE");
  const auto addTag = library.Export<AddTag>("ADD_TAG");
  const auto readValues = library.Export<std::int32_t(float*)>("READ_VALUE_LIST");
  const auto writeValues = library.Export<std::int32_t(const float*)>("WRITE_VALUE_LIST");
  const auto stop = library.Export<std::int32_t()>("STOP_COMMUNICATIONS");
  std::atomic<bool> go{false};
  std::atomic<long> calls{0};
  std::vector<std::thread> threads;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      float values[2] = {1.0f, 2.0f};
      const std::string name = "UNIT" + std::to_string(t);
      while (std::chrono::steady_clock::now() < until) {
        initialize(name.c_str(), 1, 1, -1, "opc.tcp://127.0.0.1:9", "", "DMC", "");
        addTag(0, "R1", 2);
        addTag(1, "W1", 2);
        readValues(values);
        writeValues(values);
        stop();
        calls += 6;
      }
    });
  }
  go = true;
  for (std::thread& thread : threads) thread.join();

  long refused = 0;
  for (const char* file : {"lnktrace.log", "lnktrace.old"}) {
    std::ifstream in(folder / file);
    for (std::string line; std::getline(in, line);) {
      refused += line.find(" refused: called while another call runs, ") != std::string::npos;
    }
  }
  EXPECT_GT(refused, 0) << calls << " calls";
  // One thread at a time, the library acts as before.
  EXPECT_EQ(InitializeLink(), 1);
  EXPECT_EQ(addTag(0, "R1", 2), 1);
}

}  // namespace
}  // namespace torve::linklib

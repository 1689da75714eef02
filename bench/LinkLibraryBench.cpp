// Benchmarks of the link library in OPC mode with 2,000 tags against the node-opcua test server
// on loopback: the start (its fixed 2.5 s wait reported apart), changed values reaching the tag
// table, and WRITE_VALUE_LIST with the time until the values are on the server.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestFiles.h"
#include "TestServer.h"
#include "torve/link/DdeTransport.h"
#include "torve/link/UaOpcClient.h"
#include "torve/linklib/ClockHost.h"
#include "torve/linklib/LinkCore.h"
#include "torve/ui/ScriptedDialogs.h"
#include "torve/ui/VirtualClock.h"

namespace {

using torve::link::Handle;
using torve::link::OpcVariant;
using torve::link::UaOpcClient;
using torve::link::testing::TestServer;
using Steady = std::chrono::steady_clock;

constexpr int kTags = 2000;

std::string TagName(int i) {
  return "Tag" + std::to_string(i);
}

double SecondsSince(Steady::time_point start) {
  return std::chrono::duration<double>(Steady::now() - start).count();
}

// The server with 2,000 Double tags, a second client standing for the plant, and the library on a
// virtual-clock host.
struct LibraryLink {
  torve::fs::testing::TempFolder folder;
  std::unique_ptr<TestServer> server;
  UaOpcClient plant;
  Handle plantConnection = torve::link::kFailed;
  Handle plantGroup = torve::link::kFailed;
  std::vector<Handle> plantItems;
  torve::ui::VirtualClock clock;
  torve::ui::ScriptedDialogs dialogs;
  torve::linklib::ClockHost host{clock, dialogs};
  torve::linklib::LinkCore core{torve::link::MakeNoDdeTransport(), std::make_unique<UaOpcClient>()};
  std::vector<std::string> names;

  LibraryLink() {
    torve::link::testing::TestServerOptions options;
    for (int i = 0; i < kTags; ++i) {
      options.tags.push_back({TagName(i), "Double"});
      names.push_back(TagName(i));
    }
    server = std::make_unique<TestServer>(folder.path(), options);
    if (!server->Started()) return;
    plantConnection = plant.Connect("", server->Endpoint());
    std::int32_t rate = 100;
    plantGroup = plant.AddGroup(plantConnection, "PLANT", rate);
    for (const std::string& name : names) {
      plantItems.push_back(plant.AddItem(plantConnection, plantGroup, name));
    }
    core.AttachHost(host.Host());
  }
  ~LibraryLink() {
    core.AttachHost(nullptr);
    host.Revoke();
  }

  // INITIALIZE with 1,000 read and 1,000 write tags and every ADD_TAG.
  void Register() {
    core.Initialize("BENCH", kTags / 2, kTags / 2, -1, server->Endpoint().c_str(), "", "DMC", "");
    for (int i = 0; i < kTags; ++i) core.AddTag(i, names[i].c_str(), 1);
  }

  // Runs the host's events until every tag in [first, last) holds `value`; the seconds it took.
  double WaitForTable(int first, int last, float value, Steady::time_point since) {
    for (;;) {
      clock.ProcessEvents();
      bool all = true;
      for (int i = first; i < last && all; ++i) all = core.Tag(i).Value == value;
      if (all || SecondsSince(since) > 30) return SecondsSince(since);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  void PlantWrites(int first, int last, double value) {
    std::vector<Handle> items(plantItems.begin() + first, plantItems.begin() + last);
    std::vector<OpcVariant> values(items.size(), OpcVariant::Double(value));
    plant.WriteItems(plantConnection, plantGroup, items, values);
  }

  // Seconds until every tag in [first, last) reads `value` on the server.
  double WaitForServer(int first, int last, double value, Steady::time_point since) {
    std::vector<Handle> items(plantItems.begin() + first, plantItems.begin() + last);
    for (;;) {
      const auto reads = plant.ReadItems(plantConnection, plantGroup, items);
      bool all = true;
      for (const auto& read : reads) all = all && read.value == OpcVariant::Double(value);
      if (all || SecondsSince(since) > 30) return SecondsSince(since);
    }
  }
};

LibraryLink* Shared(benchmark::State& state) {
  if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return nullptr;
  }
  static LibraryLink link;
  if (link.plantGroup <= 0) {
    state.SkipWithError("the test server did not start or the plant client could not connect");
    return nullptr;
  }
  return &link;
}

// The whole start of 2,000 tags: connect, items, the wait for their first values, the refresh.
void BM_LinkLibraryStart(benchmark::State& state) {
  LibraryLink* link = Shared(state);
  if (link == nullptr) return;
  for (auto _ : state) {
    state.PauseTiming();
    link->Register();
    state.ResumeTiming();
    benchmark::DoNotOptimize(link->core.StartCommunications());
    state.PauseTiming();
    link->core.StopCommunications();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LinkLibraryStart)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// 2,000 changed values written by the plant until all are in the tag table, in publishing
// intervals of the group.
void BM_LinkLibraryValuesArrive(benchmark::State& state) {
  LibraryLink* link = Shared(state);
  if (link == nullptr) return;
  link->Register();
  link->core.StartCommunications();
  double value = 0;
  double intervals = 0;
  for (auto _ : state) {
    value += 1;
    const auto start = Steady::now();
    link->PlantWrites(0, kTags, value);
    const double seconds = link->WaitForTable(0, kTags, static_cast<float>(value), start);
    state.SetIterationTime(seconds);
    intervals += seconds * 1000.0 / link->core.State().UpdateRate;
  }
  state.counters["publishing_intervals"] =
      benchmark::Counter(intervals, benchmark::Counter::kAvgIterations);
  link->core.StopCommunications();
}
BENCHMARK(BM_LinkLibraryValuesArrive)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3);

// WRITE_VALUE_LIST of 1,000 write tags: the time until it returns, and until the server holds
// every value.
void BM_LinkLibraryWriteValueList(benchmark::State& state) {
  LibraryLink* link = Shared(state);
  if (link == nullptr) return;
  link->Register();
  link->core.StartCommunications();
  link->PlantWrites(kTags / 2, kTags, 0.5);
  link->WaitForTable(kTags / 2, kTags, 0.5f, Steady::now());  // the write type is known
  std::vector<float> values(kTags / 2);
  float value = 0;
  double onServer = 0;
  for (auto _ : state) {
    value += 1;
    std::fill(values.begin(), values.end(), value);
    const auto start = Steady::now();
    benchmark::DoNotOptimize(link->core.WriteValueList(values.data()));
    state.SetIterationTime(SecondsSince(start));
    onServer += link->WaitForServer(kTags / 2, kTags, value, start);
  }
  state.counters["on_server_s"] = benchmark::Counter(onServer, benchmark::Counter::kAvgIterations);
  link->core.StopCommunications();
}
BENCHMARK(BM_LinkLibraryWriteValueList)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10)
    ->Repetitions(3);

}  // namespace

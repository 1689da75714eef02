// Benchmarks of the OPC UA client against the node-opcua test server on loopback: one link cycle
// (a batched read of 2,000 items and a batched write of 2,000 values, each waiting for the
// server's answer) over a None channel and over a Basic256Sha256 SignAndEncrypt one, and adding
// 2,000 items one call each, as the link modules do when they connect. And what one Publish
// answer as large as the client accepts (16 MB of the smallest value changes) costs to decode:
// the time, and the peak of the resident memory above what it was before (counter peak_MB); the
// client refuses such an answer once its changes pass the budget of one answer.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FloodedAnswers.h"
#include "TestFiles.h"
#include "TestServer.h"
#include "torve/link/UaOpcClient.h"
#include "ua/Channel.h"
#include "ua/Services.h"

namespace {

using torve::link::Handle;
using torve::link::OpcVariant;
using torve::link::UaOpcClient;
using torve::link::testing::TestServer;

constexpr int kItems = 2000;

std::string TagName(int i) {
  return "Tag" + std::to_string(i);
}

// One server with 2,000 Double tags and one connected client, shared by the benchmarks and ended
// with the program. Secured: the server offers Basic256Sha256 SignAndEncrypt alone, and the
// client trusts its certificate.
struct Link {
  torve::fs::testing::TempFolder folder;
  std::unique_ptr<TestServer> server;
  UaOpcClient client;
  Handle connection = torve::link::kFailed;

  explicit Link(bool secured) {
    torve::link::testing::TestServerOptions options;
    for (int i = 0; i < kItems; ++i) options.tags.push_back({TagName(i), "Double"});
    if (secured) {
      options.policies = {"Basic256Sha256"};
      options.modes = {"SignAndEncrypt"};
    }
    server = std::make_unique<TestServer>(folder.path(), options);
    if (!server->Started()) return;
    if (secured) {
      const std::filesystem::path pki = folder.path() / "client";
      std::filesystem::create_directories(pki / "trusted" / "certs");
      std::filesystem::copy_file(folder.path() / "pki" / "own" / "certs" / "test_server.pem",
                                 pki / "trusted" / "certs" / "test_server.pem");
      torve::link::UaSecuritySettings security;
      security.pkiFolder = pki;
      client.SetSecurity(security);
    }
    connection = client.Connect("", server->Endpoint());
  }

  Handle AddGroup() {
    std::int32_t rate = 1000;
    return client.AddGroup(connection, "DMC", rate);
  }
};

// The shared link, secured or not, or null with the benchmark skipped and the reason given.
Link* Shared(benchmark::State& state, bool secured = false) {
  if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return nullptr;
  }
  static Link none(false);
  static std::unique_ptr<Link> signAndEncrypt;
  if (secured && !signAndEncrypt) signAndEncrypt = std::make_unique<Link>(true);
  Link& link = secured ? *signAndEncrypt : none;
  if (link.connection <= 0) {
    state.SkipWithError("the test server did not start or the client could not connect");
    return nullptr;
  }
  return &link;
}

// Argument 0: None; 1: Basic256Sha256 SignAndEncrypt.
void BM_LinkReadWriteCycle(benchmark::State& state) {
  Link* link = Shared(state, state.range(0) == 1);
  if (link == nullptr) return;
  const Handle group = link->AddGroup();
  std::vector<Handle> items;
  for (int i = 0; i < kItems; ++i)
    items.push_back(link->client.AddItem(link->connection, group, TagName(i)));
  std::vector<OpcVariant> values(kItems);
  double written = 0;
  bool allWritten = true;
  for (auto _ : state) {
    auto reads = link->client.ReadItems(link->connection, group, items);
    benchmark::DoNotOptimize(reads);
    written += 1;
    for (OpcVariant& value : values) value = OpcVariant::Double(written);
    // The write returns with the server's outcome of every item.
    const auto outcomes = link->client.WriteItems(link->connection, group, items, values);
    for (const torve::link::ItemWrite& outcome : outcomes)
      allWritten = allWritten && outcome.status == torve::link::WriteStatus::Written;
  }
  link->client.RemoveGroup(link->connection, group);
  if (!allWritten) state.SkipWithError("the server did not take every value");
}
BENCHMARK(BM_LinkReadWriteCycle)
    ->ArgName("signAndEncrypt")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5);

void BM_LinkAddItemsOneByOne(benchmark::State& state) {
  Link* link = Shared(state);
  if (link == nullptr) return;
  for (auto _ : state) {
    state.PauseTiming();
    const Handle group = link->AddGroup();
    state.ResumeTiming();
    for (int i = 0; i < kItems; ++i) {
      benchmark::DoNotOptimize(link->client.AddItem(link->connection, group, TagName(i)));
    }
    state.PauseTiming();
    link->client.RemoveGroup(link->connection, group);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LinkAddItemsOneByOne)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// A kB figure of /proc/self/status ("VmRSS", "VmHWM").
double StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
  }
  return 0;
}

void BM_UaPublishAnswerOf16MB(benchmark::State& state) {
  using namespace torve::link;
  ua::BinaryWriter out;
  testing::WritePublishFlood(out, ua::ChannelSettings{}.maxMessageSize);
  const std::vector<std::uint8_t> answer = out.Take();
  double peakMb = 0;
  for (auto _ : state) {
    // The peak is measured from here: writing 5 sets the high-water mark to the memory in use.
    std::ofstream("/proc/self/clear_refs") << "5";
    const double before = StatusKb("VmRSS");
    try {
      ua::BinaryReader in(answer, ua::DecodeLimits{});
      benchmark::DoNotOptimize(ua::ReadPublish(in));
    } catch (const ua::DecodeError&) {
      // Refused: what it cost up to the refusal is the figure.
    }
    peakMb = std::max(peakMb, (StatusKb("VmHWM") - before) / 1024);
  }
  state.counters["answer_MB"] = static_cast<double>(answer.size()) / (1 << 20);
  state.counters["peak_MB"] = peakMb;
}
BENCHMARK(BM_UaPublishAnswerOf16MB)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

// Benchmarks of the OPC UA client against the node-opcua test server on loopback: one link cycle
// (a batched read of 2,000 items and a batched write of 2,000 values, each waiting for the
// server's answer) over a None channel and over a Basic256Sha256 SignAndEncrypt one, and adding
// 2,000 items one call each, as the link modules do when they connect. And what answers cost in
// time and in the peak of the resident memory above what it was before (counter peak_MB): one
// Publish answer as large as the client accepts (16 MB of the smallest value changes), decoded
// until refused once its changes pass the most one answer may bring; the largest Publish answer
// the client takes whole (as many string changes as one answer may bring, 16 MB) on its whole
// way from a server through the client to the notification sink; and a Read answer as large as
// the client accepts of each value of the decode-cost table, decoded or refused, with the
// decoder's steps per byte.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AnswerEdits.h"
#include "CostlyValues.h"
#include "FloodedAnswers.h"
#include "HostileProxy.h"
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

// The peak of the resident memory while `decode` runs above what it was before, in MB. A decode
// refused is measured up to its refusal.
double PeakMbOf(const std::function<void()>& decode) {
  // The heap's free memory goes back to the system first, so that what the decode takes shows in
  // the resident memory; writing 5 sets the high-water mark to the memory in use.
  ::malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  const double before = StatusKb("VmRSS");
  try {
    decode();
  } catch (const torve::link::ua::DecodeError&) {
  }
  return (StatusKb("VmHWM") - before) / 1024;
}

// Decodes `answer` with `decode` at each iteration; the counters give the answer's size and the
// peak memory of its decoding. Returns the decoder's steps.
std::size_t MeasureDecode(benchmark::State& state, const std::vector<std::uint8_t>& answer,
                          const std::function<void(torve::link::ua::BinaryReader&)>& decode) {
  using namespace torve::link;
  double peakMb = 0;
  std::size_t steps = 0;
  for (auto _ : state) {
    ua::BinaryReader in(answer, ua::DecodeLimits{});
    peakMb = std::max(peakMb, PeakMbOf([&] { decode(in); }));
    steps = in.Spent();
  }
  state.counters["answer_MB"] = static_cast<double>(answer.size()) / (1 << 20);
  state.counters["peak_MB"] = peakMb;
  return steps;
}

void BM_UaPublishAnswerOf16MB(benchmark::State& state) {
  using namespace torve::link;
  ua::BinaryWriter out;
  testing::WritePublishFlood(out, ua::ChannelSettings{}.maxMessageSize);
  MeasureDecode(state, out.Take(), [](ua::BinaryReader& in) { ua::ReadPublish(in); });
}
BENCHMARK(BM_UaPublishAnswerOf16MB)->Unit(benchmark::kMillisecond)->Iterations(5);

// The fields of the largest Publish answer the client takes whole: as many string changes of
// `item` as one answer may bring, in notifications of the longest body, as long as fits the
// largest message.
std::vector<std::uint8_t> LargestAcceptedPublish(std::uint32_t item) {
  using namespace torve::link;
  const std::size_t notifications = 16;
  const std::size_t perNotification = ua::kMaxChangesPerPublish / notifications;
  const std::size_t changeBytes = (ua::DecodeLimits{}.maxStringBytes - 16) / perNotification;
  // A change: its handle, the data value's and the variant's masks, the string's length.
  const std::string text(changeBytes - 10, 'v');
  ua::BinaryWriter changes;
  for (std::size_t c = 0; c < perNotification; ++c) {
    changes.UInt32(item);
    ua::WriteDataValue(changes, ua::Variant{ua::BuiltIn::String, false, text, {}});
  }
  ua::BinaryWriter out;
  testing::WriteDataChangePublish(out, notifications, perNotification, changes);
  return out.Take();
}

// A man in the middle before the server, in a process of its own so that what it holds does not
// count in this one: for each item handle written to its command pipe it puts the largest Publish
// answer the client takes whole, of that item, in place of the fields of the next Publish answer.
class PublishingProxy {
 public:
  explicit PublishingProxy(std::uint16_t serverPort) {
    int commands[2], replies[2];
    if (::pipe(commands) != 0) return;
    if (::pipe(replies) != 0) {
      ::close(commands[0]);
      ::close(commands[1]);
      return;
    }
    child_ = ::fork();
    if (child_ == 0) {
      ::close(commands[1]);
      ::close(replies[0]);
      Serve(serverPort, commands[0], replies[1]);
      ::_exit(0);
    }
    ::close(commands[0]);
    ::close(replies[1]);
    commands_ = commands[1];
    replies_ = replies[0];
    if (child_ < 0 || ::read(replies_, &port_, sizeof port_) != sizeof port_) port_ = 0;
  }
  // The child ends when its command pipe closes.
  ~PublishingProxy() {
    if (commands_ >= 0) ::close(commands_);
    if (replies_ >= 0) ::close(replies_);
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
  }
  PublishingProxy(const PublishingProxy&) = delete;
  PublishingProxy& operator=(const PublishingProxy&) = delete;

  std::string Url() const { return "opc.tcp://127.0.0.1:" + std::to_string(port_); }
  bool Running() const { return port_ != 0; }
  // Makes the answer for `item` the next; false when the child did not.
  bool Arm(Handle item) {
    const auto handle = static_cast<std::uint32_t>(item);
    char made = 0;
    return ::write(commands_, &handle, sizeof handle) == sizeof handle &&
           ::read(replies_, &made, 1) == 1;
  }

 private:
  static void Serve(std::uint16_t serverPort, int commands, int replies) {
    std::mutex mutex;
    std::vector<std::uint8_t> fields;  // armed when not empty
    torve::link::testing::HostileProxy proxy(
        serverPort,
        {std::nullopt, [&](std::vector<std::uint8_t>& body) {
           std::lock_guard lock(mutex);
           if (!fields.empty() && torve::link::testing::ReplacePublishFields(body, fields)) {
             fields.clear();
           }
         }});
    const std::string url = proxy.Url();
    const auto port = static_cast<std::uint16_t>(std::stoi(url.substr(url.rfind(':') + 1)));
    if (::write(replies, &port, sizeof port) != sizeof port) return;
    for (std::uint32_t item = 0; ::read(commands, &item, sizeof item) == sizeof item;) {
      std::vector<std::uint8_t> next = LargestAcceptedPublish(item);
      {
        std::lock_guard lock(mutex);
        fields = std::move(next);
      }
      const char made = 1;
      if (::write(replies, &made, 1) != 1) return;
    }
  }

  pid_t child_ = -1;
  int commands_ = -1;
  int replies_ = -1;
  std::uint16_t port_ = 0;
};

// A client subscribed to a server of one string tag through the publishing man in the middle,
// its notifications counted, and a client of the plant's own that changes the tag.
struct PublishedLink {
  torve::fs::testing::TempFolder folder;
  std::unique_ptr<TestServer> server;
  std::unique_ptr<PublishingProxy> proxy;
  UaOpcClient client;
  UaOpcClient plant;
  Handle item = torve::link::kFailed;
  Handle plantConnection = torve::link::kFailed, plantGroup = torve::link::kFailed;
  std::atomic<std::size_t> notified{0};

  PublishedLink() {
    torve::link::testing::TestServerOptions options;
    options.tags.push_back({"S", "String"});
    server = std::make_unique<TestServer>(folder.path(), options);
    if (!server->Started()) return;
    const std::string computer = server->Computer();
    proxy = std::make_unique<PublishingProxy>(
        static_cast<std::uint16_t>(std::stoi(computer.substr(computer.rfind(':') + 1))));
    if (!proxy->Running()) return;
    const Handle connection = client.Connect("", proxy->Url());
    std::int32_t rate = 100;
    const Handle group = client.AddGroup(connection, "DMC", rate);
    item = client.AddItem(connection, group, "S");
    client.EnableNotification(connection, [this](const auto&) { ++notified; });
    plantConnection = plant.Connect("", server->Endpoint());
    plantGroup = plant.AddGroup(plantConnection, "PLANT", rate);
  }

  // Arms the man in the middle and changes the tag, so that the next Publish answer brings the
  // largest one in its place; waits until `count` notifications more have come, at most a
  // minute. False when they did not.
  bool Publish(std::size_t count) {
    const std::size_t before = notified;
    if (!proxy->Arm(item)) return false;
    plant.WriteItem(plantConnection, plantGroup, plant.AddItem(plantConnection, plantGroup, "S"),
                    torve::link::OpcVariant::String("changed " + std::to_string(before)));
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (notified < before + count && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return notified >= before + count;
  }
};

// The largest Publish answer the client takes whole (as many string changes as one answer may
// bring, 16 MB) on its way through the client: assembled from its chunks, decoded and handed to
// the notification sink change by change.
void BM_UaLargestAcceptedPublishAnswer(benchmark::State& state) {
  using namespace torve::link;
  if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  static PublishedLink link;
  if (link.item <= 0) {
    state.SkipWithError("the test server did not start or the client could not subscribe");
    return;
  }
  double peakMb = 0;
  bool whole = true;
  for (auto _ : state) {
    peakMb = std::max(peakMb,
                      PeakMbOf([&] { whole = link.Publish(ua::kMaxChangesPerPublish) && whole; }));
  }
  state.counters["answer_MB"] =
      static_cast<double>(LargestAcceptedPublish(static_cast<std::uint32_t>(link.item)).size()) /
      (1 << 20);
  state.counters["peak_MB"] = peakMb;
  if (!whole) state.SkipWithError("not every change of the answer reached the sink");
}
BENCHMARK(BM_UaLargestAcceptedPublishAnswer)->Unit(benchmark::kMillisecond)->Iterations(3);

// A Read answer as large as the client accepts full of one costly value of the decode-cost
// table (argument: its place in the table), decoded or refused.
void BM_UaReadAnswerOfCostlyValues(benchmark::State& state) {
  using namespace torve::link;
  const auto values = testing::CostlyValues();
  const testing::CostlyValue& value = values.at(static_cast<std::size_t>(state.range(0)));
  ua::BinaryWriter out;
  const std::size_t results =
      testing::WriteReadAnswerOf(out, value, ua::ChannelSettings{}.maxMessageSize);
  const std::vector<std::uint8_t> answer = out.Take();
  const std::size_t steps = MeasureDecode(
      state, answer, [results](ua::BinaryReader& in) { ua::ReadReadResults(in, results); });
  state.counters["steps_per_byte"] =
      static_cast<double>(steps) / static_cast<double>(answer.size());
  state.SetLabel(value.name);
}
BENCHMARK(BM_UaReadAnswerOfCostlyValues)
    ->DenseRange(0, static_cast<int>(torve::link::testing::CostlyValues().size()) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

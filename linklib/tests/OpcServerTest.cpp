// OPC mode against the node-opcua test server: items, values arriving through the host, writes
// by the last value's type, the stop, a server that dies, and Publish answers that a man in the
// middle replaced.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "AnswerEdits.h"
#include "CostlyValues.h"
#include "Eventually.h"
#include "HostileProxy.h"
#include "LinkFixture.h"
#include "TestServer.h"
#include "torve/link/UaOpcClient.h"
#include "ua/Services.h"

namespace torve::linklib::testing {
namespace {

using link::OpcVariant;
using link::VariantType;
using link::testing::Eventually;
using link::testing::TestServer;
namespace ua = link::ua;

// A link library with the test server, reached directly or through a man in the middle, and a
// client of the plant's own that changes and reads the server's values.
class ServedLink : public LinkFixture {
 protected:
  // The start and stop limit behind the man in the middle: well above the start's wait of 2.5 s
  // for the first values, so that a quick path starts even on a loaded machine.
  static constexpr std::chrono::milliseconds kLimit{6000};
  // What may pass after the limit: the call under way fails and the connection is dropped.
  static constexpr std::chrono::milliseconds kGrace{1000};

  // Starts the server; false (with the test skipped or failed) when it cannot run.
  bool StartServer(const link::testing::TestServerOptions& options) {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) {
      [&] { GTEST_SKIP() << why; }();
      return false;
    }
    server = std::make_unique<TestServer>(serverFolder.path(), options);
    EXPECT_TRUE(server->Started()) << server->Output();
    return server->Started();
  }

  // Puts a man in the middle with `edits` before the server and makes the library over the OPC UA
  // client, its start and stop within kLimit.
  void MakeBehindProxy(link::testing::ProxyEdits edits) {
    const std::string computer = server->Computer();
    proxy = std::make_unique<link::testing::HostileProxy>(
        static_cast<std::uint16_t>(std::stoi(computer.substr(computer.rfind(':') + 1))),
        std::move(edits));
    Make(std::make_unique<link::UaOpcClient>());
    core->SetStartStopLimit(kLimit);
  }

  // Connects the plant's client; false when it could not.
  bool ConnectPlant() {
    plantConnection = plant.Connect("", server->Endpoint());
    std::int32_t rate = 100;
    plantGroup = plant.AddGroup(plantConnection, "PLANT", rate);
    return plantGroup > 0;
  }
  void PlantWrites(const std::string& tag, const OpcVariant& value) {
    plant.WriteItem(plantConnection, plantGroup, plant.AddItem(plantConnection, plantGroup, tag),
                    value);
  }
  OpcVariant PlantReads(const std::string& tag) {
    return plant
        .ReadItem(plantConnection, plantGroup, plant.AddItem(plantConnection, plantGroup, tag))
        .value;
  }

  // Waits, running the host's events, until the condition holds.
  bool Arrives(const std::function<bool()>& condition) {
    return Eventually([&] {
      clock.ProcessEvents();
      return condition();
    });
  }

  // How long the export took.
  template <class Export>
  static std::chrono::milliseconds Timed(Export run) {
    const auto began = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 began);
  }

  fs::testing::TempFolder serverFolder;
  std::unique_ptr<TestServer> server;
  std::unique_ptr<link::testing::HostileProxy> proxy;
  link::UaOpcClient plant;
  link::Handle plantConnection = link::kFailed;
  link::Handle plantGroup = link::kFailed;
};

class OpcServer : public ServedLink {
 protected:
  // Starts the server and the library's link; false (with the test skipped or failed) when the
  // server cannot run.
  bool Start() {
    link::testing::TestServerOptions options;
    options.tags = {{"R1", "Double"}, {"R2", "Int32"}, {"W1", "Int32"}, {"W2", "Int16"}};
    if (!StartServer(options)) return false;
    Make(std::make_unique<link::UaOpcClient>());
    EXPECT_EQ(Init(4, 2, -1, server->Endpoint().c_str(), "", "DMC", ""), 1);
    AddTags({"R1", "R2", "R1", "NOPE", "W1", "W2"});
    StartLogging();
    EXPECT_EQ(core->StartCommunications(), 1);
    return ConnectPlant();
  }
};

TEST_F(OpcServer, ValuesArriveWritesFollowTheTypeAndADeadServerIsNoLink) {
  if (!Start()) return;
  const std::vector<std::string> started = LoggedTexts();
  EXPECT_NE(std::find(started.begin(), started.end(), "Invalid Tag Handle: NOPE"), started.end());
  EXPECT_EQ(core->Tag(0).OpcItem, core->Tag(2).OpcItem);
  EXPECT_TRUE(Arrives([&] { return core->Tag(5).Updated == 1; }));

  PlantWrites("R1", OpcVariant::Double(3.5));
  PlantWrites("R2", OpcVariant::Signed(VariantType::I4, 42));
  EXPECT_TRUE(Arrives([&] { return core->Tag(2).Value == 3.5f && core->Tag(1).Value == 42.0f; }));
  float values[4] = {};
  EXPECT_EQ(core->ReadValueList(values), 1);
  EXPECT_EQ(values[0], 3.5f);

  const float written[2] = {12.7f, -3.7f};
  EXPECT_EQ(core->WriteValueList(written), 1);
  EXPECT_TRUE(Eventually([&] {
    return PlantReads("W1") == OpcVariant::Signed(VariantType::I4, 12) &&
           PlantReads("W2") == OpcVariant::Signed(VariantType::I2, -3);
  }));
  StartLogging();
  EXPECT_EQ(core->WriteValue("NOPE", 1.0f), 1);
  EXPECT_EQ(LoggedTexts(),
            (std::vector<std::string>{"Unknown or Unsupported OPC Type", "Value Not Written"}));

  server->Kill();
  EXPECT_TRUE(Arrives([&] { return core->ReadValueList(values) == 0; }));
  Pump(5000);
  const std::vector<std::string> texts = LoggedTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Bad Data From Server"), texts.end());
  core->StopCommunications();
  core->StopCommunications();
  EXPECT_FALSE(core->State().Initialised);
}

// START and STOP against a path that holds every chunk of the server: each ends within its time
// limit however slow the path, and one that ran out of time says at which step. Every hold is
// below each call's own limit of 5 s, so a start that fails fails for want of its overall time.
struct SlowPathCase {
  const char* what;
  int tags;
  int holdMs;
  bool mustStart;  // the path is quick enough for any start to finish
};

class SlowPath : public ServedLink, public ::testing::WithParamInterface<SlowPathCase> {
 protected:
  bool Start() {
    link::testing::TestServerOptions options;
    for (int i = 0; i < GetParam().tags; ++i) options.tags.push_back({Tag(i), "Double"});
    if (!StartServer(options)) return false;
    MakeBehindProxy({});
    EXPECT_EQ(Init(GetParam().tags - 1, 1, -1, proxy->Url().c_str(), "", "DMC", ""), 1);
    std::vector<std::string> names;
    for (int i = 0; i < GetParam().tags; ++i) names.push_back(Tag(i));
    AddTags(names);
    StartLogging();
    return true;
  }

  static std::string Tag(int i) { return "T" + std::to_string(i); }

  bool LoggedTimeout(const std::string& exportName) const {
    const std::vector<std::string> texts = LoggedTexts();
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
      return text.rfind(exportName + " timed out while ", 0) == 0;
    });
  }

  // Whether the log names the step a failure ended: the export's own time limit, or the
  // connect's, whose step limit may end a channel's opening first.
  bool LoggedFailedStep() const {
    const std::vector<std::string> texts = LoggedTexts();
    return std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
      return text.find(" while ") != std::string::npos;
    });
  }
};

TEST_P(SlowPath, StartEndsWithinItsLimit) {
  if (!Start()) return;
  proxy->HoldChunks(std::chrono::milliseconds(GetParam().holdMs));
  std::int32_t started = 0;
  EXPECT_LE(Timed([&] { started = core->StartCommunications(); }), kLimit + kGrace);
  if (GetParam().mustStart) {
    EXPECT_EQ(started, 1);
  }
  if (started == 0) {
    EXPECT_TRUE(LoggedFailedStep());
  } else {
    EXPECT_FALSE(LoggedTimeout("START_COMMUNICATIONS"));
  }
  core->StopCommunications();
}

TEST_P(SlowPath, StopEndsWithinItsLimit) {
  if (!Start()) return;
  ASSERT_EQ(core->StartCommunications(), 1);
  proxy->HoldChunks(std::chrono::milliseconds(GetParam().holdMs));
  const std::chrono::milliseconds took = Timed([&] { core->StopCommunications(); });
  EXPECT_LE(took, kLimit + kGrace);
  if (took >= kLimit) {
    EXPECT_TRUE(LoggedTimeout("STOP_COMMUNICATIONS"));
  }
  EXPECT_FALSE(core->State().Initialised);
}

INSTANTIATE_TEST_SUITE_P(Paths, SlowPath,
                         ::testing::Values(SlowPathCase{"quick", 3, 0, true},
                                           SlowPathCase{"three_tags_slow", 3, 600, false},
                                           SlowPathCase{"ten_tags_slow", 10, 600, false},
                                           SlowPathCase{"ten_tags_held_long", 10, 4500, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// The fields of the next Publish answer replaced, once armed, by a man in the middle of the
// unsecured channel, who counts the Publish answers.
class PublishEdit {
 public:
  void Arm(ua::Bytes fields) {
    std::lock_guard lock(mutex_);
    fields_ = std::move(fields);
    armed_ = true;
  }
  bool Sent() const { return sent_; }
  // The Publish answers that came through so far, each the answer to one request.
  int PublishAnswers() const { return publishAnswers_; }

  void Edit(ua::Bytes& body) {
    if (!link::testing::IsAnswer(body, ua::MessageId::PublishResponse)) return;
    ++publishAnswers_;
    std::lock_guard lock(mutex_);
    if (!armed_) return;
    link::testing::ReplacePublishFields(body, fields_);
    armed_ = false;
    sent_ = true;
  }

 private:
  std::mutex mutex_;
  ua::Bytes fields_;
  bool armed_ = false;
  std::atomic<bool> sent_{false};
  std::atomic<int> publishAnswers_{0};
};

// A started link to the test server through a man in the middle who replaces a Publish answer.
class EditedPublish : public ServedLink {
 protected:
  bool Start() {
    link::testing::TestServerOptions options;
    options.tags = {{"R1", "Double"}, {"W1", "Double"}};
    if (!StartServer(options)) return false;
    MakeBehindProxy({std::nullopt, [this](ua::Bytes& body) { edit.Edit(body); }});
    EXPECT_EQ(Init(1, 1, -1, proxy->Url().c_str(), "", "DMC", ""), 1);
    AddTags({"R1", "W1"});
    StartLogging();
    EXPECT_EQ(core->StartCommunications(), 1);
    return ConnectPlant();
  }

  // Arms the edit with `fields` and changes a value at the server, so that the next Publish
  // answer brings them; false when none came.
  bool PublishInstead(ua::BinaryWriter fields) {
    edit.Arm(fields.Take());
    PlantWrites("R1", OpcVariant::Double(++written));
    return Eventually([&] { return edit.Sent(); });
  }

  // The Publish answers that come through in kWatched from now.
  int PublishAnswersWhileWatched() {
    const int before = edit.PublishAnswers();
    std::this_thread::sleep_for(kWatched);
    return edit.PublishAnswers() - before;
  }

  static constexpr std::chrono::milliseconds kWatched{2000};
  // However quickly the server answers, Publish requests go out no faster than this.
  static constexpr std::chrono::milliseconds kQuickestPublish{100};
  PublishEdit edit;
  double written = 0;
};

// A server that answers every Publish request at once without values, as a keep-alive, is asked
// no faster than a pause after each such answer allows, and the link stays up.
TEST_F(EditedPublish, KeepAlivesAnsweredAtOnceAreAskedForNoFasterThanAPause) {
  if (!Start()) return;
  float values[1] = {};
  EXPECT_TRUE(Arrives([&] { return core->ReadValueList(values) == 1; }));
  ASSERT_TRUE(server->AnswerPublishAtOnce(""));
  PlantWrites("R1", OpcVariant::Double(++written));  // the requests the server holds come back
  EXPECT_LE(PublishAnswersWhileWatched(), kWatched / kQuickestPublish);
  EXPECT_EQ(core->ReadValueList(values), 1);
  EXPECT_LE(Timed([&] { core->StopCommunications(); }), kLimit + kGrace);
}

// A STOP that comes while the client's reader decodes a Publish answer as costly as its values
// can make it (the largest notification of every shape of the table) ends within its limit.
TEST_F(EditedPublish, StopWhileTheReaderDecodesACostlyAnswerEndsWithinItsLimit) {
  if (!Start()) return;
  ua::BinaryWriter fields;
  link::testing::WritePublishOf(fields, link::testing::CostlyValues(),
                                ua::DecodeLimits{}.maxStringBytes - 64);
  ASSERT_TRUE(PublishInstead(std::move(fields)));
  EXPECT_LE(Timed([&] { core->StopCommunications(); }), kLimit + kGrace);
  EXPECT_FALSE(core->State().Initialised);
}

class EndedNotifications;

// What ends the notifications of a started link, and the words its log line names it by.
struct EndedNotificationsCase {
  const char* name;
  std::function<bool(EndedNotifications&)> end;  // false when it could not be brought about
  const char* named;
};

void PrintTo(const EndedNotificationsCase& c, std::ostream* out) {
  *out << c.name;
}

class EndedNotifications : public EditedPublish,
                           public ::testing::WithParamInterface<EndedNotificationsCase> {
 public:
  bool Publish(const std::function<void(ua::BinaryWriter&)>& write) {
    ua::BinaryWriter fields;
    write(fields);
    return PublishInstead(std::move(fields));
  }
  bool DropSubscriptions() { return server->DropSubscriptions(); }
  // The server ends the subscriptions at the next Publish answer, which a value change brings.
  bool EndSubscriptions() {
    if (!server->AnswerPublishAtOnce("BadTimeout")) return false;
    PlantWrites("R1", OpcVariant::Double(++written));
    return true;
  }
};

// A Publish answer the client refuses, Publish requests the server fails until none is out, or a
// subscription the server ended: the log says why the values stopped, the host's read of the
// values says the link is down, and however the server answers from then on, Publish requests
// go out no faster than a pause after each answer without values allows.
TEST_P(EndedNotifications, AreLoggedAndReadAsNoLink) {
  if (!Start()) return;
  float values[1] = {};
  EXPECT_TRUE(Arrives([&] { return core->ReadValueList(values) == 1; }));
  ASSERT_TRUE(GetParam().end(*this));
  EXPECT_TRUE(Arrives([&] { return core->ReadValueList(values) == 0; }));
  EXPECT_LE(PublishAnswersWhileWatched(), kWatched / kQuickestPublish);
  const std::vector<std::string> texts = LoggedTexts();
  const auto ended = std::find_if(texts.begin(), texts.end(), [](const std::string& text) {
    return text.rfind("OPC notifications ended: ", 0) == 0;
  });
  ASSERT_NE(ended, texts.end());
  EXPECT_NE(ended->find(GetParam().named), std::string::npos) << *ended;
  EXPECT_EQ(std::count(texts.begin(), texts.end(), *ended), 1);
  EXPECT_LE(Timed([&] { core->StopCommunications(); }), kLimit + kGrace);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, EndedNotifications,
    ::testing::Values(
        EndedNotificationsCase{"TooManyValueChanges",
                               [](EndedNotifications& test) {
                                 return test.Publish([](ua::BinaryWriter& out) {
                                   link::testing::WritePublishOfEmptyChanges(
                                       out, ua::kMaxChangesPerPublish + 1);
                                 });
                               },
                               "a Publish answer of more than 65536 value changes"},
        EndedNotificationsCase{"ArraysOfNulls",
                               [](EndedNotifications& test) {
                                 return test.Publish([](ua::BinaryWriter& out) {
                                   link::testing::WritePublishOf(out, link::testing::CostlyValues(),
                                                                 4096);
                                 });
                               },
                               "an array of Null values"},
        EndedNotificationsCase{"SubscriptionTimedOutAtTheServer",
                               [](EndedNotifications& test) { return test.EndSubscriptions(); },
                               "the server ended the subscription (0x800A0000)"},
        EndedNotificationsCase{"SubscriptionsDroppedByTheServer",
                               [](EndedNotifications& test) { return test.DropSubscriptions(); },
                               "Publish requests failed in a row"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::linklib::testing

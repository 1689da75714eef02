// The online folder's OPC UA settings as the client reads them at a connect: every line of
// OpcSecurity.ini as written, a value it does not know refused with its line, and the password of
// the server connected read from a password file that is its owner's alone.

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "Loopback.h"
#include "TestFiles.h"
#include "torve/link/UaOpcClient.h"
#include "ua/GuardedFiles.h"

namespace torve::link::testing {
namespace {

namespace fsys = std::filesystem;
using namespace std::chrono_literals;

// A port on the loopback interface that refuses connections: bound, never listening.
class RefusingPort {
 public:
  RefusingPort() {
    std::uint16_t port = 0;
    socket_ = BindLoopback(0, port);
    url_ = "opc.tcp://127.0.0.1:" + std::to_string(port);
  }
  ~RefusingPort() { ::close(socket_); }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  const std::string& Url() const { return url_; }

 private:
  int socket_;
  std::string url_;
};

// Replaces every "{url}" of the text by `url`.
std::string WithUrl(std::string text, const std::string& url) {
  for (auto at = text.find("{url}"); at != std::string::npos; at = text.find("{url}", at)) {
    text.replace(at, 5, url);
  }
  return text;
}

class SettingsFolder : public ::testing::Test {
 protected:
  void WriteSettings(const std::string& text) const {
    std::ofstream(folder.path() / "OpcSecurity.ini", std::ios::binary) << WithUrl(text, port.Url());
  }
  fsys::path Passwords() const { return folder.path() / "pki" / "private" / "OpcPasswords"; }
  void WritePasswords(const std::string& text, fsys::perms mode) const {
    fsys::create_directories(Passwords().parent_path());
    std::ofstream(Passwords(), std::ios::binary) << WithUrl(text, port.Url());
    fsys::permissions(Passwords(), mode);
  }

  // Why a connect to `server` (its URL, the refusing port's) failed: the settings' reason, or
  // nothing when the settings let it on to the port, which refused it.
  std::string ConnectError(const std::string& server) const {
    UaClientSettings settings;
    settings.connectTimeout = 1s;
    UaOpcClient client(settings);
    client.SetSecuritySource([this] { return LoadUaSecurity(folder.path()); });
    EXPECT_EQ(client.Connect("", WithUrl(server, port.Url())), kFailed);
    const std::string error = client.LastConnectError();
    return error == "no connection to 127.0.0.1 while reading the server's endpoints" ? "" : error;
  }

  fs::testing::TempFolder folder;
  RefusingPort port;
};

struct SettingsCase {
  const char* name;
  std::string file;
  std::string server;
  UaServerSecurity expected;
  std::string refusal;  // what a connect to the server says; empty: the settings are good
};

void PrintTo(const SettingsCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<SettingsCase> SettingsCases() {
  const std::string plantA = "[{url}/UA]\nPolicy=Basic256Sha256\nUser=plant-a\n";
  return {
      {"HashInASection",
       plantA + "[{url}/UA#main]\nUser=plant-b\n",
       "{url}/UA#main",
       {"", "", "plant-b", ""},
       ""},
      {"HashInASectionLeavesTheOneBefore",
       plantA + "[{url}/UA#main]\nUser=plant-b\n",
       "{url}/UA",
       {"Basic256Sha256", "", "plant-a", ""},
       ""},
      {"SemicolonInASection", "[{url}/UA;2]\nUser=b\n", "{url}/UA;2", {"", "", "b", ""}, ""},
      {"SemicolonInAUser", "[{url}]\nUser=op;shift2\n", "{url}", {"", "", "op;shift2", ""}, ""},
      {"HashInAUser", "[{url}]\nUser=op#2\n", "{url}", {"", "", "op#2", ""}, ""},
      {"CommentLines",
       "; servers\n# of the plant\n  ; indented\n[{url}]\n;User=nobody\nMode=Sign\r\n",
       "{url}",
       {"", "Sign", "", ""},
       ""},
      {"BlanksAroundKeysAndValues",
       "[ {url} ]\n  Policy = None \r\n",
       "{url}",
       {"None", "", "", ""},
       ""},
      {"EveryKnownValue",
       "[{url}]\nPolicy=Aes128_Sha256_RsaOaep\nMode=SignAndEncrypt\n[{url}/b]\n"
       "Policy=Aes256_Sha256_RsaPss\nMode=None\n",
       "{url}",
       {"Aes128_Sha256_RsaOaep", "SignAndEncrypt", "", ""},
       ""},
      {"EmptyValuesTakeTheBest", "[{url}]\nPolicy=\nMode=\n", "{url}", {}, ""},
      {"UnknownPolicy",
       "[{url}]\n\nPolicy=Basic256sha256\n",
       "{url}",
       {"Basic256sha256", "", "", ""},
       "OpcSecurity.ini line 3: unknown Policy \"Basic256sha256\""},
      {"UnknownMode",
       "[{url}]\nMode=Encrypt\n",
       "{url}",
       {"", "Encrypt", "", ""},
       "OpcSecurity.ini line 2: unknown Mode \"Encrypt\""},
      {"CommentAfterAValue",
       "[{url}]\nPolicy=None ; no security\n",
       "{url}",
       {"None ; no security", "", "", ""},
       "OpcSecurity.ini line 2: unknown Policy \"None ; no security\""},
      {"UnknownValueOfAnotherServer",
       "[{url}/b]\nMode=Encrypt\n[{url}]\nUser=a\n",
       "{url}",
       {"", "", "a", ""},
       ""},
  };
}

class SettingsLines : public SettingsFolder, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsLines, AreReadAsWrittenAndUnknownValuesRefusedWithTheirLine) {
  const SettingsCase& c = GetParam();
  WriteSettings(c.file);
  const UaServerSecurity read = LoadUaSecurity(folder.path()).For(WithUrl(c.server, port.Url()));
  EXPECT_EQ(read.policy, c.expected.policy);
  EXPECT_EQ(read.mode, c.expected.mode);
  EXPECT_EQ(read.userName, c.expected.userName);
  EXPECT_EQ(ConnectError(c.server), c.refusal);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsLines, ::testing::ValuesIn(SettingsCases()),
                         [](const auto& info) { return std::string(info.param.name); });

constexpr fsys::perms kOwnerOnly = fsys::perms::owner_read | fsys::perms::owner_write;

struct PasswordFileCase {
  const char* name;
  std::function<void(const fsys::path& file)> change;  // after the file is written 0600
  std::string refusal;  // what a connect of the user says, up to the file's name
};

void PrintTo(const PasswordFileCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<PasswordFileCase> PasswordFileCases() {
  const auto adds = [](fsys::perms more) {
    return
        [more](const fsys::path& file) { fsys::permissions(file, more, fsys::perm_options::add); };
  };
  return {
      {"OwnerOnly", [](const fsys::path&) {}, ""},
      {"ReadableByTheGroup", adds(fsys::perms::group_read), "may be read by others"},
      {"ReadableByOthers", adds(fsys::perms::others_read), "may be read by others"},
      {"WritableByOthers", adds(fsys::perms::others_write), "may be read by others"},
      {"LinkToAnOwnerOnlyFile",
       [](const fsys::path& file) {
         fsys::rename(file, file.parent_path() / "elsewhere");
         fsys::create_symlink(file.parent_path() / "elsewhere", file);
       },
       "is a symbolic link"},
      {"FolderLinkedElsewhere",
       [](const fsys::path& file) {
         const fsys::path folder = file.parent_path();
         fsys::rename(folder, folder.parent_path() / "elsewhere");
         fsys::create_directory_symlink(folder.parent_path() / "elsewhere", folder);
       },
       "is reached through a symbolic link"},
      {"PkiFolderLinkedElsewhere",
       [](const fsys::path& file) {
         const fsys::path pki = file.parent_path().parent_path();
         fsys::rename(pki, pki.parent_path() / "elsewhere");
         fsys::create_directory_symlink(pki.parent_path() / "elsewhere", pki);
       },
       "is reached through a symbolic link"},
      {"Folder",
       [](const fsys::path& file) {
         fsys::remove(file);
         fsys::create_directory(file);
       },
       "is not a plain file"},
      {"LargerThanAnyPasswordFile",
       [](const fsys::path& file) { fsys::resize_file(file, ua::kMaxSecretFileBytes + 1); },
       "is larger than " + std::to_string(ua::kMaxSecretFileBytes) + " bytes"},
  };
}

class PasswordFile : public SettingsFolder,
                     public ::testing::WithParamInterface<PasswordFileCase> {};

TEST_P(PasswordFile, IsUsedOnlyAsAPlainFileOfItsOwnerAlone) {
  const PasswordFileCase& c = GetParam();
  WriteSettings("[{url}]\nUser=operator\n");
  WritePasswords("{url}\tsecret\n", kOwnerOnly);
  c.change(Passwords());
  const std::string error = ConnectError("{url}");
  if (c.refusal.empty()) {
    EXPECT_EQ(error, "");
  } else {
    EXPECT_EQ(error, "the password file " + Passwords().string() + " " + c.refusal + ": not used");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PasswordFile, ::testing::ValuesIn(PasswordFileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFolder, APasswordFileOfAnotherUserIsNotUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give the file to another user";
  WriteSettings("[{url}]\nUser=operator\n");
  WritePasswords("{url}\tsecret\n", kOwnerOnly);
  ASSERT_EQ(::chown(Passwords().c_str(), 65534, 65534), 0);
  EXPECT_EQ(ConnectError("{url}"),
            "the password file " + Passwords().string() + " belongs to another user: not used");
}

// The settings hold no password: each connect reads the one of its server, and only then.
TEST_F(SettingsFolder, NoPasswordIsHeldBeforeItsServerIsConnected) {
  WriteSettings("[{url}]\nUser=operator\n[{url}/b]\nUser=other\n");
  WritePasswords("{url}\tsecret\n{url}/b\tother secret\n", kOwnerOnly);
  const UaSecuritySettings settings = LoadUaSecurity(folder.path());
  EXPECT_EQ(settings.For(port.Url()).password, "");
  EXPECT_EQ(settings.For(port.Url() + "/b").password, "");
  EXPECT_EQ(settings.For(port.Url()).userName, "operator");
}

// The processor time of this thread so far. Unlike the clock on the wall it does not run while
// the thread waits for a processor, so that a busy machine does not lengthen what is measured.
std::chrono::nanoseconds ThreadProcessorTime() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The least processor time of a few runs of `run`, so that one slowed by the caches of a busy
// machine does not count.
std::chrono::nanoseconds LeastProcessorTimeOf(const std::function<void()>& run) {
  auto least = std::chrono::nanoseconds::max();
  for (int i = 0; i < 3; ++i) {
    const auto start = ThreadProcessorTime();
    run();
    least = std::min(least, ThreadProcessorTime() - start);
  }
  return least;
}

// Finding the server's line costs time in proportion to the file: lines without a tab before it
// are passed over once each. Eight times the lines may take about eight times as long, far from
// the sixty-four times of a search that runs to the file's end from every line.
TEST_F(SettingsFolder, PasswordLineIsFoundInTimeLinearInTheFile) {
  WriteSettings("[plant]\nUser=operator\n");
  const UaSecuritySettings settings = LoadUaSecurity(folder.path());
  const auto timeFor = [&](int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += "a line without a tab " + std::to_string(i) + "\n";
    WritePasswords(text + "plant\tsecret\n", kOwnerOnly);
    return LeastProcessorTimeOf([&] {
      std::string error;
      EXPECT_EQ(settings.ForConnect("plant", error).password, "secret");
      EXPECT_EQ(error, "");
    });
  };
  const auto few = timeFor(16 << 10);
  const auto many = timeFor(128 << 10);
  EXPECT_LT(many, few * 24) << "16k lines: " << few.count() << " ns, 128k lines: " << many.count()
                            << " ns";
}

TEST(UaSecuritySettingsFile, EntriesAndTheConnectedServersPasswordAreRead) {
  fs::testing::TempFolder folder;
  std::ofstream(folder.path() / "OpcSecurity.ini")
      << "; OPC UA servers\n[opc.tcp://plant:4840]\nPolicy = Basic256Sha256\nMode=Sign\n"
         "User=operator\n\n[Other]\nPolicy=None\n";
  fsys::create_directories(folder.path() / "pki" / "private");
  const auto passwords = folder.path() / "pki" / "private" / "OpcPasswords";
  std::ofstream(passwords) << "Other\tnot this\nopc.tcp://plant:4840\tpass; word\r\nUnknown\tx\n";
  fsys::permissions(passwords, kOwnerOnly);
  const UaSecuritySettings settings = LoadUaSecurity(folder.path());
  EXPECT_EQ(settings.pkiFolder, folder.path() / "pki");
  std::string error = "unset";
  const UaServerSecurity plant = settings.ForConnect("opc.tcp://plant:4840", error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(plant.policy, "Basic256Sha256");
  EXPECT_EQ(plant.mode, "Sign");
  EXPECT_EQ(plant.userName, "operator");
  EXPECT_EQ(plant.password, "pass; word");
  EXPECT_EQ(settings.For("Other").policy, "None");
  EXPECT_EQ(settings.ForConnect("Other", error).password, "");  // no user: no password read
  EXPECT_EQ(settings.For("Missing").policy, "");
  EXPECT_EQ(settings.servers.count("Unknown"), 0u);

  fsys::permissions(passwords, fsys::perms::group_read, fsys::perm_options::add);
  EXPECT_EQ(settings.ForConnect("opc.tcp://plant:4840", error).password, "");
  EXPECT_NE(error.find("may be read by others"), std::string::npos);
  EXPECT_EQ(error.find("pass; word"), std::string::npos);
}

}  // namespace
}  // namespace torve::link::testing

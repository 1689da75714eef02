// The version texts of the link program or the link library, read from the version note of its
// file, and where the About box shows them.

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

#include "ElfImage.h"
#include "LinkControlFixture.h"
#include "LinkVersion.h"
#include "torve/console/ConsoleTexts.h"
#include "torve/forms/testing/Harness.h"
#include "torve/sys/VersionNote.h"

namespace torve::console::linkcontrol::testing {
namespace {

using sys::testing::ElfWithVersion;
using sys::testing::Entries;

// The two pairs differ in both parts, so a text key built from one never matches texts stored
// under the other.
constexpr sys::Translation English{0x0409, 0x04B0};
constexpr sys::Translation German{0x0407, 0x04E4};

// A translation entry for `block` and the given texts under `textBlock`.
Entries VersionEntries(sys::Translation block, sys::Translation textBlock,
                       const std::optional<std::string>& name,
                       const std::optional<std::string>& version) {
  Entries entries = {{std::string(sys::TranslationKey), sys::TranslationValue(block)}};
  // A text without a value leaves its entry out altogether, which is a different case from an
  // entry with an empty text.
  if (name) entries.emplace_back(sys::VersionTextKey(textBlock, "ProductName"), *name);
  if (version) entries.emplace_back(sys::VersionTextKey(textBlock, "ProductVersion"), *version);
  return entries;
}

// A well-formed file: the translation points at the same block that holds the texts.
std::string LinkProgFile(sys::Translation block = English) {
  return ElfWithVersion(VersionEntries(block, block, "LinkProg", "2.3.1"));
}

// One layout of files with the two results expected from it: the info text with name and full
// version, and the shortened number that goes into LinkClientVersion.
struct VersionCase {
  const char* label;
  std::string linkProgram;
  // Lays out the files in the online folder, given the controller's folder.
  std::function<void(LinkControlFixture&, const std::filesystem::path&)> files;
  std::string info;
  std::string version;
};

// Lets GoogleTest print the label of a failing case instead of the raw bytes of the struct.
[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const VersionCase& c) {
  return os << c.label;
}

void Put(const std::filesystem::path& path, const std::string& bytes) {
  // The unnamed stream is closed at the end of the statement, so the bytes are in the file before
  // the next line runs. An existing file is replaced; the folder has to exist.
  std::ofstream(path, std::ios::binary) << bytes;
}

class LinkVersionTest : public LinkControlFixture,
                        public ::testing::WithParamInterface<VersionCase> {};

using LinkVersionCalls = LinkControlFixture;

TEST_P(LinkVersionTest, GivesTheInfoAndTheNumberLikeVersion) {
  const VersionCase& c = GetParam();
  StartWith(c.linkProgram);
  // Runs after StartWith, which sets up the controller's folder that the files go into.
  c.files(*this, Folder());
  // An old value is left in place to show that the failing paths overwrite it too, with "0.00".
  plant.LinkClientVersion = "9.99";  // from an earlier call
  control.GetLinkVersion();
  EXPECT_EQ(control.LinkClientInfo(), c.info);
  EXPECT_EQ(plant.LinkClientVersion, c.version);
}

// For cases that need no file beyond those of StartWith.
const auto None = [](LinkControlFixture&, const std::filesystem::path&) {};

// The case "../x" really puts a readable file outside the controller's folder, so "Not Available"
// there shows that the name is refused, not that the file is absent.
INSTANTIATE_TEST_SUITE_P(
    Files, LinkVersionTest,
    ::testing::Values(
        VersionCase{"program", "LINKPRG",
                    [](auto&, const auto& folder) { Put(folder / "LINKPRG", LinkProgFile()); },
                    "LinkProg; v2.3.1", "2.31"},
        VersionCase{"trailing blanks taken off", "LINKPRG   ",
                    [](auto&, const auto& folder) { Put(folder / "LINKPRG", LinkProgFile()); },
                    "LinkProg; v2.3.1", "2.31"},
        VersionCase{
            "texts under the block of the translation", "LINKPRG",
            [](auto&, const auto& folder) { Put(folder / "LINKPRG", LinkProgFile(German)); },
            "LinkProg; v2.3.1", "2.31"},
        VersionCase{"texts under another block", "LINKPRG",
                    [](auto&, const auto& folder) {
                      // The translation points at the German block while the texts stand under the
                      // English one. Neither text is found, each becomes "-1", and the version
                      // "-1" gives the number "0.00".
                      Put(folder / "LINKPRG",
                          ElfWithVersion(VersionEntries(German, English, "LinkProg", "2.3.1")));
                    },
                    "-1; v-1", "0.00"},
        VersionCase{"no product name", "LINKPRG",
                    [](auto&, const auto& folder) {
                      // Name and version are looked up separately: an absent name becomes "-1"
                      // while the version is still shown, here with its trailing dot.
                      Put(folder / "LINKPRG",
                          ElfWithVersion(VersionEntries(English, English, std::nullopt, "5.6.")));
                    },
                    "-1; v5.6.", "5.60"},
        VersionCase{"long name cut", "LINKPRG",
                    [](auto&, const auto& folder) {
                      // A name of 300 characters is cut to 255 before the version is added, so the
                      // version is never lost to a long name.
                      Put(folder / "LINKPRG",
                          ElfWithVersion(
                              VersionEntries(English, English, std::string(300, 'N'), "1.0.0.5")));
                    },
                    std::string(255, 'N') + "; v1.0.0.5", "1.00.5"},
        VersionCase{"no translation", "LINKPRG",
                    [](auto&, const auto& folder) {
                      // Without a translation entry the block of the texts is unknown, so the
                      // query fails although a product name is present.
                      Put(folder / "LINKPRG",
                          ElfWithVersion({{sys::VersionTextKey(English, "ProductName"), "P"}}));
                    },
                    "Query Failed", "0.00"},
        VersionCase{"note cut short", "LINKPRG",
                    [](auto&, const auto& folder) {
                      // Takes the last 100 bytes off the image, so the note is announced but
                      // cannot be read whole. This gives another text than a file that has no
                      // note.
                      std::string bytes = LinkProgFile();
                      Put(folder / "LINKPRG", bytes.substr(0, bytes.size() - 100));
                    },
                    "Attempt Failed", "0.00"},
        VersionCase{"no version note", "LINKPRG",
                    [](auto&, const auto& folder) {
                      sys::testing::ElfFile file;
                      Put(folder / "LINKPRG", file.Build().bytes);
                    },
                    "Not Available", "0.00"},
        VersionCase{"no such program", "LINKPRG", None, "Not Available", "0.00"},
        VersionCase{"a name outside the folder", "../x",
                    [](auto&, const auto& folder) { Put(folder / ".." / "x", LinkProgFile()); },
                    "Not Available", "0.00"},
        VersionCase{
            "the link library", "torvelnk",
            [](auto&, const auto& folder) {
              // The library is looked for one level above the controller's folder, under its own
              // file name, and the name "torvelnk" in small letters selects it too.
              std::filesystem::copy_file(TORVELNK_FILE, folder.parent_path() / "libtorvelnk.so");
              // A decoy with the configured name: if it were read, the result would be "LinkProg;
              // v2.3.1" instead of the library's version.
              Put(folder / "torvelnk", LinkProgFile());
            },
            std::string("TORVE Link Library; v") + TORVE_VERSION, NumberLikeVersion(TORVE_VERSION)},
        VersionCase{"no link program", "", None, "DDE Client Program Name Not Available", "0.00"}),
    [](const auto& info) {
      std::string name = info.param.label;
      for (char& ch : name) {
        // GoogleTest allows only letters, digits and underscores here, so "no product name"
        // becomes "no_product_name". The cast is needed because isalnum is undefined for negative
        // char values.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST_F(LinkVersionCalls, AnEmptyLinkProgramIsReadFromTheInterfaceFileFirst) {
  StartWith("LINKPRG");
  Put(Folder() / "LINKPRG", LinkProgFile());
  // Blanks alone count as empty. The interface file still names LINKPRG, and the call must take
  // the name from there into the configuration before it looks for the program.
  plant.Config.LinkProgram = "  ";
  control.GetLinkVersion();
  EXPECT_EQ(plant.Config.LinkProgram, "LINKPRG");
  EXPECT_EQ(control.LinkClientInfo(), "LinkProg; v2.3.1");
}

TEST_F(LinkVersionCalls, TheAboutBoxShowsTheLinkProgramsVersion) {
  StartWith("LINKPRG");
  Put(Folder() / "LINKPRG", LinkProgFile());
  // The interface kind becomes the first word of the box's last line, "DDE Client Info".
  plant.Config.InterfaceKind = "DDE";
  const std::string br = "\r\n";
  env.dialogs.ExpectMessageText(std::string(AboutPrefix) + TORVE_VERSION + br + br +
                                online::CompanyText + br + AboutAddressText + br +
                                AboutContactText + br + br + "DDE Client Info: LinkProg; v2.3.1");
  forms::testing::ChooseMenu(W().About);
  EXPECT_TRUE(env.dialogs.AllAnswered());
}

struct NumberLikeVersionCase {
  std::string productVersion;
  std::string expected;
};

// Prints the version text as the name of a failing case.
[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const NumberLikeVersionCase& c) {
  return os << c.productVersion;
}

class NumberLikeVersionTest : public ::testing::TestWithParam<NumberLikeVersionCase> {};

// The function works on the text alone, so this suite needs no fixture, files or controller.
TEST_P(NumberLikeVersionTest, JoinsMinorAndRest) {
  EXPECT_EQ(NumberLikeVersion(GetParam().productVersion), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Versions, NumberLikeVersionTest,
                         ::testing::Values(NumberLikeVersionCase{"5.6.3", "5.63"},
                                           NumberLikeVersionCase{"2.3.1", "2.31"},
                                           NumberLikeVersionCase{"1.0.0.5", "1.00.5"},
                                           NumberLikeVersionCase{"2.1", "2.00"},
                                           NumberLikeVersionCase{"5.6.", "5.60"},
                                           NumberLikeVersionCase{"7", "0.00"},
                                           NumberLikeVersionCase{"-1", "0.00"},
                                           NumberLikeVersionCase{"", "0.00"}));

}  // namespace
}  // namespace torve::console::linkcontrol::testing

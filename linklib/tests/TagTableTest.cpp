// INITIALIZE and ADD_TAG: the controller name, the capacity of the table and of the text fields,
// refusals, and what the data exports do before INITIALIZE and after a stop.

#include <functional>

#include "LinkFixture.h"

namespace torve::linklib::testing {
namespace {

class TagTable : public LinkFixture {
 protected:
  TagTable() { Make(); }
};

struct NameCase {
  const char* given;
  const char* name;
};

class ControllerName : public TagTable, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ControllerName, IsCutAtTheFirstBlankAndNamesTheLinkFolder) {
  ASSERT_EQ(core->Initialize(GetParam().given, 1, 1, 0, "S", "", "T", ""), 1);
  EXPECT_EQ(core->State().ControllerName, GetParam().name);
  EXPECT_EQ(core->State().LinkFolder,
            std::filesystem::current_path().string() + "/" + GetParam().name + "/");
}

// Eight characters padded with blanks, eight with no blank at all, and a single trailing blank.
// The padding must reach neither the name nor the folder path.
INSTANTIATE_TEST_SUITE_P(Names, ControllerName,
                         ::testing::Values(NameCase{"ABC     ", "ABC"},
                                           NameCase{"ABCDEFGH", "ABCDEFGH"},
                                           NameCase{"ABCDEFG ", "ABCDEFG"}));

// INITIALIZE's arguments, each case changing one from a valid set.
struct InitCase {
  std::string what;
  std::int32_t reads = 2, writes = 1;
  std::string name = "UNIT", server1 = "S1", server2 = "", topic = "T", machine = "";
  const char* nullText = nullptr;  // "name", "server1", ... given as a null pointer
  std::int32_t result = 1;
};

// Each case starts from a fresh InitCase, so no change carries over to the next. The limits come
// in pairs, the last accepted value and the first refused one: 254 and 255 bytes for the name, 78
// and 79 for the computer.
std::vector<InitCase> InitCases() {
  const std::string longest(254, 'x');
  const std::string tooLong(255, 'x');
  std::vector<InitCase> cases;
  auto add = [&](std::string what, std::int32_t result, std::function<void(InitCase&)> change) {
    InitCase c;
    c.what = std::move(what);
    c.result = result;
    change(c);
    cases.push_back(c);
  };
  // 2000 reads and 621 writes add up to 2621, the size of the table; the next case asks for 2622.
  add("whole table", 1, [](InitCase& c) { c.reads = 2000, c.writes = 621; });
  add("one tag beyond the table", 0, [](InitCase& c) { c.reads = 2000, c.writes = 622; });
  add("negative count", 0, [](InitCase& c) { c.writes = -1; });
  add("zero counts", 1, [](InitCase& c) { c.reads = 0, c.writes = 0; });
  add("name of 254 bytes", 1, [&](InitCase& c) { c.name = longest; });
  add("name of 255 bytes", 0, [&](InitCase& c) { c.name = tooLong; });
  add("server of 255 bytes", 0, [&](InitCase& c) { c.server2 = tooLong; });
  add("topic of 255 bytes", 0, [&](InitCase& c) { c.topic = tooLong; });
  add("computer of 78 bytes", 1, [](InitCase& c) { c.machine = std::string(78, 'm'); });
  add("computer of 79 bytes", 0, [](InitCase& c) { c.machine = std::string(79, 'm'); });
  // A null pointer is refused for every text, although server2 and machine may be empty.
  for (const char* text : {"name", "server1", "server2", "topic", "machine"}) {
    add(std::string("null ") + text, 0, [text](InitCase& c) { c.nullText = text; });
  }
  return cases;
}

class InitializeArguments : public TagTable, public ::testing::WithParamInterface<InitCase> {};

// The link is first initialised with valid arguments, so a refusal has something to undo: it must
// clear Initialised, make AddTag refuse and leave the stop's closing line as the last one logged.
TEST_P(InitializeArguments, FitTheTableAndFieldsOrAreRefusedWithTheLinkStopped) {
  const InitCase& c = GetParam();
  StartLogging();
  ASSERT_EQ(Init(1, 1), 1);
  // Gives null only for the field the case names. The other pointers lead into the test parameter,
  // which outlives the call.
  auto text = [&](const char* which, const std::string& value) {
    return c.nullText != nullptr && std::string(c.nullText) == which ? nullptr : value.c_str();
  };
  EXPECT_EQ(core->Initialize(text("name", c.name), c.reads, c.writes, 0, text("server1", c.server1),
                             text("server2", c.server2), text("topic", c.topic),
                             text("machine", c.machine)),
            c.result);
  EXPECT_EQ(core->State().Initialised, c.result == 1);
  if (c.result == 0) {
    EXPECT_EQ(core->AddTag(0, "TAG", 3), 0);
    const std::vector<std::string> texts = LoggedTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Leaving STOP_COMMUNICATIONS");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, InitializeArguments, ::testing::ValuesIn(InitCases()),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these names
                           // and needs them unique, so the descriptions must still differ once
                           // their blanks have become underscores.
                           std::string name = info.param.what;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

struct AddCase {
  const char* what;
  bool initialise;
  std::int32_t writes;
  std::uint32_t index;
  std::string name;
  bool nullName;
  std::int32_t result;
};

class AddTagArguments : public TagTable, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddTagArguments, AreAcceptedOrRefusedWithoutRegistering) {
  const AddCase& c = GetParam();
  if (c.initialise) {
    ASSERT_EQ(Init(3, c.writes), 1);
  }
  EXPECT_EQ(core->AddTag(c.index, c.nullName ? nullptr : c.name.c_str(), 1), c.result) << c.what;
  // Each case makes one call, so its result, 0 or 1, is also the number of tags expected.
  EXPECT_EQ(core->State().TagCount, static_cast<std::uint32_t>(c.result));
  // Keeps the test itself from reading past the table: index 2621 is one too far, and -1 becomes
  // 4294967295.
  if (c.index < kTableSize) {
    EXPECT_EQ(core->Tag(c.index).Name, c.result ? c.name : "");
  }
}

// The index is bound by the table and not by the counts given to INITIALIZE: 2620 is accepted
// although only three reads and one write were declared. A write count of zero passes INITIALIZE,
// yet AddTag then refuses even index 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddTagArguments,
    ::testing::Values(AddCase{"before INITIALIZE", false, 1, 0, "T", false, 0},
                      AddCase{"index 2621", true, 1, 2621, "T", false, 0},
                      AddCase{"negative index", true, 1, static_cast<std::uint32_t>(-1), "T", false,
                              0},
                      AddCase{"zero write count", true, 0, 0, "T", false, 0},
                      AddCase{"index 2620", true, 1, 2620, "T", false, 1},
                      AddCase{"name of 254 bytes", true, 1, 3, std::string(254, 'n'), false, 1},
                      AddCase{"name of 255 bytes", true, 1, 3, std::string(255, 'n'), false, 0},
                      AddCase{"null name", true, 1, 3, "", true, 0}));

// Index 0 is valid and the same name was accepted 2621 times before, so only the number of calls
// can be the reason for this refusal.
TEST_F(TagTable, TheCallAfterAFullTableIsRefused) {
  ASSERT_EQ(Init(2000, 621), 1);
  for (std::uint32_t i = 0; i < kTableSize; ++i) ASSERT_EQ(core->AddTag(i, "T", 1), 1) << i;
  EXPECT_EQ(core->AddTag(0, "T", 1), 0);
  EXPECT_EQ(core->State().TagCount, kTableSize);
}

// The count follows accepted calls, not filled entries: six tags and one call with a zero flag
// make 7, although entry 5 is now empty. The name given with the zero flag appears only in the
// log.
TEST_F(TagTable, AZeroFlagEmptiesTheEntryAndCountsIt) {
  ASSERT_EQ(Init(6, 1), 1);
  AddTags({"A", "B", "C", "D", "E", "F"});
  StartLogging();
  EXPECT_EQ(core->AddTag(5, "IGNORED", 0), 1);
  EXPECT_EQ(core->Tag(5).Name, "");
  EXPECT_EQ(core->State().TagCount, 7u);
  EXPECT_EQ(LoggedTexts(), std::vector<std::string>{"Adding Tag_Name[5] = IGNORED"});
}

// Both passes use the same link. The second registers its tags before the stop, so the refusals
// come from the stop and not from an empty table.
TEST_F(TagTable, DataExportsRefuseBeforeInitializeAndAfterAStop) {
  for (bool afterStop : {false, true}) {
    if (afterStop) {
      ASSERT_EQ(Init(1, 1), 1);
      AddTags({"R", "W"});
      core->StopCommunications();
    }
    // The fives are markers: a refused call must leave the caller's arrays as they were.
    float values[2] = {5.0f, 5.0f};
    std::int32_t flags[2] = {5, 5};
    EXPECT_EQ(core->ReadValueList(values), 0);
    EXPECT_EQ(core->ReadUpdatedList(flags), 0);
    EXPECT_EQ(core->WriteValueList(values), 0);
    EXPECT_EQ(core->WriteValue("W", 1.0f), 0);
    EXPECT_EQ(core->ReadValue("R"), 0.0f);
    EXPECT_EQ(core->SetFrequency(30), 0);
    EXPECT_EQ(core->StartCommunications(), 0);
    EXPECT_EQ(values[0], 5.0f);
    EXPECT_EQ(flags[0], 5);
  }
  // Neither pass started communications, so not even the INITIALIZE and stop of the second one may
  // have reached DDE.
  EXPECT_TRUE(dde->Calls().empty());
}

// The return value reports the link, not the copy: both read entries are filled with 0 although
// the result is 0. The third element keeps its 5, since the copy covers the two reads and not all
// three tags.
TEST_F(TagTable, ReadValueListCopiesButReturnsZeroWhileNotStarted) {
  ASSERT_EQ(Init(2, 1), 1);
  AddTags({"R1", "R2", "W"});
  float values[3] = {5.0f, 5.0f, 5.0f};
  EXPECT_EQ(core->ReadValueList(values), 0);
  EXPECT_EQ(values[0], 0.0f);
  EXPECT_EQ(values[1], 0.0f);
  EXPECT_EQ(values[2], 5.0f);
}

}  // namespace
}  // namespace torve::linklib::testing

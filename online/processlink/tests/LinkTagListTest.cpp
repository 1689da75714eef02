/*
 * Checks the list of tags exchanged with the plant in its three forms: the 1-based LinkTagList
 * with its counts, the LINK1.TAG file and the registration with the link library. The fixture
 * builds a small configuration; the tests change parts of it, write the list and compare the
 * forms, which differ in blanks, version tags and OPC topic. Read tags come first, write tags
 * follow them. The tests of an empty topic and of unquotable text write a sound list first, to
 * show that the refused one leaves file and registration as they were.
 */
#include <functional>

#include "LinkFixture.h"
#include "torve/processlink/InterfaceFile.h"
#include "torve/processlink/LinkTagList.h"
#include "torve/processlink/Messages.h"

namespace torve::processlink::testing {
namespace {

class LinkTagListTest : public LinkFixture {
 protected:
  // 2 MVs, 3 CVs, no DV, no misc, no handshake, no prediction, version or lab switch tags.
  LinkTagListTest() {
    SetVariables(2, 3, 0);
    DcsTagConfig& c = link.Config;
    // This program name makes WriteLinkTagList register with the library; under TORVEOPC the
    // counts are still set but nothing is registered.
    c.LinkProgram = "TORVELNK";
    c.InterfaceKind = "DDE";
    c.LinkTopic = "PLANT";
    c.MasterSwitchTag = "MASTER";
    c.WatchdogTag = "WD";
    c.PredControlTag = "PC";
    c.AbortCodeTag = "AB";
    c.ServiceFactorTag = "SF";
    c.StandbyTag = "SB";
    c.ResetPredictionsTag = "RP";
    // Only the base columns get a tag, so the other names expected below are this base plus a
    // suffix, such as FIC1.A1.
    for (int i = 1; i <= 2; ++i) c.InputDcsTags[i][MvBaseColumn] = "FIC" + std::to_string(i);
    for (int j = 1; j <= 3; ++j) c.CvDcsTags[j][CvBaseColumn] = "TI" + std::to_string(j);
    // Each suffix carries its own number, so a tag composed with the wrong suffix shows up in the
    // comparison.
    for (int a = 1; a <= SuffixCount; ++a) c.AttributeSuffixes[a] = ".A" + std::to_string(a);
    // The names are derived from the variables and attribute tags as they stand now. A test that
    // changes either must call this again before writing; handshake, prediction, version and misc
    // settings take effect without it.
    BuildLinkTagNames(state.Displayed().Tags, c);
  }
};

TEST_F(LinkTagListTest, TheSmallControllersListFileAndRegistration) {
  WriteLinkTagList(state, link);
  // The reads are 5 fixed tags, 18 per MV, 21 per CV, the reset tag, the lab switch and 3 lab tags
  // per CV: 5 + 36 + 63 + 1 + 1 + 9 = 115.
  EXPECT_EQ(link.Counts.ReadCount, 115);
  // The writes are 3 leading tags, then 3 per MV and 3 per CV: 3 + 6 + 9 = 18.
  EXPECT_EQ(link.Counts.WriteCount, 18);
  // Slot 0 holds no tag, so tag n stands at index n and the first write tag at ReadCount + 1 =
  // 116.
  ASSERT_EQ(link.LinkTagList.size(), 1u + 133);
  EXPECT_EQ(link.LinkTagList[1], "MASTER");
  EXPECT_EQ(link.LinkTagList[5], "SB");
  EXPECT_EQ(link.LinkTagList[6], "FIC1.A1");
  EXPECT_EQ(link.LinkTagList[10], "FIC1.A9");  // the base column
  EXPECT_EQ(link.LinkTagList[5 + 99 + 1], "RP");
  EXPECT_EQ(link.LinkTagList[107], "");  // the empty lab update switch
  EXPECT_EQ(link.LinkTagList[116], "WD");
  EXPECT_EQ(link.LinkTagList[118], "SF");
  EXPECT_EQ(link.LinkTagList[119], "FIC1.A28");  // MV 1: Steady State, Last Move, New SetPoint
  EXPECT_EQ(link.LinkTagList[121], "FIC1.A30");
  EXPECT_EQ(link.LinkTagList[125], "TI1.A26");  // CV 1: Pred Error, Last PV Used, Steady State
  EXPECT_EQ(link.LinkTagList[133], "TI3.A28");

  const auto lines = TagFileLines();
  // Six header lines precede the 133 tags, so list index n is found at lines[n + 5]: index 6 at
  // lines[11], index 133 at lines[138].
  ASSERT_EQ(lines.size(), 11u + 128);
  EXPECT_EQ(lines[0], "\"LINK1   \"");
  EXPECT_EQ(lines[1], "\"2026/03/05\"");
  EXPECT_EQ(lines[3], "115,18");
  EXPECT_EQ(lines[4], "\"\",\"\"");
  EXPECT_EQ(lines[5], "\"PLANT\"");
  EXPECT_EQ(lines[6], "\"MASTER\"");
  EXPECT_EQ(lines[11], "\"FIC1.A1\"");
  EXPECT_EQ(lines.back(), "\"TI3.A28\"");

  ASSERT_EQ(library.inits.size(), 1u);
  const auto& init = library.inits[0];
  EXPECT_EQ(init.name, "LINK1   ");
  EXPECT_EQ(init.readCount, 115);
  EXPECT_EQ(init.writeCount, 18);
  EXPECT_EQ(init.opcSwitch, 0);
  EXPECT_EQ(init.topic, "PLANT");
  ASSERT_EQ(library.indexes.size(), 133u);
  // The library counts from 0 where the list counts from 1: list index 105, the reset tag, is
  // library tag 104.
  EXPECT_EQ(library.indexes.back(), 132);
  EXPECT_EQ(library.tags[104], "RP");
  EXPECT_EQ(link.RegisteredWriteCount, 18);
}

TEST_F(LinkTagListTest, HandshakePutsAcknowledgeAndStatusAroundEachMvsWriteTags) {
  link.Config.LoopHandshake = "YES ";
  WriteLinkTagList(state, link);
  // The handshake adds two tags per MV, 18 + 2 * 2 = 22, so MV 1 takes indexes 119 to 123 and MV 2
  // starts at 124.
  EXPECT_EQ(link.Counts.WriteCount, 22);
  EXPECT_EQ(link.LinkTagList[119], "FIC1.A25");
  EXPECT_EQ(link.LinkTagList[123], "FIC1.A31");
  EXPECT_EQ(link.LinkTagList[124], "FIC2.A25");
}

TEST_F(LinkTagListTest, APredictionTagAddsAllThePointTags) {
  link.Config.PredictionTimeTag = "PT";
  WriteLinkTagList(state, link);
  // The added tags are 15 for the prediction time and 15 for each MV and CV. They follow the 133
  // basic ones: time at 134, MV 1 at 149, MV 2 at 164, CV 1 at 179.
  EXPECT_EQ(link.Counts.WriteCount, 18 + 15 + 15 * 2 + 15 * 3);
  EXPECT_EQ(link.LinkTagList[134], "PT.A33");
  EXPECT_EQ(link.LinkTagList[148], "PT.A47");
  EXPECT_EQ(link.LinkTagList[149], "FIC1.A33");
  EXPECT_EQ(link.LinkTagList[179], "TI1.A33");
}

struct ProgramCase {
  const char* program;
  int writeCount;
};

class VersionTagTest : public LinkTagListTest, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(VersionTagTest, TheInterfaceVersionTagCountsForALinkProgramOnly) {
  link.Config.LinkProgram = GetParam().program;
  link.Config.VersionTags[1] = "VPROG";
  link.Config.VersionTags[2] = "VIF";
  link.Config.LabUpdateSwitchTag = "LABSW";
  WriteLinkTagList(state, link);
  EXPECT_EQ(link.Counts.WriteCount, GetParam().writeCount);
  // The list is the same length for every program: VIF never enters it, even where WriteCount
  // includes it as the 21st write.
  ASSERT_EQ(link.LinkTagList.size(), 1u + 115 + 20);
  EXPECT_EQ(link.LinkTagList[134], "VPROG");
  EXPECT_EQ(link.LinkTagList[135], "LABSW");
  const auto lines = TagFileLines();
  // The file holds 6 header lines, 115 reads and 21 writes, since VIF is written there whatever
  // the program.
  ASSERT_EQ(lines.size(), 11u + 110 + 21);
  EXPECT_EQ(lines[lines.size() - 3], "\"VPROG\"");
  EXPECT_EQ(lines[lines.size() - 2], "\"VIF\"");
  EXPECT_EQ(lines.back(), "\"LABSW\"");
  // This has something to check only where the program registers tags; for TORVEOPC the recorded
  // list is empty.
  for (const auto& tag : library.tags) EXPECT_NE(tag, "VIF");
}

INSTANTIATE_TEST_SUITE_P(Programs, VersionTagTest,
                         ::testing::Values(ProgramCase{"MYLINK", 21}, ProgramCase{"TORVELNK", 20},
                                           ProgramCase{"TORVEOPC", 20}, ProgramCase{"RTPOPC", 20}));

TEST_F(LinkTagListTest, AMiscTagKeepsItsBlanksForTheFileAndLibraryOnly) {
  link.Config.MiscTagCount = 1;
  // The tag is the text between the commas, blanks included. The W entry is counted both as a read
  // and as a write, which raises each count by one.
  link.Config.MiscTagList[1] = "FLOW1, FT100 ,W";
  WriteLinkTagList(state, link);
  EXPECT_EQ(link.Counts.ReadCount, 116);
  EXPECT_EQ(link.Counts.WriteCount, 19);
  EXPECT_EQ(link.LinkTagList[106], "FT100");
  EXPECT_EQ(link.LinkTagList.back(), "FT100");
  // The read tag reaches the library with its blanks, while the write tag at the end arrives
  // trimmed.
  EXPECT_EQ(library.tags[105], " FT100 ");
  EXPECT_EQ(library.tags.back(), "FT100");
  const auto lines = TagFileLines();
  EXPECT_EQ(lines[11 + 100], "\" FT100 \"");
  EXPECT_EQ(lines.back(), "\"FT100\"");
}

struct TopicCase {
  const char* topic;
  const char* group;
  const char* computer;
};

class TopicTest : public LinkTagListTest, public ::testing::WithParamInterface<TopicCase> {};

TEST_P(TopicTest, TheOpcTopicIsSplitForTheLibraryOnly) {
  link.Config.InterfaceKind = "OPC";
  link.Config.LinkTopic = GetParam().topic;
  WriteLinkTagList(state, link);
  ASSERT_EQ(library.inits.size(), 1u);
  // OPC is passed to the library as -1, DDE as 0.
  EXPECT_EQ(library.inits[0].opcSwitch, -1);
  EXPECT_EQ(library.inits[0].topic, GetParam().group);
  EXPECT_EQ(library.inits[0].computer, GetParam().computer);
  EXPECT_EQ(link.OpcMachineName, GetParam().computer);
  // Splitting must not alter the configuration: the file below still carries the whole topic,
  // point and computer included.
  EXPECT_EQ(link.Config.LinkTopic, GetParam().topic);
  EXPECT_EQ(TagFileLines()[3], "115,18,\"OPC\"");
  EXPECT_EQ(TagFileLines()[5], std::string("\"") + GetParam().topic + "\"");
}

INSTANTIATE_TEST_SUITE_P(Topics, TopicTest,
                         ::testing::Values(TopicCase{"GROUP1.PC7", "GROUP1", "PC7"},
                                           TopicCase{"GROUP1.", "GROUP1", ""},
                                           TopicCase{"GROUP1", "GROUP1", ""}));

TEST_F(LinkTagListTest, AnEmptyOpcTopicFailsBeforeInitializeAndKeepsThePreviousList) {
  WriteLinkTagList(state, link);
  const std::string previousFile = temp.Get("online/LINK1/LINK1.TAG");
  link.Config.InterfaceKind = "OPC";
  link.Config.LinkTopic = "  ";
  // With the handshake on, a completed write would raise WriteCount to 22; the 18 expected below
  // therefore proves that the old counts survived.
  link.Config.LoopHandshake = "YES ";
  ExpectBox(std::string(RegistrationFailedText) + "5\n\rThe OPC topic is empty; it names no group",
            ui::Icon::Stop);
  WriteLinkTagList(state, link);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(library.inits.size(), 1u);
  EXPECT_EQ(link.Counts.WriteCount, 18);
  EXPECT_EQ(temp.Get("online/LINK1/LINK1.TAG"), previousFile);
}

struct UnquotableCase {
  const char* label;
  std::function<void(DcsTagConfig&)> change;
  std::string named;  // what the refusal names
};

class UnquotableTextTest : public LinkTagListTest,
                           public ::testing::WithParamInterface<UnquotableCase> {};

TEST_P(UnquotableTextTest, IsRefusedAndTheListAndRegistrationKept) {
  WriteLinkTagList(state, link);
  const std::string previousFile = temp.Get("online/LINK1/LINK1.TAG");
  GetParam().change(link.Config);
  // Needed for the attribute tag case, whose changed text reaches the list through the derived
  // names.
  BuildLinkTagNames(state.Displayed().Tags, link.Config);
  ExpectBox(std::string(RegistrationFailedText) + "5\n\rThe text of " + GetParam().named +
                " holds a double quote, a line end, a NUL or a Ctrl-Z",
            ui::Icon::Stop);
  WriteLinkTagList(state, link);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(library.inits.size(), 1u);
  EXPECT_EQ(temp.Get("online/LINK1/LINK1.TAG"), previousFile);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UnquotableTextTest,
    ::testing::Values(
        UnquotableCase{"MiscTag",
                       [](DcsTagConfig& c) {
                         c.MiscTagCount = 1;
                         c.MiscTagList[1] = "FLOW1,FT\"100,W";
                       },
                       "tag FT\"100"},
        UnquotableCase{"AttributeTag", [](DcsTagConfig& c) { c.CvDcsTags[2][1] = "TI\r\n2"; },
                       "tag TI\r\n2"},
        UnquotableCase{"Topic", [](DcsTagConfig& c) { c.LinkTopic = "PL\"ANT"; }, "LinkTopic"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LinkTagListTest, OtherLinksRegisterNothing) {
  link.Config.LinkProgram = "TORVEOPC";
  WriteLinkTagList(state, link);
  EXPECT_TRUE(library.inits.empty());
  EXPECT_EQ(link.Counts.ReadCount, 115);
}

// Reads: 5 + 18 * 30 + 21 * 40 + 6 * 10 + 1 + 51 + 1 + 3 * 40 = 1618. Writes: 3 + 5 * 30 + 3 * 40
// + 15 * 71 for the predictions + 51 misc + 2 = 1391.
TEST_F(LinkTagListTest, TheLargestControllerFillsTheListAndTheRefusedTailIsReported) {
  SetVariables(30, 40, 10);
  FillConfig();
  link.Config.MiscTagCount = MaxMiscTags;
  for (int m = 1; m <= MaxMiscTags; ++m)
    link.Config.MiscTagList[m] = "COL" + std::to_string(m) + ",TAG" + std::to_string(m) + ",W";
  BuildLinkTagNames(state.Displayed().Tags, link.Config);
  ExpectBox(std::string(RegistrationFailedText) +
                "9\n\rThe link library refused tag index 2621; 2621 of 3009 tags registered",
            ui::Icon::Stop);
  WriteLinkTagList(state, link);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(link.Counts.ReadCount, 1618);
  EXPECT_EQ(link.Counts.WriteCount, 1391);
  EXPECT_EQ(link.LinkTagList.size(), 1u + 3009);
  // Index 2620 is the last one taken, counted from 0, hence 2621 registered tags. Unlike the
  // refusals before registration, this one leaves the new counts and the full list in place.
  EXPECT_EQ(library.indexes.back(), 2620);
}

TEST_F(LinkTagListTest, WriteInterfaceOnlyLeavesTheListAndRegistration) {
  link.WriteInterfaceOnly = true;
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  EXPECT_TRUE(library.inits.empty());
  EXPECT_EQ(link.Counts.ReadCount, 0);
  EXPECT_FALSE(std::filesystem::exists(temp / "online/LINK1/LINK1.TAG"));
  link.WriteInterfaceOnly = false;
  // With the flag off, the same call also builds the list and registers it, so no separate
  // WriteLinkTagList is needed.
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  EXPECT_EQ(library.inits.size(), 1u);
  EXPECT_EQ(link.Counts.ReadCount, 115);
}

}  // namespace
}  // namespace torve::processlink::testing

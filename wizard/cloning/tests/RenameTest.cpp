// New tag names go where the old ones stand, at full 16-character width, in every kind of line.

#include <gtest/gtest.h>

#include "TemplateFixture.h"
#include "torve/wizard/TagRenaming.h"

namespace torve::wizard::testing {
namespace {

struct RenameCase {
  const char* what;
  std::string line;
  std::string expected;
};

// A name counts only as a whole quoted field of 16 characters. That keeps TI1 from matching the
// start of TI10, since a blank follows it in its own field, and it leaves "MV1.PV" alone, where a
// dot follows. Lower-case mv1 is a different name here.
TEST(RenameTagsInLine, NamesAreReplacedInPlaceInEveryKindOfLine) {
  TemplateFixture fixture;
  const WizardTagTable table =
      fixture.Table({{"TI1", "OUT", ""}, {"MV1", "FEED", ""}, {"TI10", "B", ""}});
  const RenameCase cases[] = {
      {"MV-as-DV line", Field("TI1") + "," + Field("MV1") + "," + Field("MV2") + ",",
       Field("OUT") + "," + Field("FEED") + "," + Field("MV2") + ","},
      {"prefix name", Field("TI10") + "," + Field("TI1") + ",",
       Field("B") + "," + Field("OUT") + ","},
      {"model line", Field("TI1") + "," + Field("TI10") + ",0.5,1",
       Field("OUT") + "," + Field("B") + ",0.5,1"},
      {"interface line", Field("MV1", '"') + ",\"MV1.PV\"", Field("FEED", '"') + ",\"MV1.PV\""},
      {"step-response name line", Field("TI10"), Field("B")},
      {"case counts", Field("mv1"), Field("mv1")},
      {"no name", "1,2,3,4,5", "1,2,3,4,5"},
  };
  for (const RenameCase& c : cases) {
    const std::string renamed = RenameTagsInLine(c.line, table);
    EXPECT_EQ(renamed, c.expected) << c.what;
    // The length must not change, because the names stand at fixed widths and later fields would
    // otherwise shift.
    EXPECT_EQ(renamed.size(), c.line.size()) << c.what;
  }
}

// Replacing one name after the other over the whole line would turn MV1 into MV2 and then back
// into MV1. The expected line holds only if each field is looked up once, by its old name.
TEST(RenameTagsInLine, TwoTagsSwapNames) {
  TemplateFixture fixture;
  const WizardTagTable table = fixture.Table({{"MV1", "MV2", ""}, {"MV2", "MV1", ""}});
  EXPECT_EQ(RenameTagsInLine(Field("TI1") + "," + Field("MV1") + "," + Field("MV2") + ",", table),
            Field("TI1") + "," + Field("MV2") + "," + Field("MV1") + ",");
}

// A name the table does not hold, XX9 here, returns the line unchanged.
TEST(RenameTagLine, NameAndDescriptionChangeAndEveryOtherByteStays) {
  TemplateFixture fixture;
  const WizardTagTable table = fixture.Table({{"MV2", "STEAM", "Steam to reboiler"}});
  EXPECT_EQ(RenameTagLine(TagLine("MV2", "Steam valve", "X   X X"), table),
            TagLine("STEAM", "Steam to reboiler", "X   X X"));
  const std::string unknown = TagLine("XX9", "Other", "X   X  ");
  EXPECT_EQ(RenameTagLine(unknown, table), unknown);
}

}  // namespace
}  // namespace torve::wizard::testing

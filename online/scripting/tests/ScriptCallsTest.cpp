// The one table of calls: order, argument lists, the editors' entries and categories.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "torve/scripting/ScriptCalls.h"
#include "torve/scripting/ScriptHost.h"

namespace torve::scripting {
namespace {

// The set drops repeated names, so its size counts distinct calls. The positions matter because
// the host uses them as member numbers, as the next test shows; a call inserted in the middle
// moves the indexes of those behind it.
TEST(ScriptCalls, NinetySixDistinctCallsInTheDeclaredGroupOrder) {
  const auto& calls = ScriptCalls();
  std::set<std::string> names;
  for (const auto& call : calls) names.insert(call.name);
  EXPECT_EQ(names.size(), 96u);
  // Group boundaries of the declared order.
  EXPECT_STREQ(calls[0].name, "GET_MVSP");
  EXPECT_STREQ(calls[14].name, "GET_MVVALIDLO");
  EXPECT_STREQ(calls[15].name, "SET_MVSP");
  EXPECT_STREQ(calls[27].name, "GET_CVPV");
  EXPECT_STREQ(calls[47].name, "GET_MODELCVMV");
  EXPECT_STREQ(calls[50].name, "SET_CVPV");
  EXPECT_STREQ(calls[67].name, "SET_CVRESETALL");
  EXPECT_STREQ(calls[71].name, "SET_CVMVDV");
  EXPECT_STREQ(calls[72].name, "GET_DVPV");
  EXPECT_STREQ(calls[82].name, "GET_SCRIPTFLAG");
  EXPECT_STREQ(calls[87].name, "SET_PRESCRIPTSTART");
  EXPECT_STREQ(calls[88].name, "SET_POSTSCRIPTSTART");
  EXPECT_STREQ(calls[93].name, "SET_SCRIPTBUFFER");
  EXPECT_STREQ(calls[95].name, "SET_MISCTAG");
}

TEST(ScriptCalls, TheHostFindsEveryCallByNameWithoutRegardToCase) {
  // The callback throws, so the test also proves that looking up a name does not call it.
  ScriptHost host([](const auto&) { throw std::logic_error("not called"); });
  const auto& calls = ScriptCalls();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(host.FindMember(calls[i].name), static_cast<int>(i)) << calls[i].name;
  }
  EXPECT_EQ(host.FindMember("get_mvsp"), 0);
  // One extra letter must not match, so a name is compared whole and not by its beginning.
  EXPECT_EQ(host.FindMember("GET_MVSPX"), std::nullopt);
}

struct EntryCase {
  const char* name;
  const char* entry;
};

// The blank before the parenthesis depends on the call: GET_MVSP has one, GET_CVPV has none. The
// whole text is compared, because the editor tests below look entries up by exactly these strings.
TEST(ScriptCalls, EntriesJoinNameAndArgumentsWithOrWithoutABlank) {
  const EntryCase cases[] = {
      {"GET_MVSP", "Call GET_MVSP (ix, Val1, ierr)"},
      {"GET_CVPV", "Call GET_CVPV(ix, Val1, ierr)"},
      {"SET_CVRESETALL", "Call SET_CVRESETALL ()"},
      {"SET_PRESCRIPTSTART", "Call SET_PRESCRIPTSTART()"},
      {"SET_CVRESET", "Call SET_CVRESET (ix, ierr)"},
      {"SET_POSTSCRIPTERROR", "Call SET_POSTSCRIPTERROR(ix, ierr)"},
      {"GET_MODELCVDV", "Call GET_MODELCVDV(ixCV, ixDV, Gain, Tau, Delay, FileNum, ierr)"},
      {"SET_MODELCVMV", "Call SET_MODELCVMV(ixCV, ixMV, Gain, Tau, Delay, FileNum, ierr)"},
      {"SET_CVMVDV", "Call SET_CVMVDV(ixCV, ixMV, 0_MV_or_1_DV, ierr)"},
      {"GET_MISCTAG", "Call GET_MISCTAG(ix, Val1, ierr)"},
      {"SET_SCRIPTKOUNTER", "Call SET_SCRIPTKOUNTER (ix, Val1, ierr)"},
      {"SET_CVTRAJPEN", "Call SET_CVTRAJPEN(ix, Val1, ierr)"},
  };
  for (const auto& c : cases) {
    const auto& calls = ScriptCalls();
    const auto call = std::find_if(calls.begin(), calls.end(), [&](const ScriptCall& x) {
      return std::string(x.name) == c.name;
    });
    // Stops before the iterator is dereferenced when a name is not in the table.
    ASSERT_NE(call, calls.end()) << c.name;
    EXPECT_EQ(CallEntry(*call), c.entry);
  }
}

struct CategoryCase {
  ScriptKind kind;
  CallCategory category;
  int count;
};

class Categories : public ::testing::TestWithParam<CategoryCase> {};

TEST_P(Categories, CountEntriesOfEachEditor) {
  const auto& p = GetParam();
  // The entries are first narrowed to the editor of this kind and then filtered by category, so
  // one entry may count under several categories.
  const auto entries = EditorEntries(p.kind);
  const auto count = std::count_if(entries.begin(), entries.end(), [&](const std::string& e) {
    return InCategory(e, p.category, p.kind);
  });
  EXPECT_EQ(count, p.count);
}

// Pre has 93 entries, the 96 calls less the three post-script marks. Post has six fewer, without
// the four model calls and the two CVMVDV calls, and its categories add up: 27 + 39 + 10 + 11 =
// 87. For Pre, the MV, CV and DV counts are each 2 higher, which fits the CVMVDV pair being
// counted in all three, while the model calls add to All alone.
INSTANTIATE_TEST_SUITE_P(Editors, Categories,
                         ::testing::Values(CategoryCase{ScriptKind::Pre, CallCategory::MV, 29},
                                           CategoryCase{ScriptKind::Pre, CallCategory::CV, 41},
                                           CategoryCase{ScriptKind::Pre, CallCategory::DV, 12},
                                           CategoryCase{ScriptKind::Pre, CallCategory::Misc, 11},
                                           CategoryCase{ScriptKind::Pre, CallCategory::All, 93},
                                           CategoryCase{ScriptKind::Post, CallCategory::MV, 27},
                                           CategoryCase{ScriptKind::Post, CallCategory::CV, 39},
                                           CategoryCase{ScriptKind::Post, CallCategory::DV, 10},
                                           CategoryCase{ScriptKind::Post, CallCategory::Misc, 11},
                                           CategoryCase{ScriptKind::Post, CallCategory::All, 87}));

TEST(ScriptCalls, EachEditorOffersOnlyItsOwnMarksAndThePostEditorNoModelCalls) {
  const auto pre = EditorEntries(ScriptKind::Pre);
  const auto post = EditorEntries(ScriptKind::Post);
  // Matches whole entries, so the texts expected to be absent must be spelt exactly as CallEntry
  // builds them; a typing slip would let EXPECT_FALSE pass for nothing.
  const auto offers = [](const std::vector<std::string>& entries, const std::string& entry) {
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
  };
  EXPECT_TRUE(offers(pre, "Call SET_PRESCRIPTERROR(ix, ierr)"));
  EXPECT_FALSE(offers(pre, "Call SET_POSTSCRIPTSTART()"));
  EXPECT_TRUE(offers(post, "Call SET_POSTSCRIPTFINISH()"));
  EXPECT_FALSE(offers(post, "Call SET_PRESCRIPTFINISH()"));
  EXPECT_FALSE(offers(post, "Call GET_CVMVDV(ixCV, ixMV, 0_MV_or_1_DV, ierr)"));
  EXPECT_FALSE(offers(post, "Call SET_MODELCVDV(ixCV, ixDV, Gain, Tau, Delay, FileNum, ierr)"));
  // The model pairs only come under "ALL".
  const std::string model = "Call GET_MODELCVMV(ixCV, ixMV, Gain, Tau, Delay, FileNum, ierr)";
  for (auto category : {CallCategory::CV, CallCategory::MV, CallCategory::DV, CallCategory::Misc})
    EXPECT_FALSE(InCategory(model, category, ScriptKind::Pre));
}

}  // namespace
}  // namespace torve::scripting

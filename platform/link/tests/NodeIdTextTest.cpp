/*
 * Checks how ItemNodeOf reads an item name into a node id and a namespace URI. Each table row
 * pairs a name with the expected id and URI, and a single parameterised test body compares the two
 * as one ItemNode. Rows whose name is no valid node id text expect the whole name back, unchanged,
 * as a string id in namespace 1.
 */
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "ua/NodeIdText.h"

namespace torve::link::ua {
namespace {

struct NameCase {
  const char* name;
  NodeId id;
  // Rows with a valid nsu= prefix expect the URI here and index 0 in `id`, since the name alone
  // gives no index for it.
  std::string namespaceUri = {};  // given in the name
};

class ItemNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ItemNames, GiveTheirNode) {
  EXPECT_EQ(ItemNodeOf(GetParam().name), (ItemNode{GetParam().id, GetParam().namespaceUri}));
}

NodeId Text(std::uint16_t ns, const char* text) {
  return {ns, NodeId::Kind::String, 0, text};
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ItemNames,
    ::testing::Values(
        NameCase{"ns=1;s=FIC101.PV", Text(1, "FIC101.PV")},
        NameCase{"ns=3;i=1001", NodeId::Number(1001, 3)}, NameCase{"i=2258", NodeId::Number(2258)},
        NameCase{"s=Plain", Text(0, "Plain")},
        NameCase{"nsu=urn:plant:unitA;s=FIC.SP", Text(0, "FIC.SP"), "urn:plant:unitA"},
        NameCase{"nsu=http://x/a;b;i=7", NodeId::Number(7), "http://x/a;b"},
        NameCase{
            "ns=1;g=09087e75-8e5e-499b-954f-f2a9603db28a",
            {1, NodeId::Kind::Guid, 0,
             std::string("\x75\x7e\x08\x09\x5e\x8e\x9b\x49\x95\x4f\xf2\xa9\x60\x3d\xb2\x8a", 16)}},
        NameCase{
            "ns=1;b=M/RbKBsRVkePCePcx24oRA==",
            {1, NodeId::Kind::Opaque, 0,
             std::string("\x33\xf4\x5b\x28\x1b\x11\x56\x47\x8f\x09\xe3\xdc\xc7\x6e\x28\x44", 16)}},
        // Anything else is a string node in namespace 1, also broken node id texts.
        NameCase{"FIC101.PV", Text(1, "FIC101.PV")}, NameCase{"i=12x", Text(1, "i=12x")},
        NameCase{"ns=70000;i=1", Text(1, "ns=70000;i=1")}, NameCase{"ns=1", Text(1, "ns=1")},
        NameCase{"g=1234", Text(1, "g=1234")}, NameCase{"b=@@", Text(1, "b=@@")},
        NameCase{"x=1", Text(1, "x=1")}, NameCase{"", Text(1, "")},
        NameCase{"nsu=;s=A", Text(1, "nsu=;s=A")}, NameCase{"nsu=urn:a", Text(1, "nsu=urn:a")},
        NameCase{"nsu=urn:a;x=1", Text(1, "nsu=urn:a;x=1")}),
    ::torve::link::testing::kCaseByPosition);

}  // namespace
}  // namespace torve::link::ua

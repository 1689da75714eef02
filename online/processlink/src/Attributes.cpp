/*
 * Holds the numbered attributes a controller variable can have in the link, with the column each
 * takes in the MV, CV and DV tag rows and the kind of code it carries. The three reverse maps,
 * from column back to attribute, are derived from that one table while compiling, so the two
 * directions cannot disagree.
 */
#include "torve/processlink/DcsTagConfig.h"

namespace torve::processlink {
namespace {

using V = AttributeValue;

// Each entry sits at the index equal to its number, which lets readers look up Attributes()[k]
// directly; entry 0 only fills the unused index. The three figures after the name are the MV, CV
// and DV columns, 0 where that kind of variable lacks the attribute. Interface file rows are read
// by column, so renumbering one assigns existing files' tags to other attributes.
constexpr std::array<Attribute, AttributeCount + 1> AttributeTable{{
    {0, "", 0, 0, 0, V::X},
    {1, "Validity High", 1, 1, 1, V::X},
    {2, "Validity Low", 2, 2, 2, V::X},
    {3, "Target High-High", 0, 3, 0, V::X},
    {4, "Target Low-Low", 0, 4, 0, V::X},
    {5, "Target/Limit High", 3, 5, 0, V::X},
    {6, "Target/Limit Low", 4, 6, 0, V::X},
    {7, "PV for Quality Var.", 0, 7, 0, V::X},
    {8, "PV for Disturbance Var.", 0, 0, 3, V::X},
    {9, "Present SetPoint", 5, 0, 0, V::X},
    {10, "Quality/GOOD", 6, 8, 4, V::GoodQualityCode},
    {11, "Status", 7, 9, 5, V::X},
    {12, "Critical", 8, 10, 6, V::X},
    {13, "Dev Penalty HiHi", 0, 11, 0, V::X},
    {14, "Dev Penalty LoLo", 0, 12, 0, V::X},
    {15, "Dev Penalty High", 0, 13, 0, V::X},
    {16, "Dev Penalty Low", 0, 14, 0, V::X},
    {17, "Dev Penalty Ramp", 0, 15, 0, V::X},
    {18, "Dev Max Error High", 0, 16, 0, V::X},
    {19, "Dev Max Error Low", 0, 17, 0, V::X},
    {20, "Move Size", 9, 0, 0, V::X},
    {21, "Move Penalty", 10, 0, 0, V::X},
    {22, "Move Cost", 11, 0, 0, V::X},
    {23, "Valve Pos/ATW", 12, 0, 0, V::AtwOption},
    {24, "Comp Request", 13, 0, 0, V::InitRequestCodes},
    {25, "Comp Acknowledge", 14, 0, 0, V::InitAckCodes},
    {26, "Pred Error", 0, 18, 0, V::X},
    {27, "Last PV Used", 0, 19, 0, V::X},
    {28, "Steady State", 15, 20, 0, V::X},
    {29, "Last Move", 16, 0, 0, V::X},
    {30, "New SetPoint", 17, 0, 0, V::X},
    {31, "New SetPoint Status", 18, 0, 0, V::HandshakeCode},
    {32, "Reset Pred", 0, 21, 0, V::X},
}};

// The attribute of each column of the block that `column` selects.
template <int Columns>
constexpr std::array<int, Columns + 1> BlockOf(int Attribute::*column) {
  // Zero-filled, so index 0 and a column no attribute claims give attribute 0.
  std::array<int, Columns + 1> block{};
  // Attribute 9 has mv 5, so MvBlock[5] becomes 9; its cv of 0 keeps it out of CvBlock. Were two
  // attributes to share a column, the later would win.
  for (const Attribute& a : AttributeTable)
    if (a.*column > 0) block[a.*column] = a.number;
  return block;
}

// Evaluated as constants, so a column number above the block's size fails to compile.
constexpr auto MvBlock = BlockOf<MvColumns>(&Attribute::mv);
constexpr auto CvBlock = BlockOf<CvColumns>(&Attribute::cv);
constexpr auto DvBlock = BlockOf<DvColumns>(&Attribute::dv);

}  // namespace

const std::array<Attribute, AttributeCount + 1>& Attributes() {
  return AttributeTable;
}
const std::array<int, MvColumns + 1>& MvAttributes() {
  return MvBlock;
}
const std::array<int, CvColumns + 1>& CvAttributes() {
  return CvBlock;
}
const std::array<int, DvColumns + 1>& DvAttributes() {
  return DvBlock;
}

}  // namespace torve::processlink

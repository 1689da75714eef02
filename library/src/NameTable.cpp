#include "NameTable.h"

namespace torve::library {

common::TagTable NameTableOf(const ControllerCommon& cc) {
  common::TagTable tags;
  tags.NumCV = cc.NCV;
  tags.NumMV = cc.NMV;
  tags.NumDV = cc.NFF;
  for (int c = 1; c <= cc.NCV; ++c) tags.OutputNames[c] = cc.CV_NAMES(c).Str();
  for (int i = 1; i <= cc.NMV; ++i) tags.InputNames[i] = cc.MV_NAMES(i).Str();
  for (int f = 1; f <= cc.NFF; ++f) tags.InputNames[cc.NMV + f] = cc.FF_NAMES(f).Str();
  return tags;
}

}  // namespace torve::library

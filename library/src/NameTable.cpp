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
  // The tags in the data area's order, the MVs, the CVs and the feedforwards, with their scaling.
  tags.NumTags = cc.NMV + cc.NCV + cc.NFF;
  for (int n = 1; n <= tags.NumTags; ++n) {
    common::Tag& tag = tags.Tags[n];
    tag.TagName = n <= cc.NMV            ? cc.MV_NAMES(n).Str()
                  : n <= cc.NMV + cc.NCV ? cc.CV_NAMES(n - cc.NMV).Str()
                                         : cc.FF_NAMES(n - cc.NMV - cc.NCV).Str();
    tag.TagScaleAdd = cc.TAG_OFFSET(n);
    tag.TagScaleMult = cc.TAG_SCALE(n);
    tag.TagTransform = cc.TAG_XFORM(n).Str();
  }
  return tags;
}

}  // namespace torve::library

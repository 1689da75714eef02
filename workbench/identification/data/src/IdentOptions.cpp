/*
 * Sets five per-CV option tables to 0 for CVs 1 to numCv, stopping at kMaxDataTags.
 */
#include "torve/identification/IdentOptions.h"

namespace torve::identification {

void IdentOptions::ClearCvs(int numCv) {
  for (CvFlags* table : {&CvIdentify, &CvSaveModel, &CvFilterLevel, &CvDetrend, &CvFirstOrder}) {
    for (int cv = 1; cv <= numCv && cv <= kMaxDataTags; ++cv) (*table)[cv] = 0;
  }
}

}  // namespace torve::identification

#pragma once
// The first-order parameter file <NAME>.tip that the identification program writes: three quoted
// header lines (name, date, time), then one record per identified pair: CV name, input name,
// gain, time constant, dead time.

#include "torve/common/ControllerFiles.h"
#include "torve/common/ModelData.h"
#include "torve/common/TagTable.h"

namespace torve::common {

// Copies gain, time constant and dead time of every record into ModelParams of each pair whose
// names match (trailing blanks removed, case ignored, leading blanks count); later records win,
// ModelSource and unnamed pairs are left as they are. Sets `stamp` from the header. Reading stops
// without a message at the first record that cannot be read. A missing file shows "First Order
// Parameter File .tip Not Found" (information, title "TORVEID") and returns Missing.
[[nodiscard]] ReadResult ReadFirstOrderParameters(const ControllerFiles& files,
                                                  const TagTable& tags, ModelData& model,
                                                  FileStamp& stamp);

}  // namespace torve::common

#pragma once
// The lab-sample bias of the displayed controller's CVs: each new lab sample of a CV is set
// against the values the controller itself recorded for that CV in its history database around
// the sample's time, and the difference becomes the CV's lab bias. The update owns the biases
// (LabBiasValues.h).

#include <chrono>
#include <optional>

#include "torve/online/LabBiasValues.h"
#include "torve/online/OnlineState.h"

namespace torve::online {

// The local time a CV's three lab tags give: year, month x 100 + day, hour x 100 + minute.
// Months, days, hours and minutes out of their ranges roll over into the next ones; a year 0..29
// is 2000..2029 and a year 30..99 is 1930..1999. Nothing when year, month and day are all 0 (no
// sample), and nothing when the time falls outside the years 100 to 9999, which no date holds.
std::optional<std::chrono::system_clock::time_point> LabSampleTimeOf(int year, int monthDay,
                                                                     int hourMinute);

// Copies every CV's plant value into its process value; then, while the plant's lab update switch
// is on, takes each lab CV's new sample (its time stored at once, so a sample is tried only
// once) and, when the history holds more than one value of the CV within 5 minutes of the
// sample, sets LabModelValue to their average and, for a lab value above -999, the lab bias and
// the process value. A failure of the database leaves its text in LabBiasError and the CVs not
// yet handled as they were. Marks the biases changed whenever the switch was on.
void UpdateLabBias(OnlineState& state);

// The CVs' plant values taken without the lab update (the lab option is off): every CV's plant
// value becomes its process value, and the CVs go on without a lab bias.
void TakeCvPlantValuesWithoutLabUpdate(OnlineState& state);

// The lab option was changed: no CV keeps the bias of the option before.
void ForgetLabBiases(OnlineState& state);

// The link wrote its outputs with a tag for the plant's lab update switch: the mark of a lab
// update has been carried to the plant.
void NoteLabUpdateCarried(OnlineState& state);

}  // namespace torve::online

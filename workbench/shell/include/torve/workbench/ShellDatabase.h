#pragma once
// Reading the controller database into the workbench's state, as the screens that open on it do.

namespace torve::workbench {

struct ShellState;

// Reads <OfflineDir>/torvedbs.tvx into state.Database (a missing file is created with its
// message). A file that cannot be read is reported through ShowErrorMessage, located as
// "Read Controller Data Base torvedbs.tvx".
void ReadShellDatabase(ShellState& state);

}  // namespace torve::workbench

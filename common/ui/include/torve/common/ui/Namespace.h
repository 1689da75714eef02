#pragma once
// The screen helpers live in torve::common::ui. Code in torve::common names the dialog and clock
// interfaces as ui::Dialogs and ui::Clock, which inside torve::common would now find this
// namespace first; the using-directive lets those names resolve to torve::ui's through it,
// whichever header is included first.

namespace torve::ui {}

namespace torve::common::ui {
using namespace torve::ui;
}  // namespace torve::common::ui

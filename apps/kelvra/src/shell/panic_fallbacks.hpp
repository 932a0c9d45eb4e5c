#pragma once

// The six layer actions (clear text, background, all or audio; logo; black)
// must reach the show whatever has the keyboard: a sheet, the settings
// window, nothing. Inside the console window the key routing takes their
// chords first; these application-wide shortcuts catch them everywhere else.
// Quit is application-wide the same way.

#include "window/operator_calls.hpp"

class QObject;
class QWidget;

namespace kelvra::app {

// `operator_object` is the Operator behind `calls`: once it is gone the
// shortcuts do nothing. They live as long as `window`.
void install_panic_fallbacks(QWidget& window, QObject& operator_object, views::OperatorCalls& calls);

} // namespace kelvra::app

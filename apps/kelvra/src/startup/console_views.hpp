#pragma once

// The views of the console window: each region of the window shell gets the
// render function that draws its panels from the Operator's view model, and
// the shell gets the layer bar, the bottom strip and the timer sheet. The
// views hold only `views::OperatorCalls`; what they show is derived here.

namespace kelvra::app {
class WindowShell;
}

namespace kelvra::console {

class Operator;

// Installs the views; they live as long as `shell`.
void install_views(app::WindowShell& shell, Operator& controller);

}

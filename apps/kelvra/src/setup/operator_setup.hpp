#pragma once

// The first-run setup in the console: the wizard over the window while the
// Operator's setup flag holds, reaching the Operator through `SetupCalls`.

namespace kelvra::app {
class WindowShell;
}

namespace kelvra::console {

class Operator;

// Puts the wizard over the window when the console starts on a first run.
void install_setup_wizard(app::WindowShell& shell, Operator& controller);

}

#pragma once

// SIGTERM and SIGINT end the console as a quit does: the application's quit
// runs the quit sequence, so pending saves are written and the renderer is
// shut down.

class QObject;

namespace kelvra::console {

// Installs the handlers; the quit is asked for on the UI thread.
void quit_on_termination_signals(QObject* parent);

}

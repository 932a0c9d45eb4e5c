#pragma once

// The song editor in the console window: made on the song editor region's
// first render, fed from the Operator, and asked for what it has not sent
// yet when the console quits.

namespace kelvra::app {
class WindowShell;
}

namespace kelvra::console {

class Operator;

void install_song_editor(app::WindowShell& shell, Operator& controller);

}

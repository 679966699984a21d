// SIGTERM, SIGINT and SIGHUP (the terminal closing) end the desktop program
// as its window's close does: the frame loop sees the signal, stops, and the
// teardown saves the player record. The handler only notes the signal, so a
// signal that arrives during a save cannot cut it short; a second one ends
// the program at once (the record then stays as last saved, whole).
#pragma once

namespace desktop {

void installQuitSignals();
// The first quit signal received since installQuitSignals, or 0.
int quitSignal();

}  // namespace desktop

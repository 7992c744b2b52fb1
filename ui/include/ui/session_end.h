#pragma once
// A session ended by a signal: SIGTERM as a logout sends it, SIGINT from a
// terminal's Ctrl+C, SIGHUP as the terminal closes. The task under way ends
// as «Отмена» ends it (a save leaves the old file and no temporary one), any
// open dialog closes as if dismissed, and the program leaves its event loop
// at once. The handler itself only notes the signal and writes its number to
// a pipe that the window's thread watches; a second signal ends the program
// as if it had no handler.

// From now on; the application object must exist.
void endSessionOnSignals();

// The signal that ended the session, or 0 while none has come.
int sessionEndingSignal();

// Once the event loop has ended: where a signal ended the session, the
// program ends by it, as it would have without the handler.
void endBySessionSignal();

// Termination signals (SIGTERM from a logging-out desktop, SIGINT from Ctrl+C) turned into
// the window system's close request, so that the program ends through its usual path: the
// window closed, the loop ended, the sound device shut at exit.
#pragma once

// Catches SIGTERM and SIGINT, each unless it is ignored at this point (then it stays
// ignored). The first of them only marks a request; any later one ends the process at once,
// as it would have without the handler. Safe to call more than once.
void InstallTerminationHandlers();

// Whether a caught signal has marked a request since the last call; clears the mark. Called
// by the message pump, which turns the request into a close message.
bool TakeTerminationRequest();

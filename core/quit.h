// Ending the game from outside: SIGTERM, SIGINT and SIGHUP only set a flag, and the next flip unwinds
// every screen by throwing QUITSIGNAL, which main catches to shut down as after QUIT. Nothing else runs
// inside the handler, so a signal can never land in the middle of a library call's shutdown.
#pragma once

struct QUITSIGNAL {
    int number;
};

// Replaces the handlers of the three signals (also those the graphics library installed).
void InstallQuitSignals();
// Called by every flip: throws QUITSIGNAL once one of the signals arrived.
void CheckQuitSignal();

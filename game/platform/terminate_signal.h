#pragma once
// SIGTERM, SIGINT, SIGHUP and SIGQUIT end the program the way a player would: a game run in
// progress ends through its shut-down (the log file is saved, the display and sound are released)
// and the program then quits.
namespace ModMain {
// Installs the handlers once; the request is taken up the next time events are processed.
void EndOnTerminateSignal();
// What taking up a request does first: the game run stops its intro and its loop there.
void OnTerminateRequest(void (*stopTheRun)());
// True once a terminate signal was taken up: a run whose start-up was going on then (the intro
// sets the run going at its end) must not begin its loop.
bool TerminateRequested();
// The signal taken up (SIGTERM, ...), 0 when none was.
int TerminateSignal();
// Each run starts with no request.
void ClearTerminateRequest();
}  // namespace ModMain

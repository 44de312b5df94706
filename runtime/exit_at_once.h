#pragma once
// Libraries may end the program from inside a call: Xlib and Qt call exit() when the display
// connection breaks. The static objects would then be destroyed under the windows, devices
// and threads still running, and touch what is already gone (the game crashed so, in its
// display's destructor). While an ExitAtOnce lives, such an exit ends the program at once with
// the status it was given: output is flushed and nothing is destroyed, as an unhandled error
// ends it (the system takes the windows and devices with the process). Static objects made
// after the first ExitAtOnce (those inside functions, made on first use) are destroyed before
// it acts, so they must not need the windows or devices.
namespace rt {

class ExitAtOnce {
  public:
    ExitAtOnce();
    ~ExitAtOnce();
    ExitAtOnce(const ExitAtOnce&) = delete;
    ExitAtOnce& operator=(const ExitAtOnce&) = delete;
};

}  // namespace rt

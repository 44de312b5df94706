/*
 * Gives each result code one signed 32-bit value and lists the codes in a table with the family
 * and text used for logging. A method that fails passes one of the constants to Fail, which throws
 * it together with a message. Two numbers occur in two families each, so a lookup needs the family
 * as well as the number; within one family every value differs. Nothing in the header ties a
 * constant to its row at compile time, so a new code needs both a constant and a row.
 */
#pragma once
// The result codes the platform layer raises. The error tables name and describe them from
// these same constants, so a code has one value wherever it is used.
#include <cstdint>

namespace dx7 {

// A result code written as its 32-bit pattern (0x8876000A).
constexpr int32_t Code(uint32_t pattern) {
    // Keeps the bits and changes only how they are read: 0x8876000A is 2289434634 unsigned and
    // becomes -2005532662. The explicit cast is needed because patterns with the top bit set do
    // not fit int32_t, and a braced initialiser would reject them as narrowing.
    return static_cast<int32_t>(pattern);
}

// Errors lie on both sides of zero: DDERR_INVALIDPARAMS is 5, while DDERR_GENERIC is -2147467259.
// A check for failure must therefore compare with DD_OK; testing for a negative number would miss
// the small positive codes.
constexpr int32_t DD_OK = 0;
constexpr int32_t DDERR_INVALIDPARAMS = 5;
constexpr int32_t DDERR_OUTOFMEMORY = 7;
constexpr int32_t DDERR_GENERIC = Code(0x80004005);
constexpr int32_t DDERR_UNSUPPORTED = Code(0x80004001);
constexpr int32_t DDERR_INVALIDOBJECT = Code(0x88760082);
constexpr int32_t DDERR_INVALIDPIXELFORMAT = Code(0x88760091);
constexpr int32_t DDERR_INVALIDRECT = Code(0x88760096);
constexpr int32_t DDERR_NOCOOPERATIVELEVELSET = Code(0x887600D4);
constexpr int32_t DDERR_NOEXCLUSIVEMODE = Code(0x887600E1);
// Raised by drawing calls and by Flip once the display has been lost. It goes on being raised
// until the surface, or the whole display, has been restored.
constexpr int32_t DDERR_SURFACELOST = Code(0x887601C2);
constexpr int32_t DDERR_SURFACEBUSY = Code(0x887601AE);
constexpr int32_t DDERR_NOTFOUND = Code(0x887600FF);
constexpr int32_t DDERR_EXCLUSIVEMODEALREADYSET = Code(0x88760245);
constexpr int32_t DDERR_WRONGMODE = Code(0x8876024B);
constexpr int32_t DDERR_UNSUPPORTEDMODE = Code(0x8876024E);
constexpr int32_t DDERR_NOHWND = Code(0x88760239);
constexpr int32_t DDERR_OUTOFVIDEOMEMORY = Code(0x8876017C);
constexpr int32_t DDERR_NOCOLORKEY = Code(0x887600D7);
// Raised by Flip on any surface other than a primary that has a back buffer.
constexpr int32_t DDERR_NOTFLIPPABLE = Code(0x88760246);
// The same number as DDERR_INVALIDPARAMS, so 5 alone does not say which service failed.
constexpr int32_t DIERR_INVALIDPARAM = 5;
constexpr int32_t DIERR_NOTACQUIRED = Code(0x8007000C);
constexpr int32_t DIERR_INPUTLOST = Code(0x8007001E);
constexpr int32_t DIERR_DEVICENOTREG = Code(0x80040154);
constexpr int32_t DIERR_NOTINITIALIZED = Code(0x80070015);
// Shares its value with DMUS_E_FAIL; only the family separates the two when they are logged.
constexpr int32_t DSERR_INVALIDPARAM = Code(0x80070057);
constexpr int32_t DSERR_INVALIDCALL = Code(0x88780032);
// Covers size as well as format: a wave whose converted form would pass kMaxSoundBytes is refused
// with this code too.
constexpr int32_t DSERR_BADFORMAT = Code(0x88780064);
constexpr int32_t DSERR_NODRIVER = Code(0x88780078);
// Raised by Play when the mixer will not start the sound on its channel.
constexpr int32_t DSERR_BUFFERLOST = Code(0x88780096);
constexpr int32_t DSERR_UNINITIALIZED = Code(0x887800AA);
constexpr int32_t DMUS_E_FAIL = Code(0x80070057);
constexpr int32_t DMUS_E_DRIVER_FAILED = Code(0x88781101);
constexpr int32_t DMUS_E_UNSUPPORTED_STREAM = Code(0x88781150);
constexpr int32_t DMUS_E_NOT_INIT = Code(0x88781162);
constexpr int32_t DMUS_E_FAILEDOPEN = Code(0x88781182);
constexpr int32_t DMUS_E_LOADER_FAILEDCREATE = Code(0x88781184);
constexpr int32_t DMUS_E_INVALIDFILE = Code(0x88781200);
constexpr int32_t DMUS_E_CANNOT_OPEN_PORT = Code(0x88781206);

// The table each code is looked up in when it is logged, and the name that table gives it.
enum class ResultFamily { DirectDraw, DirectInput, DirectSound, DirectMusic };
// One row of the table, a plain aggregate so that the whole table can be built at compile time.
struct RaisedCode {
    int32_t code;
    // Together with the code this forms the key of a row.
    ResultFamily family;
    // Points to a string literal, so it stays valid for the whole run and is not to be freed.
    const char* loggedName;
};
// Every code above; a test checks that each has its row.
inline constexpr RaisedCode kRaisedCodes[] = {
    {DD_OK, ResultFamily::DirectDraw, "DD_OK"},
    {DDERR_INVALIDPARAMS, ResultFamily::DirectDraw, "DDERR_INVALIDPARAMS"},
    {DDERR_OUTOFMEMORY, ResultFamily::DirectDraw, "DDERR_OUFOFMEMORY"},
    {DDERR_GENERIC, ResultFamily::DirectDraw, "DDERR_GENERIC"},
    {DDERR_UNSUPPORTED, ResultFamily::DirectDraw, "DDERR_UNSUPPORTED"},
    {DDERR_INVALIDOBJECT, ResultFamily::DirectDraw, "DDERR_INVALIDOBJECT"},
    {DDERR_INVALIDPIXELFORMAT, ResultFamily::DirectDraw, "DDERR_INVALIDPIXELFORMAT"},
    {DDERR_INVALIDRECT, ResultFamily::DirectDraw, "DDERR_INVALIDRECT"},
    {DDERR_NOCOOPERATIVELEVELSET, ResultFamily::DirectDraw, "DDERR_NOCOOPERATIVELEVELSET"},
    {DDERR_NOEXCLUSIVEMODE, ResultFamily::DirectDraw, "DDERR_NOEXCLUSIVEMODE"},
    {DDERR_SURFACELOST, ResultFamily::DirectDraw, "DDERR_SURFACELOST"},
    {DDERR_SURFACEBUSY, ResultFamily::DirectDraw, "DDERR_SURFACEBUSY"},
    {DDERR_NOTFOUND, ResultFamily::DirectDraw, "DDERR_NOTFOUND"},
    {DDERR_EXCLUSIVEMODEALREADYSET, ResultFamily::DirectDraw, "DDERR_EXCLUSIVEMODEALREADYSET"},
    {DDERR_WRONGMODE, ResultFamily::DirectDraw, "DDERR_WRONGMODE"},
    {DDERR_UNSUPPORTEDMODE, ResultFamily::DirectDraw, "DDERR_UNSUPPORTEDMODE"},
    {DDERR_NOHWND, ResultFamily::DirectDraw, "DDERR_NOHWND"},
    {DDERR_OUTOFVIDEOMEMORY, ResultFamily::DirectDraw, "DDERR_OUTOFVIDEOMEMORY"},
    {DDERR_NOCOLORKEY, ResultFamily::DirectDraw, "DDERR_NOCOLORKEY"},
    {DDERR_NOTFLIPPABLE, ResultFamily::DirectDraw, "DDERR_NOTFLIPPABLE"},
    {DIERR_INVALIDPARAM, ResultFamily::DirectInput, "DIERR_INVALIDPARAM"},
    {DIERR_NOTACQUIRED, ResultFamily::DirectInput, "DIERR_NOTACQUIRED"},
    {DIERR_INPUTLOST, ResultFamily::DirectInput, "DIERR_INPUTLOST"},
    {DIERR_DEVICENOTREG, ResultFamily::DirectInput, "DIERR_DEVIDENOTREG"},
    {DIERR_NOTINITIALIZED, ResultFamily::DirectInput, "DIERR_NOTINITIALIZED"},
    {DSERR_INVALIDPARAM, ResultFamily::DirectSound, "DSERR_INVALIDPARAM"},
    {DSERR_INVALIDCALL, ResultFamily::DirectSound, "DSERR_INVALIDCALL"},
    {DSERR_BADFORMAT, ResultFamily::DirectSound, "DSERR_BADFORMAT"},
    {DSERR_NODRIVER, ResultFamily::DirectSound, "DSERR_NODRIVER"},
    {DSERR_BUFFERLOST, ResultFamily::DirectSound, "DSERR_BUFFERLOST"},
    {DSERR_UNINITIALIZED, ResultFamily::DirectSound, "DSERR_UNINITIALIZED"},
    {DMUS_E_FAIL, ResultFamily::DirectMusic, "DMUS_E_FAIL"},
    {DMUS_E_DRIVER_FAILED, ResultFamily::DirectMusic, "DMUS_E_DRIVER_FAILED"},
    {DMUS_E_UNSUPPORTED_STREAM, ResultFamily::DirectMusic, "DMUS_E_UNSUPPORTED_STREAM"},
    {DMUS_E_NOT_INIT, ResultFamily::DirectMusic, "DMUS_E_NOT_INIT"},
    {DMUS_E_FAILEDOPEN, ResultFamily::DirectMusic, "DMUS_E_FAILEDOPEN"},
    {DMUS_E_LOADER_FAILEDCREATE, ResultFamily::DirectMusic, "DMUS_E_LOADER_FAILEDCREATE"},
    {DMUS_E_INVALIDFILE, ResultFamily::DirectMusic, "DMUS_E_INVALIDFILE"},
    {DMUS_E_CANNOT_OPEN_PORT, ResultFamily::DirectMusic, "DMUS_E_CANNOT_OPEN_PORT"},
};

}  // namespace dx7

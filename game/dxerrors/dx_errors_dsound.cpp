// The DirectSound result codes.
#include "game/dxerrors/dx_error_tables.h"
#include "game/platform/result_codes.h"

namespace DXErrorTables {
namespace {

// DirectSound's own codes carry the prefix 0x8878 with the code in the low word, so 0x88780078 is
// code 120, no driver. Rows written with a dx7 constant take their number from the platform
// header, so the code the platform uses and the one looked up here can't drift apart. The number
// 445, which the DirectInput and DirectPlay tables hold, has no row here; the tests expect it to
// get the fall-back.
constexpr Row kRows[] = {
    {0, "DS_OK", "The request completed successfully."},
    {7, "DSERR_OUTOFMEMORY",
     "The DirectSound subsystem could not allocate sufficient memory to complete the caller's "
     "request."},
    {430, "DSERR_NOINTERFACE", "The requested COM interface is not available."},
    {Code(0x80004001), "DSERR_UNSUPPORTED", "The function called is not supported at this time."},
    {Code(0x80004005), "DSERR_GENERIC",
     "An undetermined error occurred inside the DirectSound subsystem."},
    {dx7::DSERR_INVALIDPARAM, "DSERR_INVALIDPARAM",
     "An invalid parameter was passed to the returning function."},
    {Code(0x8878000A), "DSERR_ALLOCATED",
     "The request failed because resources, such as a priority level, were already in use by "
     "another caller."},
    {Code(0x8878001E), "DSERR_CONTROLUNAVAIL",
     "The control (volume, pan, and so forth) requested by the caller is not available."},
    {dx7::DSERR_INVALIDCALL, "DSERR_INVALIDCALL",
     "This function is not valid for the current state of this object."},
    {Code(0x88780046), "DSERR_PRIOLEVELNEEDED",
     "The caller does not have the priority level required for the function to succeed."},
    {dx7::DSERR_BADFORMAT, "DSERR_BADFORMAT", "The specified wave format is not supported."},
    {dx7::DSERR_NODRIVER, "DSERR_NODRIVER", "No sound driver is available for use."},
    {Code(0x88780082), "DSERR_ALREADYINITIALIZED", "The object is already initialized."},
    {dx7::DSERR_BUFFERLOST, "DSERR_BUFFERLOST",
     "The buffer memory has been lost and must be restored."},
    {Code(0x887800A0), "DSERR_OTHERAPPHASPRIO",
     "Another application has a higher priority level, preventing this call from succeeding."},
    {dx7::DSERR_UNINITIALIZED, "DSERR_UNINITIALIZED",
     "The DirectSound device has not been initialized."},
};

}  // namespace

// A number without a row is answered with this sentence and the name <NONE>, which the tests check
// both alone and joined into a full log line.
const Family kDSound{"Error number did no match a DirectSound Error Code", kRows};

}  // namespace DXErrorTables

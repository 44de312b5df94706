// The DirectInput result codes.
#include "game/dxerrors/dx_error_tables.h"
#include "game/platform/result_codes.h"

namespace DXErrorTables {
namespace {

// Each row ties one result number to the name and sentence reported for it, and a lookup goes by
// number alone, so a number may stand here only once. The numbers are signed 32-bit values, so
// codes with the top bit set are written through Code(): 0x80070002 is held as -2147024894. Rows
// starting 0x8007 follow the Win32 HRESULT layout, with the system error in the low word:
// 0x800704DF carries 0x4DF, which is 1247. There is no row for 0, so a success code asked about
// here gets the family's fall-back. The quoted name is independent of the constant beside it, and
// the quoted spelling is what gets reported.
constexpr Row kRows[] = {
    {dx7::DIERR_INVALIDPARAM, "DIERR_INVALIDPARAM",
     "An invalid parameter was passed to the returning function, or the object was not in a state "
     "that permitted the function to be called."},
    {7, "DIERR_OUTOFMEMORY",
     "The DirectInput subsystem could not allocate sufficient memory to complete the call."},
    {430, "DIERR_NOINTERFACE", "The specified interface is not supported by the object."},
    {445, "DIERR_UNSUPPORTED", "The function called is not supported at this time."},
    {Code(0x80004002), "DIERR_NOAGGREGATION", "This object does not support aggregation."},
    {Code(0x80004005), "DIERR_GENERIC",
     "An undetermined error occurred inside the DirectInput subsystem."},
    {dx7::DIERR_DEVICENOTREG, "DIERR_DEVIDENOTREG",
     "The device or device instance is not registered with DirectInput."},
    {Code(0x80040201), "DIERR_DEVIDEFULL", "The device is full."},
    {Code(0x80040202), "DIERR_MOREDATA",
     "Not all the requested information fitted into the buffer."},
    {Code(0x80040203), "DIERR_NOTDOWNLOADED", "The effect is not downloaded."},
    {Code(0x80040204), "DIERR_HASEFFECTS",
     "The device cannot be reinitialized because there are still effects attached to it."},
    {Code(0x80040205), "DIERR_NOTEXCLUSIVEACQUIRED",
     "The operation cannot be performed unless the device is acquired in exclusive mode."},
    {Code(0x80040206), "DIERR_INCOMPLETEEFFECT",
     "The effect could not be downloaded because essential information is missing."},
    {Code(0x80040207), "DIERR_NOTBUFFERED",
     "The device is not buffered; set the buffer size property to make it buffered."},
    {Code(0x80040208), "DIERR_EFFECTPLAYING",
     "The parameters were updated in memory but were not downloaded to the device because the "
     "device does not support updating an effect while it is still playing."},
    {Code(0x80040260), "DI_BUFFEROVERFLOW",
     "The device buffer overflowed and some input was lost."},
    {Code(0x80070002), "DIERR_NOTFOUND", "The requested object does not exist."},
    {Code(0x80070005), "DIERR_HANDLEEXISTS",
     "The device already has an event notification associated with it."},
    {Code(0x80070006), "DIERR_INVALIDHANDLE", "The handle passed to the method is not valid."},
    {Code(0x80070007), "E_PENDING", "Data is not yet available."},
    {dx7::DIERR_NOTACQUIRED, "DIERR_NOTACQUIRED",
     "The operation cannot be performed unless the device is acquired."},
    {dx7::DIERR_NOTINITIALIZED, "DIERR_NOTINITIALIZED", "This object has not been initialized."},
    {dx7::DIERR_INPUTLOST, "DIERR_INPUTLOST",
     "Access to the input device has been lost. It must be reacquired."},
    {Code(0x80070077), "DIERR_BADDRIVER",
     "The object could not be created due to an incompatible driver version or mismatched or "
     "incomplete driver components."},
    {Code(0x800700AA), "DIERR_ACQUIRED",
     "The operation cannot be performed while the device is acquired."},
    {Code(0x8007047E), "DIERR_OLDDIRECTINPUTVERSION",
     "The application requires a newer version of DirectInput."},
    {Code(0x80070481), "DIERR_BETADIRECTINPUTVERSION",
     "The application was written for an unsupported prerelease version of DirectInput."},
    {Code(0x800704DF), "DIERR_ALREADYINITIALIZED", "This object is already initialized."},
};

}  // namespace

// This pairs the rows with the text returned for a number that none of them holds; 53, for
// example, yields this sentence and the name <NONE>. The tests compare the sentence letter for
// letter, so its wording can't change here alone. A const at namespace scope is private to its
// source file unless an extern declaration comes first, so the include of the tables header is
// needed for other files to link to kDInput.
const Family kDInput{"Error number did no match a DirectInput Error Code", kRows};

}  // namespace DXErrorTables

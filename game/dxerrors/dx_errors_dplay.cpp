// The DirectPlay result codes.
#include "game/dxerrors/dx_error_tables.h"

namespace DXErrorTables {
namespace {

// The rows name the numbers DirectPlay calls can end with, and are kept in ascending order of
// their unsigned value, which makes a duplicate easy to spot when a row is added. Most codes share
// the prefix 0x8877: the top bit marks failure, the next bits the facility, and the low word is
// the code itself, mostly in steps of ten. So 0x88770154 is code 340, an invalid password. Held as
// a signed number, 0x8877000A becomes -2005467126, which is the form to expect when such a number
// is logged in decimal. The few small numbers, such as 7 and 430, are matched as they stand.
constexpr Row kRows[] = {
    {0, "DP_OK", "The request completed successfully."},
    {7, "DPERR_OUTOFMEMORY", "There is insufficient memory to perform the requested operation."},
    {430, "DPERR_NOINTERFACE", "The interface is not supported."},
    {445, "DPERR_UNSUPPORTED",
     "The function or feature is not available in this implementation or on this service "
     "provider."},
    {Code(0x80004005), "DPERR_GENERIC", "An undefined error condition occurred."},
    {Code(0x80070007), "DPERR_PENDING",
     "The operation is not complete yet; the message has been queued and will be sent when "
     "possible."},
    {Code(0x80070057), "DPERR_INVALIDPARAMS",
     "One or more of the parameters passed to the method are invalid."},
    {Code(0x88770005), "DPERR_ALREADYINITIALIZED", "This object is already initialized."},
    {Code(0x8877000A), "DPERR_ACCESSDENIED",
     "The session is full, or an incorrect password was supplied."},
    {Code(0x88770014), "DPERR_ACTIVEPLAYERS",
     "The requested operation cannot be performed because there are existing active players."},
    {Code(0x8877001E), "DPERR_BUFFERTOOSMALL",
     "The supplied buffer is not large enough to contain the requested data."},
    {Code(0x88770028), "DPERR_CANTADDPLAYER", "The player cannot be added to the session."},
    {Code(0x88770032), "DPERR_CANTCREATEGROUP", "A new group cannot be created."},
    {Code(0x8877003C), "DPERR_CANTCREATEPLAYER", "A new player cannot be created."},
    {Code(0x88770046), "DPERR_CANTCREATESESSION", "A new session cannot be created."},
    {Code(0x88770050), "DPERR_CAPSNOTAVAILABLEYET",
     "The capabilities of the DirectPlay object have not been determined yet."},
    {Code(0x8877005A), "DPERR_EXCEPTION", "An exception occurred when processing the request."},
    {Code(0x88770078), "DPERR_INVALIDFLAGS", "The flags passed to this method are invalid."},
    {Code(0x88770082), "DPERR_INVALIDOBJECT", "The DirectPlay object pointer is invalid."},
    {Code(0x88770096), "DPERR_INVALIDPLAYER",
     "The player identifier is not recognized as a valid player in this session."},
    {Code(0x8877009B), "DPERR_INVALIDGROUP",
     "The group identifier is not recognized as a valid group in this session."},
    {Code(0x887700A0), "DPERR_NOCAPS",
     "The communication link that DirectPlay is attempting to use is not capable of this "
     "function."},
    {Code(0x887700AA), "DPERR_NOCONNECTION", "No communication link was established."},
    {Code(0x887700BE), "DPERR_NOMESSAGES", "There are no messages in the receive queue."},
    {Code(0x887700C8), "DPERR_NONAMESERVERFOUND",
     "No name server (host) could be found or created; a host must exist to create a player."},
    {Code(0x887700D2), "DPERR_NOPLAYERS", "There are no active players in the session."},
    {Code(0x887700DC), "DPERR_NOSESSIONS", "There are no existing sessions for this game."},
    {Code(0x887700E6), "DPERR_SENDTOOBIG",
     "The message being sent by the DirectPlay4.Send method is too large."},
    {Code(0x887700F0), "DPERR_TIMEOUT",
     "The operation could not be completed in the specified time."},
    {Code(0x887700FA), "DPERR_UNAVAILABLE",
     "The requested function is not available at this time."},
    {Code(0x8877010E), "DPERR_BUSY",
     "A message cannot be sent because the transmission medium is busy."},
    {Code(0x88770118), "DPERR_USERCANCEL",
     "The user canceled the connection process during a call to the Open method, or cancelled the "
     "enumeration of sessions."},
    {Code(0x88770122), "DPERR_CANNOTCREATESERVER",
     "The server cannot be created for the new session."},
    {Code(0x8877012C), "DPERR_PLAYERLOST", "A player has lost the connection to the session."},
    {Code(0x88770136), "DPERR_SESSIONLOST", "The connection to the session has been lost."},
    {Code(0x88770140), "DPERR_UNINITIALIZED", "The requested object has not been initialized."},
    {Code(0x8877014A), "DPERR_NONEWPLAYERS", "The session is not accepting any new players."},
    {Code(0x88770154), "DPERR_INVALIDPASSWORD",
     "An invalid password was supplied when attempting to join a session that requires a "
     "password."},
    {Code(0x8877015E), "DPERR_CONNECTING",
     "The method is in the process of connecting to the network."},
    {Code(0x88770168), "DPERR_CONNECTIONLOST",
     "The service provider connection was reset while data was being sent."},
    {Code(0x88770172), "DPERR_UNKNOWNMESSAGE", "The message identifier is not recognized."},
    {Code(0x8877017C), "DPERR_CANCELFAILED",
     "The message could not be canceled, possibly because it is a group message that has already "
     "been sent to some of the recipients."},
    {Code(0x88770186), "DPERR_INVALIDPRIORITY",
     "The specified priority is not within the range of allowed priorities, 0 to 65535."},
    {Code(0x8877019A), "DPERR_CANCELLED", "The operation was canceled."},
    {Code(0x887701A4), "DPERR_ABORTED", "The operation was canceled before it could be completed."},
    {Code(0x887703E8), "DPERR_BUFFERTOOLARGE", "The data buffer is too large to store."},
    {Code(0x887703F2), "DPERR_CANTCREATEPROCESS", "The process could not be started."},
    {Code(0x887703FC), "DPERR_APPNOTSTARTED", "The application has not been started yet."},
    {Code(0x88770406), "DPERR_INVALIDINTERFACE", "The interface parameter is invalid."},
    {Code(0x8877041A), "DPERR_UNKNOWNAPPLICATION", "An unknown application was specified."},
    {Code(0x8877042E), "DPERR_NOTLOBBIED",
     "The application was not started by a lobby, so no connection settings are available."},
    {Code(0x887707D0), "DPERR_AUTHENTICATIONFAILED",
     "The password or credentials supplied could not be authenticated."},
    {Code(0x887707DA), "DPERR_CANTLOADSSPI",
     "No credentials were supplied and the Security Support Provider Interface (SSPI) that would "
     "prompt for them could not be loaded."},
    {Code(0x887707E4), "DPERR_ENCRYPTIONFAILED",
     "The requested information could not be digitally encrypted."},
    {Code(0x887707EE), "DPERR_SIGNFAILED",
     "The requested information could not be digitally signed."},
    {Code(0x887707F8), "DPERR_CANTLOADSECURITYPACKAGE",
     "The software security package cannot be loaded."},
    {Code(0x8877080C), "DPERR_CANTLOADCAPI", "The CryptoAPI (CAPI) could not be loaded."},
    {Code(0x88770816), "DPERR_NOTLOGGEDIN",
     "An action cannot be performed because a player or client application is not logged in."},
    {Code(0x88770820), "DPERR_LOGONDENIED",
     "The session could not be opened because the credentials supplied were rejected by the "
     "security server."},
};

}  // namespace

// The kRows array is visible only inside its own source file, which is why the sibling tables can
// use the same name; this object is how other code reaches the rows. The array takes its length
// from its initializer, so adding a row needs no change here, but the test table states 59 rows
// for this family and must be raised with it. The fall-back sentence has to keep the pattern the
// tests build from the component name: "Error number did no match a " followed by "DirectPlay" and
// " Error Code".
const Family kDPlay{"Error number did no match a DirectPlay Error Code", kRows};

}  // namespace DXErrorTables

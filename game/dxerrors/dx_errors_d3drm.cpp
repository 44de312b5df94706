// The Direct3D Retained Mode result codes.
#include "game/dxerrors/dx_error_tables.h"

namespace DXErrorTables {
namespace {

// This kRows and the one of the Immediate Mode table do not clash, because each sits in an unnamed
// namespace of its own source file. Apart from 0 the two tables share no number, so a code looked
// up in the wrong family yields "<NONE>" and not a misleading name. Numbers between the rows that
// are not listed, such as 0x88760322, 0x88760323 and 0x88760329, end in the fall-back text as
// well.
constexpr Row kRows[] = {
    {0, "D3DRM_OK", "No error. Equivalent to DD_OK."},
    {Code(0x8876030D), "D3DRMERR_BADOBJECT", "The object expected by the method is invalid."},
    {Code(0x8876030E), "D3DRMERR_BADTYPE", "The object type is not valid."},
    {Code(0x8876030F), "D3DRMERR_BADALLOC", "Out of memory."},
    {Code(0x88760310), "D3DRMERR_FACEUSED", "The face is already in use."},
    {Code(0x88760311), "D3DRMERR_NOTFOUND", "The object was not found."},
    {Code(0x88760312), "D3DRMERR_NOTDONEYET", "The requested operation is not implemented yet."},
    {Code(0x88760313), "D3DRMERR_FILENOTFOUND", "The file cannot be opened."},
    {Code(0x88760314), "D3DRMERR_BADFILE", "The data file is corrupt or has an incorrect format."},
    {Code(0x88760315), "D3DRMERR_BADDEVICE", "The device is not compatible with the renderer."},
    {Code(0x88760316), "D3DRMERR_BADVALUE", "A bad parameter was passed to the method."},
    {Code(0x88760317), "D3DRMERR_BADMAJORVERSION",
     "The major version of the Direct3D Retained Mode library is not the one expected."},
    {Code(0x88760318), "D3DRMERR_BADMINORVERSION",
     "The minor version of the Direct3D Retained Mode library is not the one expected."},
    {Code(0x88760319), "D3DRMERR_UNABLETOEXECUTE", "The procedure could not be carried out."},
    {Code(0x8876031A), "D3DRMERR_LIBRARYNOTFOUND", "The object library could not be found."},
    {Code(0x8876031B), "D3DRMERR_INVALIDLIBRARY", "The specified object library is invalid."},
    {Code(0x8876031C), "D3DRMERR_PENDING",
     "The data required to supply the requested information has not finished loading."},
    {Code(0x8876031D), "D3DRMERR_NOTENOUGHDATA",
     "Not enough data has been loaded to perform the requested operation."},
    {Code(0x8876031E), "D3DRMERR_REQUESTTOOLOARGE",
     "An attempt was made to set a level of detail in a progressive mesh greater than the maximum "
     "available."},
    {Code(0x8876031F), "D3DRMERR_REQUESTTOOSMALL",
     "An attempt was made to set the minimum rendering detail of a progressive mesh smaller than "
     "the detail in its base mesh."},
    {Code(0x88760320), "D3DRMERR_CONNECTIONLOST",
     "The data connection was lost during a load, clone or duplicate operation."},
    {Code(0x88760321), "D3DRMERR_LOADABORTED", "The load was aborted by the user."},
    {Code(0x88760324), "D3DRMERR_BOXNOTSET",
     "An attempt was made to access the bounding box of a frame on which no bounding box was set."},
    {Code(0x88760325), "D3DRMERR_BADMDATA",
     "The data passed to the method is not in the expected format."},
    {Code(0x88760326), "D3DRMERR_CLIENTNOTREGISTERED",
     "The client has not been registered; call the Direct3DRMObject.SetClientData method first."},
    {Code(0x88760327), "D3DRMERR_NOTCREATEDFROMDDS",
     "The texture was not created from a DirectDraw surface."},
    {Code(0x88760328), "D3DRMERR_NOSUCHKEY", "The specified key does not exist in the animation."},
    {Code(0x8876032A), "D3DRMERR_ELEMENTINUSE",
     "The element cannot be modified or deleted while it is in use."},
    {Code(0x8876032B), "D3DRMERR_TEXTUREFORMATNOTFOUND",
     "The requested texture format could not be found on the device."},
};

}  // namespace

// The fall-back text comes first because the members are filled in the order Family declares them.
// Both initialisers are constants, so the table is ready before any code runs at program start,
// and a lookup made while other globals are being constructed already works. The text is returned
// to the caller as it stands, together with the name "<NONE>"; for instance, looking up 1 in this
// family gives that pair.
const Family kD3DRM{"Error number did no match a Direct3D Retained Mode Error Code", kRows};

}  // namespace DXErrorTables

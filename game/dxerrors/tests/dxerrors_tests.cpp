/*
 * Checks the DirectX error lookup from two sides. One table lists each family's lookup operation,
 * its rows and the expected row count, and the general tests loop over it; the others pin
 * particular numbers, names and sentences as literals. Calls go through a small helper that
 * returns description and name together, except where reuse of one name string is itself the
 * point. The last test walks the codes the platform can raise and makes sure each is known to the
 * table of its family.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/dxerrors/clsDX7Err.h"
#include "game/dxerrors/dx_error_tables.h"

namespace {

using DXErrorTables::Code;

using Operation = std::string (clsDX7Err::*)(int32_t, std::string&) const;

// The order matters: the last test picks entries by index. The row counts are written out by hand,
// so adding or removing a table row means changing the count here too. The family is held by
// reference, and binding it reads nothing from the object, so the order in which source files
// initialize their globals has no effect here.
const struct {
    const char* component;
    Operation operation;
    const DXErrorTables::Family& family;
    size_t rows;
} kFamilies[] = {
    {"Direct3D Retained Mode", &clsDX7Err::RetD3DRMErrorDesc, DXErrorTables::kD3DRM, 29},
    {"Direct3D Immediate Mode", &clsDX7Err::RetD3DIMErrorDesc, DXErrorTables::kD3DIM, 71},
    {"DirectDraw", &clsDX7Err::RetDDrawErrorDesc, DXErrorTables::kDDraw, 112},
    {"DirectInput", &clsDX7Err::RetDInputErrorDesc, DXErrorTables::kDInput, 28},
    {"DirectMusic", &clsDX7Err::RetDMusicErrorDesc, DXErrorTables::kDMusic, 59},
    {"DirectPlay", &clsDX7Err::RetDPlayErrorDesc, DXErrorTables::kDPlay, 59},
    {"DirectSound", &clsDX7Err::RetDSoundErrorDesc, DXErrorTables::kDSound, 16},
};

struct Answer {
    std::string description, name;
};
// A fresh object and an empty name are used for each call, so no answer can lean on an earlier
// one, and an operation that forgot to assign the name would show up as an empty string.
Answer Ask(Operation op, int32_t number) {
    const clsDX7Err errors;
    Answer a;
    a.description = (errors.*op)(number, a.name);
    return a;
}

// The count is compared with a literal because the loop below visits only the rows that exist and
// would not notice a lost one.
TEST(DXErrorTables, EveryFamilyHasItsRowsWithDistinctNumbersAndASentenceEach) {
    for (const auto& f : kFamilies) {
        EXPECT_EQ(f.family.rows.size(), f.rows) << f.component;
        std::set<int32_t> numbers;
        for (const auto& row : f.family.rows) {
            // Inserting into the set reports false when the number is already there, so a
            // duplicate is caught even if both rows carry the same text.
            EXPECT_TRUE(numbers.insert(row.number).second) << f.component << " " << row.name;
            const std::string d = row.description;
            // The empty check has to come first, since back() on an empty string is undefined.
            EXPECT_TRUE(!d.empty() && d.back() == '.') << row.name << ": " << d;
            // Each row is found by its own number through the family's operation.
            const Answer a = Ask(f.operation, row.number);
            EXPECT_EQ(a.name, row.name);
            EXPECT_EQ(a.description, d);
        }
    }
}

// The expected sentence is assembled from the component name, so this also catches a family wired
// to another family's operation or fall-back.
TEST(clsDX7Err, NumbersOutsideAFamilyGetItsFallBackAndNone) {
    for (const auto& f : kFamilies) {
        const Answer a = Ask(f.operation, 53);  // "File not found": no DirectX error
        EXPECT_EQ(a.description,
                  std::string("Error number did no match a ") + f.component + " Error Code");
        EXPECT_EQ(a.name, "<NONE>");
    }
    const Answer ds = Ask(&clsDX7Err::RetDSoundErrorDesc, 53);
    EXPECT_EQ("DirectSound: " + ds.description + " (" + ds.name + ")",
              "DirectSound: Error number did no match a DirectSound Error Code (<NONE>)");
}

// The number 445 is a hit in the DirectInput and DirectPlay tables but a miss here, so a lookup
// that searched across families would fail this test.
TEST(clsDX7Err, DirectSoundRowsAndItsMissing445) {
    Answer a = Ask(&clsDX7Err::RetDSoundErrorDesc, Code(0x88780078));
    EXPECT_EQ(a.description, "No sound driver is available for use.");
    EXPECT_EQ(a.name, "DSERR_NODRIVER");
    a = Ask(&clsDX7Err::RetDSoundErrorDesc, 430);
    EXPECT_EQ(a.name, "DSERR_NOINTERFACE");
    EXPECT_EQ(a.description, "The requested COM interface is not available.");
    a = Ask(&clsDX7Err::RetDSoundErrorDesc, 445);
    EXPECT_EQ(a.name, "<NONE>");
    EXPECT_EQ(a.description, "Error number did no match a DirectSound Error Code");
}

// DirectPlay and DirectSound have a row for 0, these two do not, so even a success number comes
// back as the fall-back.
TEST(clsDX7Err, DirectInputAndDirectMusicHaveNoRowForZero) {
    EXPECT_EQ(Ask(&clsDX7Err::RetDInputErrorDesc, 0).name, "<NONE>");
    EXPECT_EQ(Ask(&clsDX7Err::RetDInputErrorDesc, 0).description,
              "Error number did no match a DirectInput Error Code");
    EXPECT_EQ(Ask(&clsDX7Err::RetDMusicErrorDesc, 0).name, "<NONE>");
    EXPECT_EQ(Ask(&clsDX7Err::RetDMusicErrorDesc, 0).description,
              "Error number did no match a DirectMusic Error Code");
}

// A number has meaning only together with its family: 0x80070057 is a general failure for
// DirectMusic and an invalid parameter for DirectSound, so the tables can't be merged into one map
// keyed by number.
TEST(clsDX7Err, TheSameNumberMeansSomethingElseInAnotherFamily) {
    const Answer music = Ask(&clsDX7Err::RetDMusicErrorDesc, Code(0x80070057));
    EXPECT_EQ(music.name, "DMUS_E_FAIL");
    EXPECT_EQ(music.description, "The method did not succeed.");
    const Answer sound = Ask(&clsDX7Err::RetDSoundErrorDesc, Code(0x80070057));
    EXPECT_EQ(sound.name, "DSERR_INVALIDPARAM");
    EXPECT_EQ(sound.description, "An invalid parameter was passed to the returning function.");
}

// Only numbers are unique within a family. Names may repeat, so a name can't serve as a key to get
// back to its row.
TEST(clsDX7Err, TwoDirectMusicRowsShareTheNameUnsupported) {
    const Answer set = Ask(&clsDX7Err::RetDMusicErrorDesc, Code(0x88781123));
    const Answer track = Ask(&clsDX7Err::RetDMusicErrorDesc, Code(0x88781164));
    EXPECT_EQ(set.name, "DMUS_E_UNSUPPORTED");
    EXPECT_EQ(track.name, "DMUS_E_UNSUPPORTED");
    EXPECT_EQ(set.description, "Setting the parameter is not supported.");
    EXPECT_EQ(track.description, "Parameter is unsupported on this track.");
}

// The first test compares answers with the tables themselves and would still pass if a text were
// edited. Literals are repeated here so that such an edit fails.
TEST(clsDX7Err, QuotedDescriptionsAndNamesStandLetterForLetter) {
    const struct {
        Operation op;
        int32_t number;
        const char* name;
        const char* description;
    } cases[] = {
        {&clsDX7Err::RetD3DRMErrorDesc, 0, "D3DRM_OK", "No error. Equivalent to DD_OK."},
        {&clsDX7Err::RetD3DIMErrorDesc, 0, "D3D_OK", "No error occurred."},
        {&clsDX7Err::RetDDrawErrorDesc, 0, "DD_OK", "The request completed successfully."},
        {&clsDX7Err::RetDPlayErrorDesc, 0, "DP_OK", "The request completed successfully."},
        {&clsDX7Err::RetDSoundErrorDesc, 0, "DS_OK", "The request completed successfully."},
        {&clsDX7Err::RetDDrawErrorDesc, 5, "DDERR_INVALIDPARAMS",
         "One or more of the parameters passed to the method are incorrect."},
        {&clsDX7Err::RetDDrawErrorDesc, Code(0x887601C2), "DDERR_SURFACELOST",
         "Access to the surface is refused because the surface memory is gone. Call the "
         "DirectDrawSurface7.Restore method on this surface to restore the memory associated "
         "with it."},
        {&clsDX7Err::RetDInputErrorDesc, Code(0x8007001E), "DIERR_INPUTLOST",
         "Access to the input device has been lost. It must be reacquired."},
        {&clsDX7Err::RetDMusicErrorDesc, Code(0x88781182), "DMUS_E_FAILEDOPEN",
         "File open failed because the file does not exist or is locked."},
    };
    for (const auto& c : cases) {
        const Answer a = Ask(c.op, c.number);
        EXPECT_EQ(a.name, c.name);
        EXPECT_EQ(a.description, c.description) << c.name;
    }
    // The names are the ones the game has always logged, misspellings included.
    EXPECT_EQ(Ask(&clsDX7Err::RetDDrawErrorDesc, 7).name, "DDERR_OUFOFMEMORY");
    EXPECT_EQ(Ask(&clsDX7Err::RetDDrawErrorDesc, Code(0x887601FE)).name, "DDERR_INSUPPORTEDFORMAT");
    EXPECT_EQ(Ask(&clsDX7Err::RetD3DRMErrorDesc, Code(0x8876031E)).name,
              "D3DRMERR_REQUESTTOOLOARGE");
    EXPECT_EQ(Ask(&clsDX7Err::RetD3DIMErrorDesc, Code(0x887602E4)).name,
              "D3DERR_MATERIA_CREATE_FAILED");
    EXPECT_EQ(Ask(&clsDX7Err::RetD3DIMErrorDesc, Code(0x88760823)).name,
              "D3DERR_TOOMANYPRIMATIVES");
}

// One string is reused on purpose, first for a hit and then for a miss. If the miss left the
// string alone, the name would still read DSERR_NODRIVER after looking up 445.
TEST(clsDX7Err, EveryCallAssignsTheName) {
    const clsDX7Err errors;
    std::string name;
    errors.RetDSoundErrorDesc(Code(0x88780078), name);
    EXPECT_EQ(name, "DSERR_NODRIVER");
    errors.RetDSoundErrorDesc(445, name);
    EXPECT_EQ(name, "<NONE>");
}

}  // namespace

// A code the platform raises but its table does not know is logged with the fall-back text.
TEST(clsDX7Err, EveryCodeThePlatformRaisesHasItsRow) {
    // Returns a reference to an entry of kFamilies, whose struct type has no name, hence the
    // deduced return type. The indexes follow the order of that table: 2 is DirectDraw, 3
    // DirectInput, 6 DirectSound and 4 DirectMusic. Reordering it without changing these would
    // check codes against the wrong family.
    const auto familyOf = [](dx7::ResultFamily family) -> const auto& {
        switch (family) {
            case dx7::ResultFamily::DirectDraw:
                return kFamilies[2];
            case dx7::ResultFamily::DirectInput:
                return kFamilies[3];
            case dx7::ResultFamily::DirectSound:
                return kFamilies[6];
            case dx7::ResultFamily::DirectMusic:
                break;
        }
        // DirectMusic is returned after the switch rather than inside it, so that the function
        // returns an entry on every path.
        return kFamilies[4];
    };
    for (const dx7::RaisedCode& raised : dx7::kRaisedCodes) {
        const auto& family = familyOf(raised.family);
        const Answer a = Ask(family.operation, raised.code);
        EXPECT_EQ(a.name, raised.loggedName) << family.component << " " << std::hex << raised.code;
        // The name check alone would pass if a raised code were listed with the name <NONE>; this
        // one fails in that case too.
        EXPECT_NE(a.description, family.family.fallback) << raised.loggedName;
    }
    // Some table rows take their number from the dx7 constants, so a wrong constant could agree
    // with itself in the loop above. This compares one constant with a written-out value.
    EXPECT_EQ(dx7::DDERR_NOTFLIPPABLE, Code(0x88760246));
}

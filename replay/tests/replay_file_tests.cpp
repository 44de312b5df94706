// The replay file: what is written reads back the same, and every kind of bad file is refused
// with its reason.
#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

#include "replay/replay_file.h"
#include "runtime/tests/temp_folder.h"

namespace {

using replay::Keys;
using replay::Replay;
using replay::Tick;

// The last test writes these same bytes to a file and expects the same hash from it.
const std::string kHash = replay::LevelHash("a level");

std::string Head(const std::string& ticks) {
    return "Zephyrvale replay 1\nlevel: " + kHash + "\nstart: 0,0\nclock: 1000\nticks: " + ticks +
           "\n";
}

TEST(ReplayFile, RoundTripsKeysRunsAndTeleports) {
    Replay r;
    r.levelHash = kHash;
    r.clockPhaseMs = 333;
    // The last cell of the grid, at the upper bound of both coordinates.
    r.startX = 39;
    r.startY = 29;
    r.startCarried = true;
    const Keys right{.right = true}, downRight{.down = true, .right = true}, space{.space = true};
    // Twelve equal ticks become the single line "R*12"; the six pushed after them make the 18
    // declared.
    for (int i = 0; i < 12; ++i)
        r.ticks.push_back({right, {}});
    r.ticks.push_back({});
    r.ticks.push_back({downRight, {}});
    // Cell 292, written as "12,7".
    r.ticks.push_back({space, 12 + 40 * 7});
    r.ticks.push_back({space, 12 + 40 * 7});  // two teleports in a row stay two lines
    r.ticks.push_back({Keys{true, false, true, false, true}, {}});
    r.ticks.push_back({space, {}});
    const std::string text = replay::Write(r);
    EXPECT_EQ(text, "Zephyrvale replay 1\nlevel: " + kHash +
                        "\nstart: 39,29, carried\nclock: 333\nticks: "
                        "18\nR*12\n.\nDR\nS>12,7\nS>12,7\nULS\nS\nend\n");
    EXPECT_EQ(replay::Read(text), r);

    // CR LF line ends and comments read the same.
    std::string crlf;
    // The comment goes before the header, and each LF becomes CR LF, so both must be dropped
    // before the first line is recognised.
    for (char c : "# shared by a friend\n" + text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(replay::Read(crlf), r);

    // With no ticks, "end" directly follows "ticks: 0".
    const Replay empty{kHash, 0, 0, false, 1000, {}};
    EXPECT_EQ(replay::Read(replay::Write(empty)), empty);
}

TEST(ReplayFile, RefusesWhatIsCutShortUnreadableOrForAnotherLevel) {
    // Each reason is the start of the message, which may go on with ranges or the offending text.
    // The cases follow the order in which Read meets the header, the ticks and the end, and close
    // with a text one byte over the size limit.
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {"", "not a replay file"},
        {"Zephyrvale level\n", "not a replay file"},
        {"Zephyrvale replay 2\n", "replay version 2 is not known"},
        {"Zephyrvale replay 1\n", "cut short: no \"level\" line"},
        {"Zephyrvale replay 1\nlevel: md5 00\n", "line 2: the level's hash must be"},
        {"Zephyrvale replay 1\nlevel: " + kHash + "\nstart: 40,0\n", "line 3: the start must be"},
        {"Zephyrvale replay 1\nlevel: " + kHash + "\nstart: 1,1\nclock: 0\n",
         "line 4: the clock's phase"},
        {Head("3") + "R*2\n", "cut short: 2 of 3 ticks and no \"end\""},
        {Head("3") + "R*2\nend\n", "cut short: 2 of 3 ticks"},
        {Head("2") + "R*3\nend\n", "line 6: more ticks than the 2 declared"},
        {Head("1") + "SU\nend\n", "line 6: not a tick"},
        {Head("1") + "Rx\nend\n", "line 6: not a tick"},
        {Head("1") + "R>3,4\nend\n", "line 6: a teleport needs Space held"},
        {Head("1") + "S>40,4\nend\n", "line 6: a teleport lands on a cell"},
        {Head("1") + "R*0\nend\n", "line 6: a repeat count must be"},
        {Head("99999999") + "end\n", "line 5: the tick count must be"},
        {Head("1") + "R\nend\nR\n", "line 8: text after \"end\""},
        {std::string(replay::kMaxFileBytes + 1, '#'), "larger than 8 MB"},
    };
    for (const auto& c : cases) {
        // Shortened, as the last case is over 8 MB long.
        SCOPED_TRACE(c.text.substr(0, 80));
        try {
            replay::Read(c.text);
            // Reached only when Read accepts the text. It records a failure without throwing, so
            // the remaining cases still run.
            ADD_FAILURE() << "read";
        } catch (const replay::ReplayError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.reason)) << e.what();
        }
    }

    // A replay without ticks is enough here, since CheckMadeFor compares nothing but the hash.
    const Replay r = replay::Read(Head("0") + "end\n");
    EXPECT_NO_THROW(replay::CheckMadeFor(r, kHash));
    try {
        replay::CheckMadeFor(r, replay::LevelHash("another level"));
        ADD_FAILURE();
    } catch (const replay::ReplayError& e) {
        EXPECT_STREQ(e.what(), "made for another level file");
    }
}

TEST(ReplayFile, FilesAreWrittenWholeAndOnlyRegularOnesRead) {
    rt::testing::TempFolder dir;
    const Replay r{kHash, 5, 6, false, 1000, {{Keys{.space = true}, {}}}};
    replay::WriteFile(dir.Path() / "best.zvr", r);
    EXPECT_EQ(replay::ReadFile(dir.Path() / "best.zvr"), r);
    // The file error must arrive as a ReplayError, so that callers need to catch only one type.
    EXPECT_THROW(replay::ReadFile(dir.Path() / "missing.zvr"), replay::ReplayError);
    const auto fifo = dir.Path() / "fifo.zvr";
    // Opening a FIFO for reading normally waits for a writer, so it has to be refused rather than
    // waited on. ASSERT, because without the FIFO the path would be missing and the next check
    // would pass for the wrong reason.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW(replay::ReadFile(fifo), replay::ReplayError);

    // No newline is added: the hash covers the exact bytes. The temporary stream closes here,
    // before the file is hashed.
    std::ofstream(dir.Path() / "1.zvl") << "a level";
    EXPECT_EQ(replay::LevelFileHash(dir.Path() / "1.zvl"), kHash);
}

}  // namespace

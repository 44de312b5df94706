// A player's records: written and read back, the best kept by points and then time, and a
// broken or foreign file taken as no records, said why, and kept aside rather than lost.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "records/player_records.h"
#include "runtime/tests/user_folders_env.h"

namespace {

using records::PlayerRecords;

// Binary mode keeps the bytes as they are on disk, so line endings compare exactly. A file that
// cannot be opened gives an empty string, not an exception.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One tick with Space held and no teleport, starting at cell 3,4.
const replay::Replay kRun{replay::LevelHash("level"),         3, 4, false, 1000,
                          {{replay::Keys{.space = true}, {}}}};

TEST(PlayerRecords, AreKeptPerNameAndReadBack) {
    rt::testing::UserFoldersEnv env;
    PlayerRecords none = PlayerRecords::Load("Ann");
    EXPECT_TRUE(none.Levels().empty());

    PlayerRecords ann = PlayerRecords::Load("Ann");
    // Level 2 is reached before level 1, yet the file below lists 1 first: the order is by level
    // number, not by visit.
    ann.Reached(2, "Orchard");
    ann.Reached(1, "The Vale");
    EXPECT_TRUE(ann.IsNewBest(1, 0, 0)) << "a first finish is always a best";
    EXPECT_TRUE(ann.Finished(1, "The Vale", 12, 40, kRun));
    ann.Save();

    const std::filesystem::path folder = env.Root() / "data/zephyrvale/players/Ann";
    // "- -" marks a level reached but not finished. The name stands last on the line, so it may
    // hold spaces.
    EXPECT_EQ(Slurp(folder / "records.txt"),
              "Zephyrvale records 1\nplayer: Ann\nlevel: 1 12 40 The Vale\nlevel: 2 - - Orchard\n");
    EXPECT_EQ(replay::ReadFile(folder / "1.zvr"), kRun);

    const PlayerRecords back = PlayerRecords::Load("Ann");
    // ASSERT, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(back.Levels().size(), 2u);
    EXPECT_EQ(back.Levels()[0].name, "The Vale");
    EXPECT_TRUE(back.Levels()[0].finished);
    EXPECT_EQ(back.Levels()[0].points, 12);
    EXPECT_EQ(back.Levels()[0].secondsLeft, 40);
    EXPECT_FALSE(back.Levels()[1].finished);
    EXPECT_TRUE(PlayerRecords::Load("ann").Levels().empty()) << "names differ by case";
}

TEST(PlayerRecords, TheBestIsMostPointsThenMostTimeLeft) {
    rt::testing::UserFoldersEnv env;
    PlayerRecords r = PlayerRecords::Load("Bo");
    ASSERT_TRUE(r.Finished(3, "Caverns", 10, 20, kRun));
    // Each row is held against 10 points and 20 s. 9 points lose in spite of 59 s, an equal result
    // is no better, 10 points win with 21 s, and 11 points win with no time left.
    const struct {
        int points, seconds;
        bool best;
    } cases[] = {{9, 59, false}, {10, 20, false}, {10, 19, false}, {10, 21, true}, {11, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points, " + std::to_string(c.seconds) + " s");
        EXPECT_EQ(r.IsNewBest(3, c.points, c.seconds), c.best);
    }
    replay::Replay better = kRun;
    // Another clock phase makes this replay unequal to kRun, so reading the file back tells which
    // run was kept.
    better.clockPhaseMs = 500;
    EXPECT_FALSE(r.Finished(3, "Caverns", 10, 20, better));
    EXPECT_EQ(replay::ReadFile(r.ReplayFile(3)), kRun) << "a run no better keeps the old replay";
    EXPECT_TRUE(r.Finished(3, "Caverns", 11, 0, better));
    EXPECT_EQ(replay::ReadFile(r.ReplayFile(3)), better);
    // Save is not called in this test, so the new best must already be on disk after Finished.
    EXPECT_EQ(PlayerRecords::Load("Bo").Find(3)->points, 11);
}

TEST(PlayerRecords, ABrokenOrForeignFileGivesNoRecordsAndIsKeptAside) {
    const struct {
        std::string text, problem;
    } cases[] = {
        {"", "not a records file"},
        {"\x89PNG\r\n", "not a records file"},
        {"Zephyrvale records 1\nplayer: Someone Else\n", "the records of another player name"},
        {"Zephyrvale records 1\nplayer: Cy\nlevel: x - - A\n", "line 3: the level's number"},
        {"Zephyrvale records 1\nplayer: Cy\nlevel: 1 5 A\n", "line 3: points and seconds"},
        {"Zephyrvale records 1\nplayer: Cy\nlevel: 1 - - A\nlevel: 1 - - B\n",
         "level 1 is recorded twice"},
        {"Zephyrvale records 1\nplayer: Cy\n" + std::string(records::kMaxFileBytes, '\n'),
         "larger than 1 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        rt::testing::UserFoldersEnv env;
        const std::filesystem::path folder = records::PlayerFolder("Cy");
        // Opening a stream does not create folders, so this one must exist first.
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Load.
        std::ofstream(folder / "records.txt", std::ios::binary) << c.text;
        std::string problem;
        PlayerRecords r = PlayerRecords::Load("Cy", &problem);
        EXPECT_TRUE(r.Levels().empty());
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        // Saving after a refused load must leave both files: the old bytes under ".broken" and a
        // new records.txt with this one level.
        r.Reached(1, "The Vale");
        r.Save();
        EXPECT_EQ(Slurp(folder / "records.txt.broken"), c.text);
        EXPECT_EQ(PlayerRecords::Load("Cy").Levels().size(), 1u);
    }
    rt::testing::UserFoldersEnv env;
    // Makes records.txt itself a folder: the path exists, but cannot be read as a file.
    std::filesystem::create_directories(records::PlayerFolder("Dee") / "records.txt");
    std::string problem;
    EXPECT_TRUE(PlayerRecords::Load("Dee", &problem).Levels().empty());
    EXPECT_NE(problem.find("not a regular file"), std::string::npos) << problem;
}

// Bytes are escaped as "%" and two upper-case hex digits: "/" is 2F, and "ë" is two UTF-8 bytes,
// so two escapes. An empty name still needs a folder of its own.
TEST(PlayerRecords, FolderNamesHoldAnyNameSafely) {
    EXPECT_EQ(records::FolderName("I Have No Name"), "I%20Have%20No%20Name");
    EXPECT_EQ(records::FolderName("../x"), "%2E%2E%2Fx");
    EXPECT_EQ(records::FolderName(""), "%");
    EXPECT_EQ(records::FolderName("Zoë"), "Zo%C3%AB");
    EXPECT_EQ(records::ClockText(65), "1:05");
}

}  // namespace

#include <gtest/gtest.h>

#include "levelfile/level.h"

namespace {

TEST(LevelFile, EmptyLevelIsWrittenAsTheFormatSays) {
    levelfile::Level level;
    const std::string bytes = levelfile::WriteLevel(level);
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "\r\r\n");
    EXPECT_EQ(bytes.rfind("Post Development 2nd Gen File\r\r\r\r\r\r0\r0\rFalse\r", 0), 0u);
}

TEST(LevelFile, WriteThenReadGivesTheSameLevel) {
    levelfile::Level level;
    level.levelName = "Caves";
    level.timeLimitSeconds = 59;
    level.timeLimitMinutes = 10;
    level.useSpotLighting = -1;
    level.ambientRed = -45;
    level.floor[levelfile::CellIndex(39, 29)] = 61;
    level.value[levelfile::CellIndex(39, 29)] = 3;
    levelfile::Level back;
    levelfile::LevelModelSink sink(back);
    levelfile::ReadLevel(levelfile::WriteLevel(level), sink);
    level.header = std::string(levelfile::kMarker);
    EXPECT_EQ(back, level);
}

}  // namespace

#pragma once
// A fresh game state and a temporary program folder of crafted files for each test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/log/mod_log.h"
#include "game/state/game_state.h"
#include "levelfile/level.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace zvrules {

// The log may live in a window, so an application must exist; one serves the whole run.
inline void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "run_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);  // lives until the process ends
    (void)app;
}

class GameFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        GameState::Reset();
        folder_ = std::filesystem::temp_directory_path() /
                  ("zv_rules_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "levels");
        rt::SetProgramFolderForTesting(folder_);
        logStart_ = ModLog::LogText().size();
    }
    void TearDown() override {
        rt::SetProgramFolderForTesting({});
        std::filesystem::remove_all(folder_);
    }

    void WriteFile(const std::string& name, const std::string& bytes) {
        rt::WriteWholeFile(folder_ / name, bytes);
    }
    // The level as the editor writes it, with the lines in `replace` (1-based) swapped in and
    // everything after line `cutAfter` (when not 0) left out.
    void WriteLevel(int n, const levelfile::Level& level,
                    const std::vector<std::pair<int, std::string>>& replace = {},
                    int cutAfter = 0) {
        rt::LineReader reader(levelfile::WriteLevel(level));
        std::vector<std::string> lines;
        while (!reader.AtEnd())
            lines.push_back(reader.ReadLine());
        for (const auto& [line, text] : replace)
            lines.at(line - 1) = text;
        if (cutAfter > 0) lines.resize(cutAfter);
        std::string bytes;
        for (const std::string& l : lines)
            bytes += l + "\r\n";
        WriteFile("levels/" + std::to_string(n) + ".zvl", bytes);
    }

    // The log written since the test started.
    std::string NewLog() const {
        const std::string log = ModLog::LogText();
        return log.size() >= logStart_ ? log.substr(logStart_) : log;
    }

    std::filesystem::path folder_;
    size_t logStart_ = 0;
};

}  // namespace zvrules

// The player's progress during a run: levels reached, bests kept, and the restart.
#include <filesystem>
#include <memory>

#include "game/graphics/mod_gfx.h"
#include "game/log/mod_log.h"
#include "game/run/mod_main.h"
#include "game/run/mod_progress.h"
#include "game/run/replay_run.h"
#include "game/state/game_state.h"
#include "records/player_records.h"
#include "runtime/convert.h"
#include "runtime/format.h"

namespace ModProgress {
namespace {

namespace GS = GameState;

void Line(const std::string& text) {
    ModLog::AddToLog(text, true, true);
}

// The level as it was when reached.
struct Reached {
    // False from BeginRun until a level is reached; until then LevelFinished and RestartLevel
    // return at once.
    bool any = false;
    int16_t level = 0;
    std::filesystem::path file;
    bool byNumber = true;  // loaded as levels/N.zvl, not a play-test's own file
    int32_t points = 0;
    int16_t x = 0, y = 0;
    int16_t onConveyor = 0;
};

// Null in a run that keeps nothing; the functions below test this pointer instead of a separate
// flag.
std::unique_ptr<records::PlayerRecords> g_records;
Reached g_reached;
Finish g_last;

int SecondsLeft() {
    return GS::TimeLeftMinutes * 60 + GS::TimeLeftSeconds;
}

}  // namespace

void BeginRun(bool keep, const std::string& player) {
    // All three are cleared before `keep` is looked at, so a play-test cannot show or restart
    // anything from the run before it.
    g_records.reset();
    g_reached = {};
    g_last = {};
    if (!keep) return;
    std::string problem;
    g_records =
        std::make_unique<records::PlayerRecords>(records::PlayerRecords::Load(player, &problem));
    if (!problem.empty()) Line("WARNING: records not read, starting with none: " + problem);
}

void LevelReached() {
    // With an end screen up, the snapshot of the level before stays as it was.
    if (GS::GameOutcome != 0) return;
    g_reached.any = true;
    g_reached.level = GS::LevelNumber;
    g_reached.file = ModMain::LoadedLevelFile(&g_reached.byNumber);
    g_reached.points = GS::Points;
    g_reached.x = GS::PlayerX;
    g_reached.y = GS::PlayerY;
    g_reached.onConveyor = GS::OnConveyor;
    // Comes before the records check, so levels are recorded even in a run that keeps nothing.
    ReplayRun::LevelStarts(g_reached.file);
    if (!g_records) return;
    g_records->Reached(g_reached.level, GS::LevelName);
    try {
        g_records->Save();
    } catch (const std::exception& e) {
        Line(std::string("WARNING: records not saved: ") + e.what());
    }
}

void LevelFinished() {
    if (!g_reached.any) return;
    // Points run on through the levels: reached with 300 and left with 340, the level earned 40.
    // With 2:05 on the clock, secondsLeft is 125.
    g_last = {g_reached.level, GS::Points - g_reached.points, SecondsLeft(), false};
    Line("Info: Level " + rt::Str(g_last.level) + " finished with " + rt::Str(g_last.points) +
         " points and " + records::ClockText(g_last.secondsLeft) + " left");
    if (!g_records) return;
    // Points into the recording itself, which the next LevelStarts empties, so it is used here and
    // not stored. The exit's tick must already have been added by TickPlayed.
    const replay::Replay* run = ReplayRun::Recorded();
    if (!run) {
        Line("WARNING: level " + rt::Str(g_last.level) + " has no replay, so no best is kept");
        return;
    }
    try {
        // If this throws, newBest keeps the false set above.
        g_last.newBest = g_records->Finished(g_last.level, GS::LevelName, g_last.points,
                                             g_last.secondsLeft, *run);
        if (g_last.newBest) Line("Info: a new best for level " + rt::Str(g_last.level));
    } catch (const std::exception& e) {
        Line(std::string("WARNING: best not saved: ") + e.what());
    }
}

void RestartLevel() {
    using namespace GameState;
    // A replay watched plays its level as it was recorded, to its end.
    if (!g_reached.any || LevelInPlay != rt::kTrue || Paused == rt::kTrue || ReplayRun::Watching())
        return;
    // 0 is a level in play and 2 one whose time ran out; any other outcome has finished the run.
    if (GameOutcome != 0 && GameOutcome != 2) return;
    ModLog::AddToLog("RESTART: level " + rt::Str(g_reached.level) + " as it was when reached", true,
                     false);
    // Cleared before the load, so a nonzero outcome after it comes from the load itself.
    GameOutcome = 0;
    LevelNumber = g_reached.level;
    Points = g_reached.points;
    if (g_reached.byNumber)
        ModMain::EndLevel();
    else
        ModMain::EndLevelFromFile(g_reached.file);
    if (GameOutcome != 0) return;
    // Put back after the load, so the snapshot has the last word on where the player stands.
    SetPlayerCell(g_reached.x, g_reached.y);
    OnConveyor = g_reached.onConveyor;
    ModGFX::SetAmbientGamma(AmbientRed, AmbientGreen, AmbientBlue);
    // Must follow the lines that restore the player: the new recording copies its start cell and
    // conveyor flag from the game state.
    ReplayRun::LevelStarts(g_reached.file);
}

const Finish& LastFinish() {
    return g_last;
}

// The run keeps ownership; the next BeginRun destroys the object, so callers must not hold the
// pointer across runs.
const records::PlayerRecords* Records() {
    return g_records.get();
}

}  // namespace ModProgress

// The result of a level and the seam to the player's records.
#include "game/run/level_result.h"

#include <string>
#include <utility>

#include "game/platform/dx7.h"
#include "game/run/level_bests.h"
#include "game/run/mod_main.h"
#include "game/run/mod_progress.h"
#include "game/state/game_state.h"
#include "records/player_records.h"
#include "rules/tiles.h"
#include "runtime/convert.h"
#include "runtime/format.h"

namespace ModMain {
namespace {

namespace GS = GameState;

BestLookup bestLookup;
int32_t startPoints = 0;
int32_t levelTotal = 0;

// What the side panel's rows were last made of, so that a frame where none of it changed
// costs a comparison. Fruit is taken only with points, so the points stand for the fruit.
struct PanelInputs {
    int16_t level, minutes, seconds;
    int32_t points, start, total;
    bool operator==(const PanelInputs&) const = default;
};
std::optional<PanelInputs> panelInputs;
std::string panelName;

}  // namespace

void SetBestLookup(BestLookup lookup) {
    bestLookup = std::move(lookup);
}

std::optional<LevelBest> RecordedBest(int16_t level) {
    if (bestLookup) return bestLookup(level);
    // By default, the records of the run's player, when the run keeps them.
    const records::PlayerRecords* kept = ModProgress::Records();
    const records::LevelRecord* record = kept ? kept->Find(level) : nullptr;
    if (!record || !record->finished) return std::nullopt;
    return LevelBest{record->points, record->secondsLeft};
}

bool BestsKept() {
    return bestLookup || ModProgress::Records();
}

bool IsNewBest(int16_t level, int32_t points, int32_t secondsLeft) {
    const std::optional<LevelBest> best = RecordedBest(level);
    if (!best) return true;
    return points > best->points || (points == best->points && secondsLeft > best->secondsLeft);
}

void NoteLevelStart() {
    startPoints = GS::Points;
    levelTotal = 0;
    for (uint8_t code : GS::Floor.Cells())
        levelTotal += Tiles::FruitPoints(code);
}

int32_t LevelPointsTotal() {
    return levelTotal;
}

int32_t LevelPointsGot() {
    return GS::Points - startPoints;
}

int32_t FruitLeft() {
    int32_t left = 0;
    for (uint8_t code : GS::Floor.Cells())
        left += Tiles::FruitPoints(code) > 0 ? 1 : 0;
    return left;
}

namespace {
std::string Clock(int32_t minutes, int32_t seconds) {
    return rt::Str(minutes) + ":" + (seconds < 10 ? "0" : "") + rt::Str(seconds);
}
}  // namespace

void ShowSidePanel() {
    const PanelInputs now{GS::LevelNumber, GS::TimeLeftMinutes, GS::TimeLeftSeconds,
                          GS::Points,      startPoints,         levelTotal};
    if (panelInputs == now && panelName == GS::LevelName) return;
    panelInputs = now;
    panelName = GS::LevelName;
    SidePanelOn = true;
    const std::optional<LevelBest> best = RecordedBest(GS::LevelNumber);
    dx7::SetSidePanel({
        {"Level " + rt::Str(GS::LevelNumber), GS::LevelName},
        {"Time left", Clock(GS::TimeLeftMinutes, GS::TimeLeftSeconds)},
        {"Points", rt::Str(LevelPointsGot()) + " of " + rt::Str(levelTotal)},
        {"Fruit left", rt::Str(FruitLeft())},
        {"Best", best ? rt::Str(best->points) + " points, " +
                            Clock(best->secondsLeft / 60, best->secondsLeft % 60)
                 : BestsKept() ? "none yet"
                               : "not kept"},
    });
}

bool SidePanelOn = true;  // a run before may have left rows for the next run's window

void ClearSidePanel() {
    SidePanelOn = false;
    panelInputs.reset();
    dx7::SetSidePanel({});
}

ModGFX::ResultCard CurrentLevelResult() {
    ModGFX::ResultCard card;
    card.level = GS::LevelNumber;
    card.name = GS::LevelName;
    card.points = LevelPointsGot();
    card.total = levelTotal;
    card.minutesLeft = GS::TimeLeftMinutes;
    card.secondsLeft = GS::TimeLeftSeconds;
    card.newBest = IsNewBest(card.level, card.points, card.minutesLeft * 60 + card.secondsLeft);
    card.bestsKept = BestsKept();
    return card;
}

void ShowLevelResult(const ModGFX::ResultCard& card) {
    if (GS::GameRunning != rt::kTrue || GS::GameOutcome == 2) return;
    ModGFX::ShowResultCard(card);
    // The last level (or one that led to a file that cannot be read): the card stands over
    // that end screen, where nothing waits and a click still ends the run.
    if (GS::GameOutcome != 0) return;
    PauseGame(false);
    if (GS::Paused != rt::kTrue) ModGFX::HideResultCard();
}

}  // namespace ModMain

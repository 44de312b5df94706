// The result of a level and the seam to the player's records.
#include "game/run/level_result.h"

#include <utility>

#include "game/run/game_state.h"
#include "game/run/level_bests.h"
#include "game/run/mod_main.h"
#include "game/run/tiles.h"
#include "runtime/convert.h"

namespace ModMain {
namespace {

namespace GS = GameState;

BestLookup bestLookup;
int32_t startPoints = 0;
int32_t levelTotal = 0;

}  // namespace

void SetBestLookup(BestLookup lookup) {
    bestLookup = std::move(lookup);
}

std::optional<LevelBest> RecordedBest(int16_t level) {
    return bestLookup ? bestLookup(level) : std::nullopt;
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

ModGFX::ResultCard CurrentLevelResult() {
    ModGFX::ResultCard card;
    card.level = GS::LevelNumber;
    card.name = GS::LevelName;
    card.points = LevelPointsGot();
    card.total = levelTotal;
    card.minutesLeft = GS::TimeLeftMinutes;
    card.secondsLeft = GS::TimeLeftSeconds;
    card.newBest = IsNewBest(card.level, card.points, card.minutesLeft * 60 + card.secondsLeft);
    return card;
}

void ShowLevelResult(const ModGFX::ResultCard& card) {
    if (GS::GameOutcome != 0 || GS::GameRunning != rt::kTrue) return;
    ModGFX::ShowResultCard(card);
    PauseGame(false);
    if (GS::Paused != rt::kTrue) ModGFX::HideResultCard();
}

}  // namespace ModMain

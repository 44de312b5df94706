// The tile rules over the game state: the shared rules core does the moving, this adds the
// score, the sounds, the log, the beep and the yields to the window.
#include "game/audio/mod_sound.h"
#include "game/platform/dx7.h"
#include "game/run/game_state.h"
#include "game/run/mod_log.h"
#include "game/run/mod_main.h"
#include "game/run/mod_progress.h"
#include "game/run/rules_core.h"
#include "game/run/tiles.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "runtime/random.h"

namespace ModMain {
namespace {

namespace GS = GameState;

Rules::BoardRef Board() {
    return {GS::Floor.Cells().data(), GS::Value.Cells().data()};
}

Rules::Player Player() {
    return {GS::PlayerX, GS::PlayerY, GS::OnConveyor == rt::kTrue};
}

void PlacePlayer(int x, int y) {
    GS::SetPlayerCell(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

uint8_t CodeUnderPlayer() {
    return GS::Floor(GS::PlayerX, GS::PlayerY);
}

}  // namespace

void TryMove(int16_t dx, int16_t dy) {
    // The grid's own bounds check raises the error for a target off the grid.
    GS::Floor(GS::PlayerX + dx, GS::PlayerY + dy);
    Rules::Player player = Player();
    const Rules::MoveOutcome out = Rules::TryMove(Board(), player, dx, dy);
    if (out.points > 0) {
        GS::Points += out.points;
        ModSound::PlaySound(false, 3);
    }
    if (out.moved) PlacePlayer(player.x, player.y);
}

void MoveByArrows() {
    // Each step on its own: a keyboard that cannot be read leaves the last snapshot.
    try {
        if (GS::Keyboard) GS::Keyboard->GetDeviceStateKeyboard(GS::KeyState);
    } catch (const rt::RuntimeError&) {
    }
    try {
        const auto& key = GS::KeyState.key;
        const Rules::Arrows arrows{key[dx7::DIK_UP] != 0, key[dx7::DIK_DOWN] != 0,
                                   key[dx7::DIK_LEFT] != 0, key[dx7::DIK_RIGHT] != 0};
        const Rules::Delta d = Rules::ArrowDelta(arrows, GS::PlayerX, GS::PlayerY);
        if (d.requested) TryMove(static_cast<int16_t>(d.dx), static_cast<int16_t>(d.dy));
    } catch (const rt::RuntimeError&) {
    }
}

void AnimateTiles() {
    Rules::Animate(Board(), GS::CellDirty.Cells().data());
}

void ApplyConveyor() {
    CodeUnderPlayer();  // a player off the grid is an error for the caller, not a wild read
    Rules::Player player = Player();
    const bool moved = Rules::ApplyConveyor(Board(), player);
    GS::OnConveyor = rt::Flag(player.onConveyor);
    if (moved) PlacePlayer(player.x, player.y);
}

void SpaceActions() {
    // Each test looks at the cell under the player after the actions before it.
    // Once an end screen shows the run is over: an exit there would load a level again on
    // every input tick and restart its music each time.
    if (Tiles::IsLevelChange(CodeUnderPlayer()) && GS::GameOutcome == 0) {
        const uint8_t target = GS::Value(GS::PlayerX, GS::PlayerY);
        ModProgress::LevelFinished();  // its figures before the next level replaces them
        ModLog::AddToLog("LEVEL CHANGE: the value under the character is: " + rt::Str(target), true,
                         false);
        GS::LevelNumber = target;
        ModSound::PlaySound(false, 2);
        EndLevel();
        ModProgress::LevelReached();
    }
    for (int code = Tiles::kTeleporterFirst; code <= Tiles::kTeleporterLast; ++code) {
        if (CodeUnderPlayer() == code) Teleport(code);
    }
    if (CodeUnderPlayer() == Tiles::kKeySwitch) OpenGates(GS::Value(GS::PlayerX, GS::PlayerY));
}

void Teleport(int32_t code) {
    // Every cell of the grid with this code is a destination, the player's own included.
    const std::vector<int> targets = Rules::TeleportTargets(Board(), code);
    if (targets.empty()) return;
    const int cell =
        targets[static_cast<size_t>(rt::RandomBelow(static_cast<int32_t>(targets.size())))];
    PlacePlayer(cell % Rules::kWidth, cell / Rules::kWidth);
}

void OpenGates(int16_t key) {
    int16_t* dirty = GS::CellDirty.Cells().data();
    const int opened = Rules::ScanGates(Board(), key, [dirty](int cell, bool opens) {
        if (opens) dirty[cell] = rt::kTrue;
        DoEvents();
    });
    if (opened > 0) dx7::Beep();
}

}  // namespace ModMain

// Loading a level file into the game state, and setting up a loaded level for play.
#include <filesystem>
#include <string>

#include "game/audio/mod_music.h"
#include "game/audio/mod_sound.h"
#include "game/graphics/mod_gfx.h"
#include "game/log/mod_log.h"
#include "game/run/level_result.h"
#include "game/run/mod_main.h"
#include "game/state/game_state.h"
#include "game/state/upper_case.h"
#include "levelfile/level.h"
#include "rules/tiles.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "runtime/paths.h"
#include "runtime/user_folders.h"

namespace ModMain {
namespace {

namespace GS = GameState;
using levelfile::Field;

void Info(const std::string& text) {
    ModLog::AddToLog(text, true, true);
}

// Stores each value into the game state the moment it is read and logs it, so that a file
// that fails half-way leaves everything before the failure stored and logged.
class GameStateSink : public levelfile::LevelSink {
  public:
    void OnText(Field field, const std::string& line) override {
        switch (field) {
            case Field::LevelName:
                GS::LevelName = line;
                Info("Info: Levelname is " + GS::LevelName);
                break;
            case Field::LevelCreator:
                GS::LevelCreator = line;
                Info("Info: Level creator was " + GS::LevelCreator);
                break;
            case Field::GraphicsSet:
                GS::GraphicsSet = line;
                Info("Info: Graphics set to be used is " + GS::GraphicsSet);
                break;
            case Field::SoundSet:
                // Stored without a log line; the music file's case logs it together with the
                // music. That log line is right only if the sound set has been read by then,
                // otherwise it would show the previous level's set.
                GS::SoundSet = line;
                break;
            case Field::MusicFile:
                GS::MusicFile = line;
                Info("Info: Music to be played is " + GS::MusicFile);
                Info("Info: SoundFX set to be used is " + GS::SoundSet);
                break;
            default:
                break;  // the header line says nothing the game needs
        }
    }

    // The time limit is logged from the stored numbers, but the other fields log the raw line, so
    // the log shows what the file said rather than what it was converted to.
    void OnNumber(Field field, int16_t value, const std::string& line) override {
        switch (field) {
            case Field::TimeLimitSeconds:
                // Not logged here: the minutes case writes both as one time, so the seconds must
                // already be stored when the minutes arrive.
                GS::TimeLeftSeconds = value;
                break;
            case Field::TimeLimitMinutes:
                GS::TimeLeftMinutes = value;
                Info("Info: TimeLimit is " + rt::Str(GS::TimeLeftMinutes) + ":" +
                     rt::Str(GS::TimeLeftSeconds));
                break;
            case Field::UseLighting:
                GS::UseLighting = value;
                Info("Info: General Lighting reads " + line);
                break;
            case Field::UseSpotLighting:
                GS::UseSpotLighting = value;
                Info("Info: Spot Lighting reads " + line);
                break;
            case Field::UseAmbientLighting:
                GS::UseAmbientLighting = value;
                Info("Info: Ambient Lighting reads " + line);
                break;
            case Field::DecreaseAmbient:
                GS::DecreaseAmbient = value;
                Info("Info: Ambient Decay reads " + line);
                break;
            case Field::AmbientDecayMs:
                GS::AmbientDecayMs = value;
                Info("Info: Ambient Lighting Decay rate reads " + line);
                break;
            case Field::AmbientRed:
                GS::AmbientRed = value;
                Info("Info: Ambient Lighting Red Value reads " + line);
                break;
            case Field::AmbientGreen:
                GS::AmbientGreen = value;
                Info("Info: Ambient Lighting Green Value reads " + line);
                break;
            case Field::AmbientBlue:
                GS::AmbientBlue = value;
                Info("Info: Ambient Lighting Blue Value reads " + line);
                break;
            default:
                break;
        }
    }

    // Every start gate moves the player, so the last one in reading order wins.
    void OnFloor(int x, int y, uint8_t code) override {
        // Stored before the gate test, so a start gate stays in the grid as a floor code as well
        // as placing the player.
        GS::Floor(x, y) = code;
        if (!Tiles::IsStartGate(code)) return;
        Info("Info: Start Gate Found...");
        GS::SetPlayerCell(static_cast<int16_t>(x), static_cast<int16_t>(y));
        Info("    X = " + rt::Str(GS::PlayerX));
        Info("    Y = " + rt::Str(GS::PlayerY));
    }

    void OnValue(int x, int y, uint8_t value) override { GS::Value(x, y) = value; }
};

bool IsMissingFile(const levelfile::LevelError& e) {
    return e.Line() == 0 && (e.Number() == rt::kFileNotFound || e.Number() == rt::kPathNotFound);
}

}  // namespace

namespace {

// The file of the level loaded last, and whether it was levels/N.zvl.
std::filesystem::path g_loadedFile;
// Stays true until a load from a given path, so it also reads true before the first load, when the
// path is still empty.
bool g_loadedByNumber = true;

// LoadLevel's steps 1 to 9 for level n's file; `shown` is the path as the log writes it.
void LoadLevelFrom(int16_t n, const std::string& shown, const std::filesystem::path& file) {
    ModLog::AddToLog("Loading Level...", true, false);
    // Set before reading, so that after a failed load LoadedLevelFile() names the file that
    // failed.
    g_loadedFile = file;
    try {
        // Copied first because the sink overwrites GS::SoundSet during the read, and the
        // comparison below needs the old name.
        const std::string previousSoundSet = GS::SoundSet;
        Info("Loading: " + shown);
        GameStateSink sink;
        levelfile::ReadLevelFile(file, sink);
        // Compared without regard to case, so the buffers are not rebuilt when two levels spell
        // the same set differently.
        if (UpperCase(GS::SoundSet) != UpperCase(previousSoundSet)) ModSound::CreateSoundBuffers();
        // Looked up by GS::LevelNumber, not by n, so a caller must set the level number before
        // loading.
        GS::LevelPassword = LevelListLine(GS::LevelNumber);
        ModSound::PlaySound(false, 4);
    } catch (const levelfile::LevelError& e) {
        Info(ModLog::RunTimeErrorLine(e));
        // A missing file leaves with outcome 3, which the main loop draws as the completed screen,
        // and sets no failure text.
        if (IsMissingFile(e)) {
            GS::GameOutcome = 3;  // the game was designed to end on an exit to no level
            return;
        }
        // A file that is there but cannot be read is a failure, not the end of the game.
        GS::LevelLoadFailure =
            e.Line() > 0 ? "Line " + rt::Str(e.Line()) + ": " + e.Reason() : e.Reason();
        GS::GameOutcome = 4;
        Info("ERROR: Level " + rt::Str(n) + " could not be loaded");
    } catch (const rt::RuntimeError& e) {
        Info(ModLog::RunTimeErrorLine(e));
        GS::GameOutcome = 3;
    }
}

// EndLevel's steps, with step 2 (the load) given.
template <typename Load>
void SetUpLevel(Load load) {
    // Level and runtime errors of the load are handled inside it and show only in GS::GameOutcome,
    // so the steps after it still run. The catch here is for those later steps.
    try {
        ModLog::AddToLog("EndLevel...", true, false);
        Info("Info: Level Number is now " + rt::Str(GS::LevelNumber));
        load();
        DoEvents();
        // Must follow the load, which reads the ambient colours from the level file.
        ModGFX::SetAmbientGamma(GS::AmbientRed, GS::AmbientGreen, GS::AmbientBlue);
        GS::LightMap.Fill(0);
        ModGFX::ChangeGraphicsSet();
        ModMusic::LoadMusic("music\\" + GS::MusicFile);
        ModMusic::PlayMusic();
        ModGFX::DrawInfoWindow();
        // Needs the new level's floor, because it adds up the worth of the fruit on the grid, and
        // takes the current points as the level's starting score.
        NoteLevelStart();
    } catch (const rt::RuntimeError& e) {
        GS::GameOutcome = 3;
        Info("ERROR: Occured in the 'EndLevel' Sub.");
        Info(ModLog::RunTimeErrorLine(e));
    }
}

}  // namespace

// Level 7 becomes "\levels\7.zvl", a name used both for the path in the log and for finding the
// file. The flag is set after the load, even when that load ended in a handled error.
void LoadLevel(int16_t n) {
    const std::string name = "\\levels\\" + rt::Str(n) + ".zvl";
    LoadLevelFrom(n, rt::DisplayPath(rt::DataFolderHolding(name), name), rt::FindDataFile(name));
    g_loadedByNumber = true;
}

// GS::LevelNumber is left as it is, so the password and any error message go by the number the
// caller has set, whatever the file is called.
void LoadLevelFile(const std::filesystem::path& file) {
    LoadLevelFrom(GS::LevelNumber, file.string(), file);
    g_loadedByNumber = false;
}

// byNumber may be null when only the path is wanted.
std::filesystem::path LoadedLevelFile(bool* byNumber) {
    if (byNumber) *byNumber = g_loadedByNumber;
    return g_loadedFile;
}

// Loads whatever GS::LevelNumber holds, so callers set it first, as the click on the title screen
// does.
void EndLevel() {
    SetUpLevel([] { LoadLevel(GS::LevelNumber); });
}

// The path is captured by reference, which holds because SetUpLevel runs the load before it
// returns.
void EndLevelFromFile(const std::filesystem::path& file) {
    SetUpLevel([&file] { LoadLevelFile(file); });
}

// Takes the level number from a file name made only of digits, and gives 0 for any other name.
// "12.zvl" gives 12 and "007.zvl" gives 7, but "level12.zvl" gives 0. At most five digits are
// accepted, which keeps std::stoi within an int; "40000.zvl" passes that test but exceeds 32767,
// the int16_t limit, and gives 0 too. A file named "0.zvl" cannot be told from one without a
// number.
int16_t PlayTestLevelNumber(const std::filesystem::path& file) {
    const std::string stem = file.stem().string();
    if (stem.empty() || stem.size() > 5 ||
        stem.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const int n = std::stoi(stem);
    return n <= 32767 ? static_cast<int16_t>(n) : int16_t{0};
}

}  // namespace ModMain

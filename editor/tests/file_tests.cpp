// File > Open and File > Save: the dialog's settings, the messages, partial loads and the
// save that never destroys the file already on disk.
#include <sys/resource.h>
#include <sys/stat.h>
#include <QFileDialog>
#include <csignal>

#include "editor_fixture.h"
#include "runtime/textfile.h"

namespace editor_test {
namespace {

using ModEditor::MessageIcon;

// The first line of the box for a failed load, compared character for character. The reader's
// reason follows on the second line.
const QString kLoadError =
    QStringLiteral("An Error has occured whilst loading, Unexpected events may occur.");

// A level in which every field and every cell differs from the zeroed model.
levelfile::Level SampleLevel() {
    levelfile::Level level;
    // This name has exactly twelve characters, the most that the General Options dialog lets a
    // user type.
    level.levelName = "Twelve Chars";
    level.levelCreator = "Sixteen Chars Ok";
    level.graphicsSet = "stone.BMP";
    level.soundSet = "Stone";
    level.musicFile = "x.MID";
    level.timeLimitSeconds = 59;
    level.timeLimitMinutes = 10;
    level.useLighting = -1;
    level.useSpotLighting = 0;
    level.useAmbientLighting = -1;
    level.decreaseAmbient = -1;
    level.ambientDecayMs = 2500;
    level.ambientRed = -90;
    level.ambientGreen = 45;
    level.ambientBlue = 90;
    // Floor codes run from 1 to 65 and values from 255 down to 56, so no cell is 0 like the zeroed
    // model. The two cycles have different lengths, 65 and 200: cell 65 has floor 1 and value 190,
    // cell 200 has floor 6 and value 255. Cells that are shifted or swapped on the way therefore
    // show up.
    for (int i = 0; i < levelfile::kCells; ++i) {
        level.floor[i] = static_cast<uint8_t>(1 + i % 65);
        level.value[i] = static_cast<uint8_t>(255 - i % 200);
    }
    return level;
}

// The model's level without the header field, which the editor does not keep.
levelfile::Level ModelLevel() {
    // Works on a copy, so the model keeps its header. SampleLevel leaves its header empty, and
    // with this one cleared the two can be compared as whole levels.
    levelfile::Level level = ModEditor::Level;
    level.header.clear();
    return level;
}

TEST_F(EditorTest, OpenAndSaveUseTheLevelsFolderDialog) {
    // No file names are queued, so the scripted prompt records the settings and then answers as if
    // the user had cancelled.
    window->mnuOpen->trigger();
    window->mnuSave->trigger();
    ASSERT_EQ(prompts.fileDialogs.size(), 2u);
    const QString levels = Path("levels");
    for (int i = 0; i < 2; ++i) {
        const auto& d = prompts.fileDialogs[i];
        EXPECT_EQ(d.title, i == 0 ? "Load..." : "Save...");
        EXPECT_EQ(d.save, i == 1);
        EXPECT_EQ(d.folder, levels);
        EXPECT_EQ(d.filter, "Zephyrvale Level Files (*.Zvl)");
        EXPECT_EQ(d.defaultSuffix, "zvl");
    }
    // Cancelled: nothing more happens.
    EXPECT_TRUE(prompts.messages.empty());

    // Builds the real Qt dialog from the recorded settings without showing it, to check that each
    // setting reaches the widget.
    auto dialog = ModEditor::MakeFileDialog(prompts.fileDialogs[1], nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Save...");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->defaultSuffix(), "zvl");
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Zephyrvale Level Files (*.Zvl)"});
    EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(levels).absolutePath());
    // The filter says *.Zvl while the default suffix is zvl, so names have to match without regard
    // to letter case or the editor's own files would be hidden.
    EXPECT_FALSE(dialog->filter().testFlag(QDir::CaseSensitive));
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
}

TEST_F(EditorTest, SaveThenOpenGivesBackEveryCellValueAndSetting) {
    ModEditor::Level = SampleLevel();
    const QString path = Path("levels/7.zvl");
    // The scripted prompt removes a name once it has answered with it, so the queue is filled
    // again before the open below.
    prompts.fileNames = {path};
    window->mnuSave->trigger();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(prompts.messages[0].title, "Report");
    EXPECT_EQ(prompts.messages[0].text, "Save was Successful.\nFile Created at: " + path);
    // The file must hold exactly the bytes that the level writer produces for the same level.
    EXPECT_EQ(rt::ReadWholeFile(root / "levels/7.zvl"), levelfile::WriteLevel(SampleLevel()));

    // The model is cleared so that whatever matches the sample after the open has come from the
    // file.
    ModEditor::ResetModel();
    prompts.messages.clear();
    prompts.fileNames = {path};
    window->mnuOpen->trigger();
    EXPECT_EQ(ModelLevel(), SampleLevel());
    ASSERT_EQ(prompts.messages.size(), 1u);  // no old-level warning for the editor's own file
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(prompts.messages[0].text, "Level Was loaded successfully.");
    EXPECT_EQ(prompts.messages[0].title, "Report");
    // Redrawn with the level's own set.
    EXPECT_EQ(CanvasPixel(0, 0), SetPixel(2, SampleLevel().floor[0]));
    // The far corner of the canvas, column 39 and row 29. Together with cell (0, 0) it shows that
    // the redraw reached both ends of the grid, using set 2, which is stone.BMP.
    EXPECT_EQ(CanvasPixel(39, 29), SetPixel(2, SampleLevel().floor[levelfile::CellIndex(39, 29)]));
    EXPECT_EQ(window->lblStatus->text(), "Redrawing Level...100%");
}

TEST_F(EditorTest, ALoadKeepsSelectionScrollAndListPositions) {
    // The file is written and read without the menu or a dialog, so only the load itself can
    // disturb the three positions.
    levelfile::WriteLevelFile(root / "levels/1.zvl", SampleLevel());
    ModEditor::SelectedBlock = 9;
    ModEditor::MusicListIndex = 2;
    window->SetScrlBlokValue(-10);
    ModEditor::ReadLevelFile(Path("levels/1.zvl"));
    // Selection, list position and scroll position belong to the editor and not to the level. Each
    // was set to a value of its own beforehand so that a reset would be noticed.
    EXPECT_EQ(ModEditor::SelectedBlock, 9);
    EXPECT_EQ(ModEditor::MusicListIndex, 2);
    EXPECT_EQ(window->ScrlBlokValue(), -10);
}

// A load has to be all or nothing: the file must be read and checked completely before the model,
// the palette or the canvas changes. Each case below fails at a different point, and the state is
// compared with the one taken before the first.
TEST_F(EditorTest, AFailedOpenChangesNothing) {
    ModEditor::New();
    // One floor code and one value in every cell make even a single cell taken from a failed file
    // visible. The redraw brings the canvas to the same state.
    ModEditor::Level.floor.fill(33);
    ModEditor::Level.value.fill(44);
    ModEditor::RedrawLevel();
    const levelfile::Level before = ModEditor::Level;
    const QImage paletteBefore = ModEditor::PalettePicture;
    // Cut after Floor(1, 4), in the middle of the cells.
    const std::string bytes = levelfile::WriteLevel(SampleLevel());
    // Each pass moves pos behind one more carriage return, so the part before pos holds the first
    // FloorLine(1, 4) lines. The reader must then name the line after those as missing.
    size_t pos = 0;
    for (int line = 0; line < levelfile::FloorLine(1, 4); ++line)
        pos = bytes.find('\r', pos) + 1;
    std::string badFlag = bytes;
    badFlag.replace(badFlag.find("True"), 4, "Yes!");
    std::string emptyFirst = bytes;
    // The carriage return itself stays, so the first line becomes empty while the other lines keep
    // their numbers.
    emptyFirst.erase(0, emptyFirst.find('\r'));
    // A FIFO used to block the editor for good; it is refused like any unreadable file.
    ASSERT_EQ(::mkfifo((root / "levels" / "fifo.zvl").c_str(), 0644), 0);
    struct Case {
        const char* name;
        std::string bytes;
        bool create;      // false: the file does not exist (or is made above)
        std::string why;  // the reader's line and reason, the box's second line ("": any)
    };
    const Case cases[] = {
        {"cut.zvl", bytes.substr(0, pos), true,
         "line " + std::to_string(levelfile::FloorLine(1, 4) + 1) +
             ": missing: the file ends after line " + std::to_string(levelfile::FloorLine(1, 4))},
        {"missing.zvl", "", false, "File not found"},
        {"fifo.zvl", "", false, "not a regular file"},
        {"badflag.zvl", badFlag, true,
         "line 9: UseLighting: expected True, False or a number, found \"Yes!\""},
        {"emptyfirst.zvl", emptyFirst, true, ""},
        {"empty.zvl", "", true, ""},
    };
    for (const Case& c : cases) {
        prompts.messages.clear();
        // The missing file must stay missing, and the FIFO already exists. Opening the FIFO for
        // writing here would block, as nothing reads from it.
        if (c.create) WriteFile(std::string("levels/") + c.name, c.bytes);
        ModEditor::ReadLevelFile(Path(std::string("levels/") + c.name));
        ASSERT_EQ(prompts.messages.size(), 1u) << c.name;
        EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Critical) << c.name;
        EXPECT_EQ(prompts.messages[0].title, "Error") << c.name;
        EXPECT_EQ(prompts.messages[0].text.section('\n', 0, 0), kLoadError) << c.name;
        // Everything behind the first line break, which is the reader's reason. Where a case gives
        // no wording, it still must not be empty.
        const std::string why = prompts.messages[0].text.section('\n', 1).toStdString();
        if (!c.why.empty())
            EXPECT_EQ(why, c.why) << c.name;
        else
            EXPECT_FALSE(why.empty()) << c.name;
        EXPECT_EQ(ModEditor::Level, before) << c.name;
        EXPECT_EQ(ModEditor::PalettePicture, paletteBefore) << c.name;
        // Cell (1, 4) is the last one the cut file contains. An editor that drew while reading
        // would have painted over the 33 here.
        EXPECT_EQ(CanvasPixel(1, 4), SetPixel(0, 33)) << c.name;
    }

    // The editor goes on: a good file opens afterwards.
    prompts.messages.clear();
    levelfile::WriteLevelFile(root / "levels/good.zvl", SampleLevel());
    ModEditor::ReadLevelFile(Path("levels/good.zvl"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Level Was loaded successfully.");
    EXPECT_EQ(ModelLevel(), SampleLevel());
}

TEST_F(EditorTest, ALevelWhoseGraphicsSetIsMissingOpensWithAWarning) {
    ModEditor::New();
    struct Case {
        std::string set;
        const char* shown;  // in the warning
    };
    // Missing, a name that would leave the folder, and the empty name of a level saved
    // before New.
    const Case cases[] = {
        {"Gone.bmp", "Gone.bmp"}, {"../../etc/x.bmp", "x.bmp"}, {"", "no graphics set"}};
    for (const Case& c : cases) {
        // Only the name of the graphics set differs from the sample, so the rest of the level must
        // load in full in spite of the warning.
        levelfile::Level level = SampleLevel();
        level.graphicsSet = c.set;
        levelfile::WriteLevelFile(root / "levels/2.zvl", level);
        prompts.messages.clear();
        ModEditor::ReadLevelFile(Path("levels/2.zvl"));
        // The warning comes first and the success message second, because a missing set does not
        // make the load fail.
        ASSERT_EQ(prompts.messages.size(), 2u) << c.set;
        EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Warning) << c.set;
        EXPECT_TRUE(prompts.messages[0].text.contains(c.shown)) << c.set;
        EXPECT_EQ(prompts.messages[1].text, "Level Was loaded successfully.") << c.set;
        // The model keeps the name from the file even though no picture was loaded for it, so the
        // level's own setting is not replaced by Dirt.
        EXPECT_EQ(ModelLevel(), level) << c.set;
        // Drawn at once with the palette picture in use (Dirt).
        EXPECT_EQ(CanvasPixel(3, 3), SetPixel(0, level.floor[levelfile::CellIndex(3, 3)])) << c.set;
        // The picture loaded by New has to last through all three cases, since none of them
        // supplies another.
        EXPECT_EQ(ModEditor::PalettePicture.pixel(8, 3), SetPixel(0, 0)) << c.set;
    }
}

TEST_F(EditorTest, AnOldLevelIsLoadedAfterAWarning) {
    std::string bytes = levelfile::WriteLevel(SampleLevel());
    // Replaces the first line up to its carriage return and leaves the other lines alone, so only
    // the header can bring up the warning.
    bytes.replace(0, bytes.find('\r'), "#Zephyrvale 1 Level File");
    WriteFile("levels/old.zvl", bytes);
    ModEditor::ReadLevelFile(Path("levels/old.zvl"));
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::None);
    EXPECT_EQ(prompts.messages[0].title, "");
    EXPECT_EQ(prompts.messages[0].text,
              "Old Level Detected: The Level you have chosen was pre-development, therefore it "
              "may not appear properly...");
    EXPECT_EQ(prompts.messages[1].text, "Level Was loaded successfully.");
    // The warning changes nothing in what is read: the cells and settings are the same as from a
    // current file.
    EXPECT_EQ(ModelLevel(), SampleLevel());

    // The header alone, with nothing in front of it, is not an old level.
    prompts.messages.clear();
    // The text still carries the old header from above, and again only the first line is
    // exchanged. The level must open with the success message alone.
    bytes.replace(0, bytes.find('\r'), "ZEPHYRVALE 1 LEVEL FILE");
    WriteFile("levels/notold.zvl", bytes);
    ModEditor::ReadLevelFile(Path("levels/notold.zvl"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Level Was loaded successfully.");
}

TEST_F(EditorTest, SavingReplacesTheFileAndAFailingSaveLeavesItWhole) {
    const QString path = Path("levels/5.zvl");
    // The target already exists with other content, so this save has to replace a file and not
    // just create one.
    WriteFile("levels/5.zvl", "the old level");
    ModEditor::Level = SampleLevel();
    ModEditor::WriteLevelFile(path);
    EXPECT_EQ(rt::ReadWholeFile(root / "levels/5.zvl"), levelfile::WriteLevel(SampleLevel()));
    EXPECT_EQ(prompts.messages.back().text, "Save was Successful.\nFile Created at: " + path);

    // A disk that fills up in the middle of the save (a file size limit, which holds for
    // every user): the old file stays as it was.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored the write fails with an error instead, and the editor can report it.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be restored
    // afterwards. 4096 bytes must be less than a written level takes, or the save would succeed.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The changed name makes the new content differ from the file on disk, so the comparison below
    // can tell the old file from a new one.
    ModEditor::Level.levelName = "Changed";
    prompts.messages.clear();
    ModEditor::WriteLevelFile(path);
    ::setrlimit(RLIMIT_FSIZE, &old);
    // The limit and the signal handler apply to the whole process. Both are put back before the
    // assertions, because a failing ASSERT leaves the test at once and later tests would inherit
    // them.
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::None);
    EXPECT_EQ(prompts.messages[0].title, "");
    EXPECT_EQ(prompts.messages[0].text, "Save was not successful.");
    EXPECT_EQ(rt::ReadWholeFile(root / "levels/5.zvl"), levelfile::WriteLevel(SampleLevel()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root / "levels"),
                            std::filesystem::directory_iterator()),
              1);  // no temporary file left behind
    // The edit stays in the model after the failure, so the user can save again.
    EXPECT_EQ(ModEditor::LevelName, "Changed");
}

TEST_F(EditorTest, ASaveIntoAMissingFolderFailsAndTheNextSaveWorks) {
    ModEditor::Level = SampleLevel();
    // Neither a missing folder nor a name that is no regular file the user may write.
    ASSERT_EQ(::mkfifo((root / "levels" / "fifo.zvl").c_str(), 0644), 0);
    WriteFile("levels/ro.zvl", "kept");
    // Replacing a file by renaming another over it needs write permission on the folder, not on
    // the file. The file's own mode therefore has to be respected separately for "kept" to
    // survive.
    std::filesystem::permissions(root / "levels" / "ro.zvl", std::filesystem::perms(0444));
    for (const char* name : {"nofolder/1.zvl", "levels/fifo.zvl", "levels/ro.zvl"}) {
        prompts.messages.clear();
        ModEditor::WriteLevelFile(Path(name));
        ASSERT_EQ(prompts.messages.size(), 1u) << name;
        EXPECT_EQ(prompts.messages[0].text, "Save was not successful.") << name;
    }
    // The FIFO must still be one: the failed save may neither write into it nor put a regular file
    // in its place.
    EXPECT_TRUE(std::filesystem::is_fifo(root / "levels" / "fifo.zvl"));
    EXPECT_EQ(rt::ReadWholeFile(root / "levels" / "ro.zvl"), "kept");
    // The same model then saves to an ordinary name, so the three failures have left nothing
    // behind that blocks a later save. The title "Report" comes with success, while a failed save
    // has an empty title.
    ModEditor::WriteLevelFile(Path("levels/1.zvl"));
    EXPECT_EQ(prompts.messages.back().title, "Report");
    EXPECT_TRUE(std::filesystem::exists(root / "levels/1.zvl"));
}

TEST_F(EditorTest, ExportPictureWritesTheLevelAsTheGameShowsIt) {
    ModEditor::StartUp();
    ModEditor::Floor(2, 2) = 7;
    ModEditor::Floor(5, 5) = 38;  // the start gate, where the player stands
    prompts.fileNames = {Path("levels/shot")};
    window->mnuExportPicture->trigger();
    ASSERT_EQ(prompts.fileDialogs.back().title, "Export Picture...");
    // The dialog adds the suffix; a scripted answer gives the name as typed, extension and all.
    const QString path = Path("levels/shot");
    ASSERT_EQ(prompts.messages.size(), 1u) << prompts.messages[0].text.toStdString();
    EXPECT_EQ(prompts.messages[0].text, "Picture written to: " + path);
    QImage written(path, "PNG");
    ASSERT_EQ(written.size(), QSize(640, 480));
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), ModEditor::LevelPicture());
    // In the game's 16-bit colour: the tile's colour with its low bits gone.
    const QRgb tile = SetPixel(0, 7), shown = written.pixel(2 * 16 + 8, 2 * 16 + 3);
    EXPECT_EQ(qRed(shown) >> 3, qRed(tile) >> 3);
    EXPECT_EQ(qGreen(shown) >> 2, qGreen(tile) >> 2);
    // Replacing asks first.
    prompts.fileNames = {path};
    prompts.yesNo = {false};
    window->mnuExportPicture->trigger();
    EXPECT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.messages.size(), 1u);
    // Export Lit Picture: the level's own spot lighting darkens what is far from a light.
    ModEditor::UseLighting = ModEditor::UseSpotLighting = -1;
    prompts.fileNames = {Path("levels/lit.png")};
    window->mnuExportLitPicture->trigger();
    const QImage lit(Path("levels/lit.png"), "PNG");
    ASSERT_FALSE(lit.isNull());
    EXPECT_EQ(lit.convertToFormat(QImage::Format_RGB32), ModEditor::LevelPicture(true));
    EXPECT_LT(qGray(lit.pixel(30 * 16 + 8, 20 * 16 + 3)),
              qGray(written.pixel(30 * 16 + 8, 20 * 16 + 3)));
}

}  // namespace
}  // namespace editor_test

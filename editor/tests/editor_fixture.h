#pragma once
// What the editor's tests share: the application, a program folder of crafted files, prompts
// that answer from a script, the main window, and mouse events sent to its real controls.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>

#include "editor/frm_editor.h"
#include "editor/mod_editor.h"
#include "editor/picture_box.h"
#include "editor/prompts.h"
#include "levelfile/graphics_set.h"
#include "runtime/paths.h"

namespace editor_test {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "Editor";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own globals are gone before a static QApplication
    // would be, and tearing it down then crashes.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The colour of tile code `code` at light level `light` in the fixture set number `set`.
inline QColor TileColour(int set, int code, int light) {
    const QColor full = QColor::fromHsv((code * 37 + set * 91) % 360, 200, 230);
    return full.darker(100 + 40 * light);
}

// A graphics set bitmap of the real layout (96 x 1104): every tile a colour of its own with
// a lighter frame and a dark diagonal, so rows and columns cannot be mistaken in a picture.
inline QImage MakeGraphicsSet(int set) {
    QImage image(levelfile::kSetWidth, levelfile::kSetHeight, QImage::Format_RGB32);
    for (int code = 0; code < levelfile::kTileRows; ++code) {
        for (int light = 0; light < levelfile::kLightLevels; ++light) {
            const QColor fill = TileColour(set, code, light);
            for (int py = 0; py < levelfile::kTileSize; ++py) {
                for (int px = 0; px < levelfile::kTileSize; ++px) {
                    QColor c = fill;
                    if (px == 0 || py == 0 || px == 15 || py == 15) c = fill.lighter(130);
                    if (px == py) c = fill.darker(200);
                    image.setPixel(light * 16 + px, code * 16 + py, c.rgb());
                }
            }
        }
    }
    return image;
}

struct ShownMessage {
    ModEditor::MessageIcon icon;
    QString text;
    QString title;
};

// Answers the editor's questions from queues filled by the test and records every message.
class ScriptedPrompts : public ModEditor::Prompts {
  public:
    std::deque<QString> fileNames;              // empty means the dialog was cancelled
    std::deque<std::optional<QString>> inputs;  // nullopt means Cancel
    std::deque<bool> yesNo;
    std::vector<ModEditor::FileDialogSettings> fileDialogs;
    std::vector<ShownMessage> messages;
    std::vector<QString> inputPrompts, inputTitles, inputOffered;
    std::vector<QString> questions;

    QString AskFileName(const ModEditor::FileDialogSettings& settings) override {
        fileDialogs.push_back(settings);
        if (fileNames.empty()) return {};
        QString name = fileNames.front();
        fileNames.pop_front();
        return name;
    }
    void Message(ModEditor::MessageIcon icon, const QString& text, const QString& title) override {
        messages.push_back({icon, text, title});
    }
    bool AskYesNo(const QString& text, const QString& title) override {
        questions.push_back(title + ": " + text);
        if (yesNo.empty()) return false;
        const bool answer = yesNo.front();
        yesNo.pop_front();
        return answer;
    }
    std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                    const QString& offered) override {
        inputPrompts.push_back(prompt);
        inputTitles.push_back(title);
        inputOffered.push_back(offered);
        if (inputs.empty()) return std::nullopt;
        std::optional<QString> answer;
        answer.swap(inputs.front());
        inputs.pop_front();
        return answer;
    }
};

// A fresh editor for every test: zeroed model, the main window at 800 x 600 on the offscreen
// screen, and a program folder with three graphics sets (and a broken one), three MIDI
// files and an empty levels folder.
class EditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(dir.isValid());
        root = dir.path().toStdString();
        for (const char* folder : {"graphics", "music", "levels"})
            std::filesystem::create_directory(root / folder);
        ASSERT_TRUE(MakeGraphicsSet(0).save(Path("graphics/Dirt.Bmp"), "BMP"));
        ASSERT_TRUE(MakeGraphicsSet(1).save(Path("graphics/Cave.bmp"), "BMP"));
        ASSERT_TRUE(MakeGraphicsSet(2).save(Path("graphics/stone.BMP"), "BMP"));
        WriteFile("graphics/Zbroken.bmp", "not a picture");
        WriteFile("graphics/notes.txt", "not listed");
        for (const char* music : {"Cave.mid", "Dirt.Mid", "x.MID"})
            WriteFile(std::string("music/") + music, "MThd");
        WriteFile("music/readme.txt", "not listed");
        rt::SetProgramFolderForTesting(root);
        ModEditor::ResetModel();
        ModEditor::SetPromptsForTesting(&prompts);
        window = std::make_unique<frmEditor>();
        window->resize(800, 600);
        window->show();
        QApplication::processEvents();
    }

    void TearDown() override {
        // Closing asks the quit question; the window is simply destroyed here.
        window.reset();
        ModEditor::SetPromptsForTesting(nullptr);
        rt::SetProgramFolderForTesting({});
        ModEditor::ResetModel();
    }

    QString Path(const std::string& relative) const {
        return QString::fromStdString((root / relative).string());
    }
    void WriteFile(const std::string& relative, const std::string& bytes) const {
        FILE* f = std::fopen((root / relative).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    // Mouse events straight to a control, with the buttons held stated exactly.
    static void Mouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    static QPoint CellCentre(int col, int row) { return {col * 16 + 8, row * 16 + 8}; }
    void PressCanvas(int col, int row, Qt::MouseButton button) {
        Mouse(window->picBox, QEvent::MouseButtonPress, CellCentre(col, row), button, button);
        Mouse(window->picBox, QEvent::MouseButtonRelease, CellCentre(col, row), button,
              Qt::NoButton);
    }
    void MoveCanvas(QPoint pos, Qt::MouseButtons held) {
        Mouse(window->picBox, QEvent::MouseMove, pos, Qt::NoButton, held);
    }

    // The canvas's colour in the middle of a tile's frame edge (clear of the diagonal).
    QRgb CanvasPixel(int col, int row) const {
        return window->picBox->Image().pixel(col * 16 + 8, row * 16 + 3);
    }
    static QRgb SetPixel(int set, int code) { return TileColour(set, code, 0).rgb(); }

    QTemporaryDir dir;
    std::filesystem::path root;
    ScriptedPrompts prompts;
    std::unique_ptr<frmEditor> window;
};

}  // namespace editor_test

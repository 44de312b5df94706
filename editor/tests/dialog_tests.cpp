// The General Options and Lighting Options dialogs: what they show when they open, what
// Okay stores and what Cancel keeps.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "editor/frm_gen_options.h"
#include "editor/frm_light_options.h"
#include "editor_fixture.h"

namespace editor_test {
namespace {

// Clicks a row of a file list as the user does.
void ClickRow(FileListBox* list, int row) {
    // The row is scrolled into view first because visualItemRect is in viewport coordinates: for a
    // row out of sight its centre would lie outside the viewport. The click goes to the viewport
    // since that is the widget of an item view that receives the mouse.
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

TEST_F(EditorTest, GeneralOptionsAfterNewShowTheNewLevel) {
    ModEditor::New();
    frmGenOptions dialog(window.get());
    EXPECT_EQ(dialog.windowTitle(), "General Options");
    EXPECT_EQ(dialog.size(), QSize(320, 240));
    // Minutes run from 0 to 10 and seconds from 0 to 59, so in both boxes the index equals the
    // number shown.
    EXPECT_EQ(dialog.cmbMinutes->count(), 11);
    EXPECT_EQ(dialog.cmbMinutes->itemText(10), "10");
    EXPECT_EQ(dialog.cmbSeconds->count(), 60);
    EXPECT_EQ(dialog.cmbMinutes->currentText(), "1");
    EXPECT_EQ(dialog.cmbSeconds->currentText(), "0");
    // New leaves name and creator empty, and the dialog shows these texts in their place. They are
    // ordinary text to Okay, which stores them in the level, as checked below.
    EXPECT_EQ(dialog.txtLevelName->text(), "No Name");
    EXPECT_EQ(dialog.txtCreator->text(), "I have no name");
    EXPECT_EQ(dialog.txtSoundSet->text(), "Dirt");
    // Bitmaps and MIDI files only, matched without regard to letter case, in name order.
    QStringList pictures, music;
    for (int i = 0; i < dialog.flGFX->count(); ++i)
        pictures << dialog.flGFX->item(i)->text();
    for (int i = 0; i < dialog.flMusic->count(); ++i)
        music << dialog.flMusic->item(i)->text();
    // The order ignores letter case too: by character codes Zbroken.bmp would come before
    // stone.BMP. Later tests pick rows by number, so stone.BMP must stay row 2 and Zbroken.bmp row
    // 3.
    EXPECT_EQ(pictures, QStringList({"Cave.bmp", "Dirt.Bmp", "stone.BMP", "Zbroken.bmp"}));
    EXPECT_EQ(music, QStringList({"Cave.mid", "Dirt.Mid", "x.MID"}));
    // The level's own files, not the first of each folder.
    EXPECT_EQ(dialog.flGFX->FileName(), "Dirt.Bmp");
    EXPECT_EQ(dialog.flMusic->FileName(), "Dirt.Mid");

    // Okay stores the boxes as they stand and keeps the level's files.
    QTest::mouseClick(dialog.cmdOkay, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ModEditor::LevelName, "No Name");
    EXPECT_EQ(ModEditor::LevelCreator, "I have no name");
    EXPECT_EQ(ModEditor::GraphicsSet, "Dirt.Bmp");
    EXPECT_EQ(ModEditor::MusicFile, "Dirt.Mid");
    EXPECT_EQ(ModEditor::SoundSet, "Dirt");
    EXPECT_EQ(ModEditor::TimeLimitMinutes, 1);
    EXPECT_EQ(ModEditor::TimeLimitSeconds, 0);
}

TEST_F(EditorTest, GeneralOptionsAtStartUpAndTheTypingLimits) {
    frmGenOptions dialog(window.get());
    dialog.show();
    // Without New the time limit is still 0 and the sound set empty. The empty sound set is shown
    // empty, unlike the empty level name.
    EXPECT_EQ(dialog.cmbMinutes->currentText(), "0");
    EXPECT_EQ(dialog.cmbSeconds->currentText(), "0");
    EXPECT_EQ(dialog.txtLevelName->text(), "No Name");
    EXPECT_EQ(dialog.txtSoundSet->text(), "");
    dialog.txtLevelName->clear();
    QTest::keyClicks(dialog.txtLevelName, "A name far too long to type");
    // Typing stops at 12 characters for the name, blanks included; the sound set below takes 16.
    EXPECT_EQ(dialog.txtLevelName->text(), "A name far t");
    dialog.txtSoundSet->clear();
    QTest::keyClicks(dialog.txtSoundSet, "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(dialog.txtSoundSet->text(), "abcdefghijklmnop");
    // A paste keeps what fits, wherever it goes in.
    QApplication::clipboard()->setText("XYZXYZXYZ");
    dialog.txtSoundSet->setCursorPosition(3);
    // Backspace at position 3 removes the c and leaves 15 of 16 characters. One place is free, so
    // of the nine pasted characters just the first X goes in, after ab, and the cursor ends behind
    // it at 3.
    QTest::keyClick(dialog.txtSoundSet, Qt::Key_Backspace);
    QTest::keyClick(dialog.txtSoundSet, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dialog.txtSoundSet->text(), "abXdefghijklmnop");
    EXPECT_EQ(dialog.txtSoundSet->cursorPosition(), 3);
    dialog.cmbMinutes->setCurrentIndex(10);
    dialog.cmbSeconds->setCurrentIndex(59);
    QTest::keyClick(&dialog, Qt::Key_Return);  // Okay is the default button
    EXPECT_EQ(ModEditor::LevelName, "A name far t");
    EXPECT_EQ(ModEditor::TimeLimitMinutes, 10);
    EXPECT_EQ(ModEditor::TimeLimitSeconds, 59);
}

TEST_F(EditorTest, GeneralOptionsKeepALoadedLevelsLongNamesAndUnlistedTimes) {
    ModEditor::LevelName = "A loaded name longer than twelve";
    ModEditor::LevelCreator = "Loaded creator of many characters";
    ModEditor::TimeLimitMinutes = 25;
    ModEditor::TimeLimitSeconds = -4;
    ModEditor::GraphicsSet = "STONE.bmp";
    frmGenOptions dialog(window.get());
    EXPECT_EQ(dialog.txtLevelName->text(), "A loaded name longer than twelve");
    // 25 is not among the minutes 0 to 10 nor -4 among the seconds, so no entry is selected. Okay
    // must read index -1 as no choice and keep the level's numbers, as checked at the end.
    EXPECT_EQ(dialog.cmbMinutes->currentIndex(), -1);
    EXPECT_EQ(dialog.cmbSeconds->currentIndex(), -1);
    // The level's own set, found as the folder is searched: without regard to letter case.
    EXPECT_EQ(dialog.flGFX->FileName(), "stone.BMP");
    // A long name can be shortened but not grown.
    dialog.txtLevelName->setFocus();
    // Moves the cursor to the end without selecting, so that Backspace removes one character and
    // not the whole name.
    dialog.txtLevelName->end(false);
    QTest::keyClick(dialog.txtLevelName, Qt::Key_Backspace);
    // The name has 31 characters left, still above the limit of 12, so neither letter is taken.
    // The limit holds back typing but does not cut what was loaded.
    QTest::keyClicks(dialog.txtLevelName, "xy");
    EXPECT_EQ(dialog.txtLevelName->text(), "A loaded name longer than twelv");
    QTest::mouseClick(dialog.cmdOkay, Qt::LeftButton);
    EXPECT_EQ(ModEditor::LevelName, "A loaded name longer than twelv");
    EXPECT_EQ(ModEditor::LevelCreator, "Loaded creator of many characters");
    EXPECT_EQ(ModEditor::TimeLimitMinutes, 25);
    EXPECT_EQ(ModEditor::TimeLimitSeconds, -4);
    // The list matched stone.BMP, but a match made at opening is not a choice: Okay writes a
    // list's file name only when another row was picked.
    EXPECT_EQ(ModEditor::GraphicsSet, "STONE.bmp");  // as the level spells it
}

TEST_F(EditorTest, GeneralOptionsGiveBackEightBitTextsByteForByte) {
    // Each byte stands for one character, so byte E9 shows as U+00E9 and goes back as the same
    // byte. A conversion through UTF-8 would lose such bytes, as C3 followed by a bracket is no
    // valid sequence.
    ModEditor::LevelName = "\xE9t\xE9";
    ModEditor::LevelCreator = "M\xFCller \x80\xFF";
    ModEditor::SoundSet = "\xC3(";  // not UTF-8
    frmGenOptions dialog(window.get());
    EXPECT_EQ(dialog.txtLevelName->text(), QString::fromUtf8("\u00E9t\u00E9"));
    QTest::mouseClick(dialog.cmdOkay, Qt::LeftButton);
    EXPECT_EQ(ModEditor::LevelName, "\xE9t\xE9");
    EXPECT_EQ(ModEditor::LevelCreator, "M\xFCller \x80\xFF");
    EXPECT_EQ(ModEditor::SoundSet, "\xC3(");
}

TEST_F(EditorTest, ListClicksAreCancelledWithTheDialog) {
    ModEditor::New();
    {
        frmGenOptions dialog(window.get());
        dialog.show();
        // Row 2 is x.MID here and stone.BMP in the other list, both different from the level's own
        // files, so a click that wrote straight to the level would show up after Cancel.
        ClickRow(dialog.flMusic, 2);
        ClickRow(dialog.flGFX, 2);
        dialog.txtLevelName->SetText("Changed");
        QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(ModEditor::MusicFile, "Dirt.Mid");
    EXPECT_EQ(ModEditor::GraphicsSet, "Dirt.Bmp");
    EXPECT_EQ(ModEditor::LevelName, "");
    {
        // The next opening shows the level's files again, not the positions clicked.
        frmGenOptions dialog(window.get());
        EXPECT_EQ(dialog.flMusic->FileName(), "Dirt.Mid");
        EXPECT_EQ(dialog.flGFX->FileName(), "Dirt.Bmp");
        // Escape has to end the dialog in the same way as the Cancel button.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // A level whose files the folders do not hold: nothing is selected, and Okay (pressed to
    // change the name) keeps the level's texts.
    ModEditor::MusicFile = "Gone.mid";
    ModEditor::GraphicsSet = "";
    frmGenOptions dialog(window.get());
    // Index -1 means no selection. It must not fall back to row 0, since Okay could then replace
    // Gone.mid by the first file of the folder.
    EXPECT_EQ(dialog.flMusic->ListIndex(), -1);
    EXPECT_EQ(dialog.flGFX->ListIndex(), -1);
    dialog.txtLevelName->SetText("Typo fixed");
    QTest::mouseClick(dialog.cmdOkay, Qt::LeftButton);
    EXPECT_EQ(ModEditor::LevelName, "Typo fixed");
    EXPECT_EQ(ModEditor::MusicFile, "Gone.mid");
    EXPECT_EQ(ModEditor::GraphicsSet, "");
}

TEST_F(EditorTest, GeneralOptionsOpenWithoutTheirFolders) {
    ModEditor::New();
    std::filesystem::remove_all(root / "music");
    std::filesystem::remove_all(root / "graphics");
    frmGenOptions dialog(window.get());
    // A folder that is gone gives an empty list, not a failure, and Okay then treats it like any
    // list without a selection.
    EXPECT_EQ(dialog.flGFX->count(), 0);
    EXPECT_EQ(dialog.flMusic->count(), 0);
    QTest::mouseClick(dialog.cmdOkay, Qt::LeftButton);
    EXPECT_EQ(ModEditor::GraphicsSet, "Dirt.Bmp");
    EXPECT_EQ(ModEditor::MusicFile, "Dirt.Mid");
}

// Answers the modal dialog that the menu opens, once it is up.
template <typename Dialog>
void WhenShown(std::function<void(Dialog&)> act) {
    // Has to be called before the menu entry is triggered: trigger() does not return while the
    // modal dialog is open, and the timer fires inside that dialog's event loop. The lambda holds
    // a copy of act because WhenShown has returned by then. act must close the dialog, or
    // trigger() would go on waiting.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

TEST_F(EditorTest, ThePaletteIsReloadedAfterGeneralOptionsUnlessTheSetIsUnusable) {
    ModEditor::New();
    // Choose stone.BMP and Okay: the palette shows it, and the canvas is drawn with it.
    WhenShown<frmGenOptions>([](frmGenOptions& d) {
        d.flGFX->SetListIndex(2);
        d.cmdOkay->click();
    });
    window->mnuGenOptions->trigger();
    EXPECT_EQ(ModEditor::GraphicsSet, "stone.BMP");
    // Three places have to agree on set 2: the model's palette picture, the copy shown by the
    // palette widget, and the canvas, which needs a redraw to change.
    EXPECT_EQ(ModEditor::PalettePicture.pixel(8, 3), SetPixel(2, 0));
    EXPECT_EQ(window->picBloks->Image().pixel(8, 3), SetPixel(2, 0));
    EXPECT_EQ(CanvasPixel(0, 0), SetPixel(2, 0));

    // The broken bitmap: the previous picture stays.
    WhenShown<frmGenOptions>([](frmGenOptions& d) {
        d.flGFX->SetListIndex(3);
        d.cmdOkay->click();
    });
    window->mnuGenOptions->trigger();
    // The name is stored even though the bitmap cannot be used, so the level names one set while
    // palette and canvas go on showing another. No message appears in this case.
    EXPECT_EQ(ModEditor::GraphicsSet, "Zbroken.bmp");
    EXPECT_EQ(ModEditor::PalettePicture.pixel(8, 3), SetPixel(2, 0));
    EXPECT_EQ(CanvasPixel(0, 0), SetPixel(2, 0));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(EditorTest, LightingOptionsAtStartUp) {
    frmLightOptions dialog(window.get());
    EXPECT_EQ(dialog.windowTitle(), "Lighting Options");
    EXPECT_EQ(dialog.size(), QSize(320, 240));
    for (QCheckBox* box : {dialog.Check1, dialog.Check2, dialog.Check3, dialog.Check4})
        EXPECT_FALSE(box->isChecked());
    // 0 is not one of the 23 periods in the list, which starts at 100; the box is editable and
    // shows the level's number as text.
    EXPECT_EQ(dialog.cmbDecreaseEvery->currentText(), "0");
    for (QScrollBar* bar : {dialog.ScrlRed, dialog.ScrlGreen, dialog.ScrlBlue}) {
        EXPECT_EQ(bar->value(), 0);
        EXPECT_EQ(bar->minimum(), -90);
        EXPECT_EQ(bar->maximum(), 90);
    }
    for (QLabel* label : {dialog.lblRedVal, dialog.lblGreenVal, dialog.lblBlueVal})
        EXPECT_EQ(label->text(), "0");
    QStringList items;
    for (int i = 0; i < dialog.cmbDecreaseEvery->count(); ++i)
        items << dialog.cmbDecreaseEvery->itemText(i);
    EXPECT_EQ(items.size(), 23);
    EXPECT_EQ(items.mid(0, 6), QStringList({"100", "250", "500", "750", "1000", "1500"}));
    EXPECT_EQ(items.last(), "10000");
}

TEST_F(EditorTest, LightingOptionsStoreWhatIsShownOnOkay) {
    {
        frmLightOptions dialog(window.get());
        dialog.cmbDecreaseEvery->setCurrentIndex(dialog.cmbDecreaseEvery->findText("2500"));
        QTest::mouseClick(dialog.Check4, Qt::LeftButton);
        dialog.ScrlRed->triggerAction(QAbstractSlider::SliderToMinimum);
        EXPECT_EQ(dialog.lblRedVal->text(), "-90");
        // One single step and one page step together make 2, and the label follows the bar at each
        // change.
        dialog.ScrlBlue->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        dialog.ScrlBlue->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(dialog.lblBlueVal->text(), "2");
        QTest::mouseClick(dialog.cmdOkay, Qt::LeftButton);
    }
    EXPECT_EQ(ModEditor::AmbientDecayMs, 2500);
    // A ticked box is stored as -1 and an unticked one as 0. Check4 stands for DecreaseAmbient
    // and, further down, Check1 for UseLighting.
    EXPECT_EQ(ModEditor::DecreaseAmbient, -1);
    EXPECT_EQ(ModEditor::UseAmbientLighting, 0);
    EXPECT_EQ(ModEditor::UseLighting, 0);
    EXPECT_EQ(ModEditor::AmbientRed, -90);
    EXPECT_EQ(ModEditor::AmbientBlue, 2);

    frmLightOptions dialog(window.get());
    EXPECT_EQ(dialog.cmbDecreaseEvery->currentText(), "2500");
    EXPECT_TRUE(dialog.Check4->isChecked());
    EXPECT_EQ(dialog.lblRedVal->text(), "-90");
    // Selecting the old text makes the typing replace 2500 instead of adding to it. 1200 is not
    // offered by the list, which goes from 1000 to 1500, so this shows that a typed period is
    // stored as well.
    dialog.cmbDecreaseEvery->lineEdit()->selectAll();
    QTest::keyClicks(dialog.cmbDecreaseEvery->lineEdit(), "1200");
    QTest::mouseClick(dialog.Check1, Qt::LeftButton);
    QTest::mouseClick(dialog.cmdOkay, Qt::LeftButton);
    EXPECT_EQ(ModEditor::AmbientDecayMs, 1200);
    EXPECT_EQ(ModEditor::UseLighting, -1);
}

TEST_F(EditorTest, LightingOptionsCancelKeepsAndBadPeriodsAreRefused) {
    ModEditor::AmbientDecayMs = 500;
    ModEditor::AmbientGreen = 300;  // from a level file, beyond the bar
    ModEditor::AmbientBlue = -91;
    {
        frmLightOptions dialog(window.get());
        // The bar holds 300 to its maximum of 90 and -91 to its minimum of -90. That is display
        // alone: after Cancel the level still has its 300.
        EXPECT_EQ(dialog.ScrlGreen->value(), 90);
        EXPECT_EQ(dialog.lblGreenVal->text(), "90");
        EXPECT_EQ(dialog.lblBlueVal->text(), "-90");
        dialog.ScrlRed->setValue(-50);
        QTest::mouseClick(dialog.Check2, Qt::LeftButton);
        QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    }
    EXPECT_EQ(ModEditor::AmbientRed, 0);
    EXPECT_EQ(ModEditor::AmbientGreen, 300);
    EXPECT_EQ(ModEditor::UseSpotLighting, 0);
    EXPECT_TRUE(prompts.messages.empty());

    frmLightOptions dialog(window.get());
    dialog.show();
    // No number at all, a word, one value above and one just below the signed 16-bit range (-32768
    // to 32767), and two numbers in one text. Each must bring one message, leave the dialog open
    // for another try and keep the 500.
    for (const char* bad : {"", "ten", "40000", "-32769", "12 13"}) {
        dialog.cmbDecreaseEvery->setEditText(bad);
        QTest::mouseClick(dialog.cmdOkay, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible()) << bad;
        EXPECT_EQ(ModEditor::AmbientDecayMs, 500) << bad;
    }
    EXPECT_EQ(prompts.messages.size(), 5u);
    // Blanks around it and a fraction are fine: rounded half to even.
    dialog.cmbDecreaseEvery->setEditText(" 1250.5 ");
    QTest::mouseClick(dialog.cmdOkay, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // 1250.5 lies halfway and goes to the even 1250; rounding halves up would give 1251.
    EXPECT_EQ(ModEditor::AmbientDecayMs, 1250);
}

}  // namespace
}  // namespace editor_test

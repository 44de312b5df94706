#pragma once
// frmGenOptions: the level's name, creator, time limit, graphics set, sound set and music.
// Reads the model when it opens and writes it back only through Okay.
#include "editor/option_controls.h"

class QComboBox;
class QPushButton;

class frmGenOptions : public FixedToolDialog {
    Q_OBJECT

  public:
    explicit frmGenOptions(QWidget* parent);

    TypingLimitedEdit* txtLevelName;
    TypingLimitedEdit* txtCreator;
    QComboBox* cmbMinutes;
    QComboBox* cmbSeconds;
    FileListBox* flGFX;
    TypingLimitedEdit* txtSoundSet;
    FileListBox* flMusic;
    QPushButton* cmdOkay;
    QPushButton* cmdCancel;

  private:
    void BuildControls();
    void Form_Load();
    void cmdOkay_Click();

    // The rows of the level's own files when the dialog opened; -1 when not listed.
    int levelGraphicsRow_ = -1;
    int levelMusicRow_ = -1;
};

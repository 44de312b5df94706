#include "editor/frm_gen_options.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "editor/level_text.h"
#include "editor/mod_editor.h"
#include "runtime/paths.h"
#include "runtime/user_folders.h"

namespace {

void Label(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
}

// Selects the item whose text is the number; none when the lists do not offer it.
void SelectNumber(QComboBox* box, int number) {
    box->setCurrentIndex(box->findText(QString::number(number)));
}

}  // namespace

frmGenOptions::frmGenOptions(QWidget* parent)
    : FixedToolDialog(parent, QStringLiteral("General Options"), 320, 240) {
    BuildControls();
    Form_Load();
}

void frmGenOptions::BuildControls() {
    Label(this, QStringLiteral("Level Name:"), 4, 4);
    txtLevelName = new TypingLimitedEdit(12, this);
    txtLevelName->setGeometry(4, 20, 141, 19);
    txtLevelName->SetText(QStringLiteral("No Name"));
    Label(this, QStringLiteral("Creator:"), 4, 44);
    txtCreator = new TypingLimitedEdit(16, this);
    txtCreator->setGeometry(4, 56, 185, 19);
    txtCreator->SetText(QStringLiteral("I have no name"));
    Label(this, QStringLiteral("Time Limit:"), 4, 80);
    cmbMinutes = new QComboBox(this);
    cmbMinutes->setGeometry(4, 96, 65, 21);
    Label(this, QStringLiteral("Minutes"), 72, 100);
    cmbSeconds = new QComboBox(this);
    cmbSeconds->setGeometry(116, 96, 57, 21);
    Label(this, QStringLiteral("Seconds"), 176, 100);
    Label(this, QStringLiteral("Graphics Set:"), 4, 120);
    flGFX = new FileListBox(QStringLiteral("*.BMP"), this);
    flGFX->setGeometry(4, 132, 229, 19);
    Label(this, QStringLiteral("Sound Set:"), 4, 152);
    txtSoundSet = new TypingLimitedEdit(16, this);
    txtSoundSet->setGeometry(4, 164, 229, 19);
    Label(this, QStringLiteral("Music to be played:"), 4, 188);
    flMusic = new FileListBox(QStringLiteral("*.Mid"), this);
    flMusic->setGeometry(4, 204, 229, 19);
    cmdOkay = new QPushButton(QStringLiteral("Okay"), this);
    cmdOkay->setGeometry(220, 4, 97, 25);
    cmdOkay->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(248, 36, 69, 25);
    cmdCancel->setAutoDefault(false);
    connect(cmdOkay, &QPushButton::clicked, this, &frmGenOptions::cmdOkay_Click);
    // Escape and the close box cancel as well (QDialog's reject).
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmGenOptions::Form_Load() {
    for (int m = 0; m <= 10; ++m)
        cmbMinutes->addItem(QString::number(m));
    for (int s = 0; s <= 59; ++s)
        cmbSeconds->addItem(QString::number(s));
    SelectNumber(cmbMinutes, ModEditor::TimeLimitMinutes);
    SelectNumber(cmbSeconds, ModEditor::TimeLimitSeconds);
    if (!ModEditor::LevelName.empty())
        txtLevelName->SetText(ModEditor::FromLevelText(ModEditor::LevelName));
    if (!ModEditor::LevelCreator.empty())
        txtCreator->SetText(ModEditor::FromLevelText(ModEditor::LevelCreator));
    flGFX->SetPaths(rt::DataFolders("graphics"));
    flMusic->SetPaths(rt::DataFolders("music"));
    // The level's own files, so that Okay pressed for another field keeps them; a file the
    // folder does not hold selects nothing.
    flGFX->SelectFile(ModEditor::FromFileName(ModEditor::GraphicsSet));
    flMusic->SelectFile(ModEditor::FromFileName(ModEditor::MusicFile));
    levelGraphicsRow_ = flGFX->ListIndex();
    levelMusicRow_ = flMusic->ListIndex();
    txtSoundSet->SetText(ModEditor::FromLevelText(ModEditor::SoundSet));

    // A click stores its position at once, and it stays stored after Cancel.
    connect(flGFX, &QListWidget::currentRowChanged, this, [](int row) {
        if (row >= 0) ModEditor::GraphicsListIndex = static_cast<int16_t>(row);
    });
    connect(flMusic, &QListWidget::currentRowChanged, this, [](int row) {
        if (row >= 0) ModEditor::MusicListIndex = static_cast<int16_t>(row);
    });
}

void frmGenOptions::cmdOkay_Click() {
    // A time limit the lists do not offer stays as the level has it.
    if (cmbMinutes->currentIndex() >= 0)
        ModEditor::TimeLimitMinutes = static_cast<int16_t>(cmbMinutes->currentText().toInt());
    if (cmbSeconds->currentIndex() >= 0)
        ModEditor::TimeLimitSeconds = static_cast<int16_t>(cmbSeconds->currentText().toInt());
    ModEditor::LevelName = ModEditor::ToLevelText(txtLevelName->text());
    ModEditor::LevelCreator = ModEditor::ToLevelText(txtCreator->text());
    // With nothing selected, or the level's own file still selected, the level keeps its
    // text as written (the folder may spell the name in other letter case).
    const int gfx = flGFX->ListIndex(), music = flMusic->ListIndex();
    if (gfx >= 0 && gfx != levelGraphicsRow_)
        ModEditor::GraphicsSet = ModEditor::ToFileName(flGFX->FileName());
    if (music >= 0 && music != levelMusicRow_)
        ModEditor::MusicFile = ModEditor::ToFileName(flMusic->FileName());
    ModEditor::SoundSet = ModEditor::ToLevelText(txtSoundSet->text());
    accept();
}

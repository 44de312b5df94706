#include "game/run/frmStartup.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>

#include "game/log/frmLog.h"
#include "game/log/mod_log.h"
#include "game/platform/fatal_error.h"
#include "game/run/mod_main.h"
#include "game/state/game_state.h"
#include "pictures/pictures.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/paths.h"
#include "runtime/settings.h"
#include "runtime/textfile.h"
#include "runtime/user_folders.h"

namespace {
frmStartup* g_instance = nullptr;

// A log file past this is not ours to show.
constexpr size_t kMaxShownLogBytes = 16u << 20;

// Runs one step of the quit sequence; a failing step does not stop the next.
template <typename Step>
void Ignoring(Step step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}
}  // namespace

frmStartup::frmStartup(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle("Zephyrvale Launcher");
    setFixedSize(467, 245);
    QFont font("MS Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);  // 8 points at 96 dots per inch
    setFont(font);

    Picture1 = new QLabel(this);
    Picture1->setGeometry(0, 0, 244, 244);
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A missing or unreadable picture leaves the box empty.
    try {
        Picture1->setPixmap(QPixmap::fromImage(pictures::Load(
            rt::FindDataFile("\\graphics\\options.jpg"), pictures::kMaxGameDecodedMegabytes)));
    } catch (const rt::RuntimeError&) {
    }

    Frame1 = new QGroupBox("Options", this);
    Frame1->setGeometry(248, 0, 217, 141);
    lblmisc[0] = new QLabel("Player Name:", Frame1);
    lblmisc[0]->move(12, 16);
    txtName = new QLineEdit("I Have No Name", Frame1);
    txtName->setGeometry(12, 32, 161, 15);
    txtName->setFrame(false);
    txtName->setMaxLength(14);
    lblmisc[1] = new QLabel("Password:", Frame1);
    lblmisc[1]->move(12, 52);
    txtPassword = new QLineEdit(Frame1);
    txtPassword->setGeometry(12, 68, 93, 15);
    txtPassword->setFrame(false);
    txtPassword->setMaxLength(8);
    Check1 = new QCheckBox("Sound", Frame1);
    Check1->setGeometry(12, 88, 65, 13);
    Check1->setChecked(true);
    Check2 = new QCheckBox("Music", Frame1);
    Check2->setGeometry(12, 108, 129, 17);
    Check2->setChecked(true);

    Command1 = new QPushButton("Run Zephyrvale", this);
    Command1->setGeometry(248, 180, 217, 21);
    Command2 = new QPushButton("View Log", this);
    Command2->setGeometry(248, 200, 217, 21);
    Command3 = new QPushButton("Quit Zephyrvale", this);
    Command3->setGeometry(248, 220, 217, 21);

    CreateLevelList();

    connect(txtPassword, &QLineEdit::textChanged, this, [this] { txtPassword_Change(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });

    // The player's last choices; the first run shows the defaults above.
    txtName->setText(QString::fromStdString(
        UserSettings::Text(UserSettings::kPlayerName, txtName->text().toStdString())));
    Check1->setChecked(UserSettings::Flag(UserSettings::kSound, true));
    Check2->setChecked(UserSettings::Flag(UserSettings::kMusic, true));
    RefreshLevels();

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    g_instance = this;
}

frmStartup::~frmStartup() {
    if (g_instance == this) g_instance = nullptr;
}

frmStartup* frmStartup::Instance() {
    return g_instance;
}

void frmStartup::EnableAfterRun() {
    Command1->setEnabled(true);
    Command2->setEnabled(true);
    Command3->setEnabled(true);
    Frame1->setEnabled(true);
    lstLevels->setEnabled(true);
    RefreshLevels();  // the run may have reached levels and set bests
}

void frmStartup::closeEvent(QCloseEvent* event) {
    if (quitting_)
        event->accept();
    else
        event->ignore();
}

void frmStartup::txtPassword_Change() {
    const QString upper = txtPassword->text().toUpper();
    if (upper != txtPassword->text()) {
        // setText sends the change again; the second pass finds the text upper-cased.
        txtPassword->setText(upper);
        return;
    }
    txtPassword->setCursorPosition(static_cast<int>(upper.size()));
    // A password typed chooses the level; the list's choice gives way.
    if (!upper.isEmpty()) lstLevels->clearSelection();
}

void frmStartup::RememberChoices() const {
    UserSettings::SetText(UserSettings::kPlayerName, txtName->text().toStdString());
    UserSettings::SetFlag(UserSettings::kSound, Check1->isChecked());
    UserSettings::SetFlag(UserSettings::kMusic, Check2->isChecked());
}

void frmStartup::Command1_Click() {
    RememberChoices();
    DisableForRun();
    try {
        ModMain::StartNewGame();
    } catch (...) {
        ModMain::EndProgram(ModMain::CurrentRuntimeError());
    }
}

void frmStartup::RunPlayTest(const std::filesystem::path& file) {
    DisableForRun();
    try {
        ModMain::StartPlayTest(file);
    } catch (...) {
        ModMain::EndProgram(ModMain::CurrentRuntimeError());
    }
}

void frmStartup::DisableForRun() {
    Frame1->setEnabled(false);
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    lstLevels->setEnabled(false);
    cmdWatch->setEnabled(false);
}

void frmStartup::Command2_Click() {
    GameState::LogCloseAllowed = rt::kTrue;
    // Installed, the log of the last run lives in the state folder; before this program
    // run's first game run, that file is what the player wants to see.
    if (rt::UsesUserFolders() && ModLog::LogText().empty()) {
        try {
            std::string saved = rt::ReadWholeFile(rt::LogFilePath(), kMaxShownLogBytes);
            if (saved.ends_with("\r\n")) saved.resize(saved.size() - 2);  // the save's own CR LF
            if (!saved.empty()) ModLog::LogWindow().Append(saved);
        } catch (const rt::RuntimeError&) {
            // No log saved yet, or one that cannot be read: the window opens empty.
        }
    }
    ModLog::ShowLogWindow();
}

void frmStartup::Command3_Click() {
    // The question carries no icon, only its text and the two buttons.
    QMessageBox question(QMessageBox::NoIcon, "Quit", "Are you sure that you want to quit?",
                         QMessageBox::Yes | QMessageBox::No, this);
    if (question.exec() != QMessageBox::Yes) return;
    RememberChoices();
    Ignoring([] { ModLog::UnloadLogWindow(); });
    Ignoring([] { ModMain::UnloadGameWindow(); });
    Ignoring([this] {
        quitting_ = true;
        close();
    });
    QCoreApplication::quit();
}

int CheckValue(const QCheckBox& box) {
    switch (box.checkState()) {
        case Qt::Checked:
            return 1;
        case Qt::PartiallyChecked:
            return 2;
        default:
            return 0;
    }
}

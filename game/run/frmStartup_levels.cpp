// The launcher's list of the levels reached by the name typed, and its "Watch" button: below
// the Part's controls, shown (the window grown to hold them) once the name has a level.
#include <QTreeWidgetItem>

#include "game/log/mod_log.h"
#include "game/platform/fatal_error.h"
#include "game/run/frmStartup.h"
#include "game/run/mod_main.h"
#include "game/run/replay_run.h"
#include "records/player_records.h"
#include "runtime/user_folders.h"

namespace {

// The launcher as the Part lays it out, and grown to hold the list of levels reached.
constexpr QSize kPartSize(467, 245);
// The list ends at 248 + 140 = 388 and the button at 392 + 21 = 413, so a height of 417 leaves 4
// pixels below. Move either control and this must follow.
constexpr QSize kWithLevelsSize(467, 417);

void Warn(const std::string& text) {
    ModLog::AddToLog("WARNING: " + text, true, true);
}

std::filesystem::path LevelFile(int level) {
    return rt::FindDataFile("\\levels\\" + std::to_string(level) + ".zvl");
}

}  // namespace

// Needs txtName, Command1 and txtPassword to exist already, and must run before the first
// RefreshLevels, which fills the list made here. Both controls start hidden until a refresh finds
// a level.
void frmStartup::CreateLevelList() {
    lstLevels = new QTreeWidget(this);
    lstLevels->setGeometry(4, 248, 459, 140);
    lstLevels->setHeaderLabels({"Level", "Name", "Points", "Time left"});
    lstLevels->setRootIsDecorated(false);
    lstLevels->setSelectionMode(QAbstractItemView::SingleSelection);
    lstLevels->setColumnWidth(0, 48);
    lstLevels->setColumnWidth(1, 240);
    lstLevels->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstLevels->setColumnWidth(2, 60);
    lstLevels->hide();
    cmdWatch = new QPushButton("Watch", this);
    cmdWatch->setGeometry(248, 392, 217, 21);
    cmdWatch->setEnabled(false);
    cmdWatch->hide();

    connect(txtName, &QLineEdit::textChanged, this, [this] { txtName_Change(); });
    connect(lstLevels, &QTreeWidget::itemSelectionChanged, this, [this] { lstLevels_Change(); });
    // A double click does what the run button does, but only while that button is enabled, so it
    // cannot start a second run during one.
    connect(lstLevels, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (Command1->isEnabled()) Command1_Click();
    });
    connect(cmdWatch, &QPushButton::clicked, this, [this] { cmdWatch_Click(); });
}

void frmStartup::txtName_Change() {
    RefreshLevels();
}

void frmStartup::RefreshLevels() {
    const std::string name = txtName->text().toStdString();
    std::string problem;
    const records::PlayerRecords records = records::PlayerRecords::Load(name, &problem);
    // A refresh comes with every change to the name and after each run, so the same name is warned
    // about only once in a row.
    if (!problem.empty() && name != warnedName_) {
        Warn("records not read, starting with none: " + problem);
        warnedName_ = name;
    }
    // Read before clear(), which deletes the items that hold the selection.
    const int chosen = ChosenLevel();  // stays chosen after a run
    lstLevels->clear();
    for (const records::LevelRecord& r : records.Levels()) {
        auto* item = new QTreeWidgetItem(lstLevels);
        item->setText(0, QString::number(r.level));
        item->setText(1, QString::fromStdString(r.name));
        item->setText(2, r.finished ? QString::number(r.points) : "-");
        item->setText(3,
                      r.finished ? QString::fromStdString(records::ClockText(r.secondsLeft)) : "-");
        // The level and the finished flag are kept as data because the shown text may be "-". They
        // are set before setSelected below, whose signal runs lstLevels_Change, which reads them.
        item->setData(0, Qt::UserRole, r.level);
        item->setData(1, Qt::UserRole, r.finished);
        item->setTextAlignment(0, Qt::AlignRight);
        item->setTextAlignment(2, Qt::AlignRight);
        item->setTextAlignment(3, Qt::AlignRight);
        if (r.level == chosen) item->setSelected(true);
    }
    const bool any = lstLevels->topLevelItemCount() > 0;
    lstLevels->setVisible(any);
    cmdWatch->setVisible(any);
    setFixedSize(any ? kWithLevelsSize : kPartSize);
    // Called directly because the refill may select nothing and so send no signal. It also gives
    // "Watch" its state back after DisableForRun.
    lstLevels_Change();
}

int frmStartup::ChosenLevel() const {
    const QList<QTreeWidgetItem*> chosen = lstLevels->selectedItems();
    // isHidden() tells whether the list itself was hidden, so a launcher not yet on screen does
    // not count as having no choice.
    if (chosen.isEmpty() || lstLevels->isHidden()) return -1;
    return chosen.front()->data(0, Qt::UserRole).toInt();
}

void frmStartup::lstLevels_Change() {
    const QList<QTreeWidgetItem*> chosen = lstLevels->selectedItems();
    // Only a finished level can be watched. Clearing the password below does not undo the
    // selection, since txtPassword_Change leaves the list alone when the text is empty.
    cmdWatch->setEnabled(!chosen.isEmpty() && chosen.front()->data(1, Qt::UserRole).toBool());
    // The list's choice stands for the password, so a password typed before gives way.
    if (!chosen.isEmpty()) txtPassword->clear();
}

void frmStartup::cmdWatch_Click() {
    const int level = ChosenLevel();
    if (level < 0) return;
    const records::PlayerRecords records =
        records::PlayerRecords::Load(txtName->text().toStdString());
    const std::filesystem::path file = LevelFile(level);
    try {
        // Watch comes last: a replay that cannot be read or does not match the level file throws
        // first, and nothing is left set for a later run.
        const replay::Replay best = replay::ReadFile(records.ReplayFile(level));
        replay::CheckMadeFor(best, replay::LevelFileHash(file));
        ReplayRun::Watch(best);
    } catch (const replay::ReplayError& e) {
        Warn("the best run of level " + std::to_string(level) + " cannot be watched: " + e.what());
        ModLog::ShowLogWindow();
        return;
    }
    RunWatch(file);
}

// Expects ReplayRun::Watch to have been given the replay. It is cleared on both paths, so the next
// ordinary run is not a replay.
void frmStartup::RunWatch(const std::filesystem::path& file) {
    DisableForRun();
    try {
        ModMain::StartPlayTest(file);
    } catch (...) {
        ReplayRun::Watch(std::nullopt);
        ModMain::EndProgram(ModMain::CurrentRuntimeError());
    }
    ReplayRun::Watch(std::nullopt);
}

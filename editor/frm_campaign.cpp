/*
 * Shows a survey of the campaign as a table, one row per entry, so that row i is
 * survey_.entries[i]. LookAgain reads the level files and passwords, Campaign::Look judges them,
 * and Fill puts the result on screen. An edited password goes to Campaign::SetPassword, after
 * which the passwords are read back and the table is filled anew from the level files already in
 * levels_. The filling_ flag keeps the table's own filling from being taken for an edit.
 */
#include "editor/frm_campaign.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

#include "editor/level_check.h"
#include "editor/prompts.h"
#include "solver/solver.h"

namespace {

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

// Empty for an unreadable level, whose exits are unknown.
QString ExitsText(const Campaign::Entry& entry, const Campaign::Survey& survey) {
    if (!entry.level) return {};
    QStringList parts;
    for (int to : entry.exits)
        parts << (survey.IsEnd(to) ? QStringLiteral("%1 (the end)").arg(to) : QString::number(to));
    return parts.join(QStringLiteral(", "));
}

}  // namespace

frmCampaign::frmCampaign(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Campaign"));
    resize(860, 520);
    auto* layout = new QVBoxLayout(this);
    lblSummary = new QLabel(this);
    lblSummary->setWordWrap(true);
    layout->addWidget(lblSummary);
    grdLevels = new QTableWidget(0, kColumns, this);
    grdLevels->setHorizontalHeaderLabels({QStringLiteral("Level"), QStringLiteral("Name"),
                                          QStringLiteral("Password"), QStringLiteral("Clock"),
                                          QStringLiteral("Exits to"), QStringLiteral("Problems")});
    grdLevels->verticalHeader()->hide();
    grdLevels->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only items flagged editable respond, which Fill grants to the password column alone.
    grdLevels->setEditTriggers(QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::SelectedClicked);
    grdLevels->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grdLevels);
    auto* hint = new QLabel(QStringLiteral("Double-click a level to open it; select a password "
                                           "and click it again (or press F2) to edit it."),
                            this);
    layout->addWidget(hint);
    cmdLookAgain = new QPushButton(QStringLiteral("Look Again"), this);
    layout->addWidget(cmdLookAgain, 0, Qt::AlignRight);
    connect(cmdLookAgain, &QPushButton::clicked, this, &frmCampaign::LookAgain);
    connect(grdLevels, &QTableWidget::itemChanged, this, &frmCampaign::Cell_Changed);
    connect(grdLevels, &QTableWidget::cellDoubleClicked, this, &frmCampaign::Cell_DoubleClicked);
    // Last, as Fill needs both the table and the summary label.
    LookAgain();
}

// Row and level number part ways where numbers are missing: with levels 1, 2 and 5, level 5 is in
// row 2.
int frmCampaign::RowOf(int level) const {
    for (size_t i = 0; i < survey_.entries.size(); ++i)
        if (survey_.entries[i].number == level) return static_cast<int>(i);
    return -1;
}

void frmCampaign::LookAgain() {
    levels_ = Campaign::ReadLevels();
    // Look takes its map by value, so levels_ stays whole for the survey after a password edit.
    Fill(Campaign::Look(levels_, Campaign::ReadPasswords()));
}

void frmCampaign::Fill(Campaign::Survey survey) {
    survey_ = std::move(survey);
    // Setting an item raises itemChanged; without the flag, Cell_Changed would write each password
    // back and call Fill again from within.
    filling_ = true;
    grdLevels->setRowCount(static_cast<int>(survey_.entries.size()));
    int flagged = 0;
    for (size_t i = 0; i < survey_.entries.size(); ++i) {
        const Campaign::Entry& e = survey_.entries[i];
        const int row = static_cast<int>(i);
        auto cell = [&](Column column, const QString& text, bool editable = false) {
            auto* item = new QTableWidgetItem(text);
            Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
            if (editable) flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            item->setToolTip(Text(e.file.string()));
            if (!e.flags.empty()) item->setForeground(QColor(170, 0, 0));
            // The table owns the item and deletes the one it replaces, so no item pointer may be
            // kept across a Fill.
            grdLevels->setItem(row, column, item);
        };
        cell(kLevel, QString::number(e.number));
        cell(kName, e.level ? Text(e.level->levelName) : QStringLiteral("(unreadable)"));
        cell(kPassword, e.password ? Text(*e.password) : QString(), true);
        cell(kClock,
             e.level ? Text(LevelCheck::ClockText(solver::TimeLimitMs(*e.level))) : QString());
        cell(kExits, ExitsText(e, survey_));
        QStringList flags;
        for (const std::string& f : e.flags)
            flags << Text(f);
        cell(kFlags, flags.join(QStringLiteral("; ")));
        // Counts levels, not problems: a level with two flags adds one.
        if (!e.flags.empty()) ++flagged;
    }
    grdLevels->resizeColumnsToContents();
    filling_ = false;
    QStringList ends;
    // A set, so in rising order without repeats: 21 and 30 read "21 or 30".
    for (int n : survey_.ends)
        ends << QString::number(n);
    lblSummary->setText(QStringLiteral("%1 levels; exits to level %2 end the campaign. %3")
                            .arg(survey_.entries.size())
                            .arg(ends.join(QStringLiteral(" or ")))
                            .arg(flagged == 0
                                     ? QStringLiteral("Nothing is flagged.")
                                     : QStringLiteral("%1 flagged, in red.").arg(flagged)));
}

void frmCampaign::Cell_Changed(QTableWidgetItem* item) {
    if (filling_ || item->column() != kPassword) return;
    const int row = item->row();
    if (row < 0 || row >= static_cast<int>(survey_.entries.size())) return;
    const int level = survey_.entries[static_cast<size_t>(row)].number;
    // An empty text means written. After a refusal the refill below puts the stored password back
    // in the cell.
    const std::string failure = Campaign::SetPassword(level, item->text().toStdString());
    if (!failure.empty())
        ModEditor::Ask().Message(ModEditor::MessageIcon::Warning, Text(failure),
                                 QStringLiteral("Campaign"));
    // data.dat read back, so the table shows what it now holds and the flags follow; the
    // level files are as they were.
    Fill(Campaign::Look(levels_, Campaign::ReadPasswords()));
}

void frmCampaign::Cell_DoubleClicked(int row, int column) {
    if (column == kPassword) return;  // a double click there edits the password
    if (row < 0 || row >= static_cast<int>(survey_.entries.size())) return;
    // The window opens nothing itself; an unreadable level is passed on too, since only its path
    // is needed.
    emit OpenLevel(Text(survey_.entries[static_cast<size_t>(row)].file.string()));
}

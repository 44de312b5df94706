#pragma once
// frmCampaign: the "Campaign" window. Every level file of the levels folders in a table: its
// number, name, password, clock and where its exits lead, with what is wrong flagged in red.
// A double click opens the level in the editor; a password can be edited in place, which
// writes data.dat.
#include <QWidget>
#include <map>

#include "editor/campaign.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

class frmCampaign : public QWidget {
    Q_OBJECT

  public:
    explicit frmCampaign(QWidget* parent = nullptr);

    enum Column { kLevel, kName, kPassword, kClock, kExits, kFlags, kColumns };

    // Reads the level files and data.dat again and fills the table.
    void LookAgain();
    const Campaign::Survey& Shown() const { return survey_; }
    // The row of a level number, or -1.
    int RowOf(int level) const;

    QTableWidget* grdLevels;
    QLabel* lblSummary;
    QPushButton* cmdLookAgain;

  signals:
    // The designer asked to open this level file.
    void OpenLevel(const QString& path);

  private:
    void Cell_Changed(QTableWidgetItem* item);
    void Cell_DoubleClicked(int row, int column);
    void Fill(Campaign::Survey survey);

    std::map<int, Campaign::Entry> levels_;  // the level files as last read
    Campaign::Survey survey_;
    bool filling_ = false;
};

#pragma once
// The launcher: the player's name, a level password, the sound and music switches, and the
// buttons that run a game, show the log and quit.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>
#include <array>
#include <filesystem>

class frmStartup : public QWidget {
    Q_OBJECT

  public:
    explicit frmStartup(QWidget* parent = nullptr);
    ~frmStartup() override;

    // The one launcher of the program while it is loaded, or nullptr.
    static frmStartup* Instance();

    // Gives the launcher back after a game run: the three buttons, then the options frame.
    void EnableAfterRun();
    // A play-test run of one level file, as "Run Zephyrvale" starts a run; the launcher may
    // stay hidden, since its boxes only hold the options.
    void RunPlayTest(const std::filesystem::path& file);
    // A play-test run of `file` that watches the replay given to ReplayRun::Watch.
    void RunWatch(const std::filesystem::path& file);

    // The level chosen in the list of levels reached, where the run starts instead of the
    // password's level; -1 when none is chosen.
    int ChosenLevel() const;
    // Reads the records of the name typed again and lists the levels reached.
    void RefreshLevels();

    QLabel* Picture1;
    QGroupBox* Frame1;
    std::array<QLabel*, 2> lblmisc;
    QLineEdit* txtName;
    QLineEdit* txtPassword;
    QCheckBox* Check1;
    QCheckBox* Check2;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    // Below the Part's controls, shown when the name typed has reached a level: the levels
    // reached (number, name, best points, best time left) and the button that watches the
    // best run of the one chosen.
    QTreeWidget* lstLevels;
    QPushButton* cmdWatch;

  protected:
    // The launcher has no control box: the frame never closes it, "Quit Zephyrvale" does.
    void closeEvent(QCloseEvent* event) override;

  private:
    void txtPassword_Change();
    // The list of levels reached and its button (frmStartup_levels.cpp).
    void CreateLevelList();
    void txtName_Change();
    void lstLevels_Change();
    void cmdWatch_Click();
    void Command1_Click();
    void DisableForRun();
    void Command2_Click();
    void Command3_Click();
    // Keeps the name and the two switches for the next program run.
    void RememberChoices() const;

    bool quitting_ = false;
    std::string warnedName_;  // the name whose records were last found unreadable
};

// A check box's value: 1 checked, 0 unchecked, 2 greyed.
int CheckValue(const QCheckBox& box);

#pragma once
// frmLightOptions: the four lighting switches, the decay period and the ambient colour.
// Reads the model when it opens and writes it back only through Okay.
#include "editor/option_controls.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;

class frmLightOptions : public FixedToolDialog {
    Q_OBJECT

  public:
    explicit frmLightOptions(QWidget* parent);

    QCheckBox* Check1;
    QCheckBox* Check2;
    QCheckBox* Check3;
    QCheckBox* Check4;
    QComboBox* cmbDecreaseEvery;
    QScrollBar* ScrlRed;
    QScrollBar* ScrlGreen;
    QScrollBar* ScrlBlue;
    QLabel* lblRedVal;
    QLabel* lblGreenVal;
    QLabel* lblBlueVal;
    QPushButton* cmdOkay;
    QPushButton* cmdCancel;

    static constexpr int kColourLimit = 90;

  private:
    void BuildControls();
    void Form_Load();
    void cmdOkay_Click();
};

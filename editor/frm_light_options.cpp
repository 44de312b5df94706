/*
 * Edits the level's lighting settings on a copy held by the controls. The constructor builds the
 * controls and then loads the model into them; nothing flows back until Okay, which converts the
 * typed period first and stores all fields only if that succeeds. Cancel simply rejects the
 * dialog, so the model needs no restoring.
 */
#include "editor/frm_light_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "editor/mod_editor.h"
#include "editor/prompts.h"
#include "runtime/convert.h"
#include "runtime/error.h"

namespace {

// The controls stand at fixed coordinates without a layout, so the label has to be sized to its
// text here. It is returned for ColourRow, which keeps the one that shows the value.
QLabel* Label(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QCheckBox* CheckBox(QWidget* parent, const QString& text, int x, int y, int w) {
    auto* box = new QCheckBox(text, parent);
    box->setGeometry(x, y, w, 17);
    return box;
}

// One colour row of the frame: caption, bar from -90 to 90 and the label with its value.
QScrollBar* ColourRow(QWidget* frame, const QString& caption, int y, QLabel*& value) {
    Label(frame, caption, 8, y);
    auto* bar = new QScrollBar(Qt::Horizontal, frame);
    bar->setGeometry(44, y, 197, 13);
    bar->setRange(-frmLightOptions::kColourLimit, frmLightOptions::kColourLimit);
    bar->setSingleStep(1);
    // A click beside the slider moves by 1, the same as the arrows.
    bar->setPageStep(1);
    // The bar also starts at 0 and signals only changes, so loading an offset of 0 updates nothing
    // and this text must already be right.
    value = Label(frame, QStringLiteral("0"), 244, y);
    // The label was sized for "0"; without the extra width a value such as -90 would be cut off.
    value->setMinimumWidth(24);
    // The lambda copies the label pointer, so it does not depend on the reference parameter after
    // this function returns. The label as context ends the connection when it is destroyed.
    QObject::connect(bar, &QScrollBar::valueChanged, value,
                     [value](int v) { value->setText(QString::number(v)); });
    return bar;
}

int16_t Flag(const QCheckBox* box) {
    return rt::Flag(box->isChecked());
}

}  // namespace

// The order matters: Form_Load writes into the controls that BuildControls creates.
frmLightOptions::frmLightOptions(QWidget* parent)
    : FixedToolDialog(parent, QStringLiteral("Lighting Options"), 320, 240) {
    BuildControls();
    Form_Load();
}

void frmLightOptions::BuildControls() {
    Check1 = CheckBox(this, QStringLiteral("Lighting is to be used in this level"), 8, 8, 181);
    Check2 = CheckBox(this, QStringLiteral("Use Spot Lighting"), 24, 28, 133);
    Check3 = CheckBox(this, QStringLiteral("Use Ambient Lighting"), 24, 48, 133);
    Check4 = CheckBox(this, QStringLiteral("Decrease Ambient Lighting"), 36, 68, 201);
    // Qt's check boxes measure their text; the given widths are too narrow for it.
    for (QCheckBox* box : {Check1, Check2, Check3, Check4})
        box->resize(std::max(box->width(), box->sizeHint().width()), box->height());

    Label(this, QStringLiteral("Decrease Every"), 52, 92);
    cmbDecreaseEvery = new QComboBox(this);
    cmbDecreaseEvery->setEditable(true);
    // A typed period is used as text only; Return does not add it to the list.
    cmbDecreaseEvery->setInsertPolicy(QComboBox::NoInsert);
    cmbDecreaseEvery->setGeometry(132, 88, 57, 21);
    QStringList periods = {"100", "250", "500", "750"};
    // Gives 1000, 1500 and so on up to 10000: 19 entries after the four short ones.
    for (int ms = 1000; ms <= 10000; ms += 500)
        periods << QString::number(ms);
    cmbDecreaseEvery->addItems(periods);
    Label(this, QStringLiteral("milliseconds"), 196, 92);

    auto* frame = new QGroupBox(QStringLiteral("Default Ambient Lighting Colours"), this);
    frame->setGeometry(36, 108, 265, 81);
    ScrlRed = ColourRow(frame, QStringLiteral("Red:"), 16, lblRedVal);
    ScrlGreen = ColourRow(frame, QStringLiteral("Green:"), 32, lblGreenVal);
    ScrlBlue = ColourRow(frame, QStringLiteral("Blue:"), 48, lblBlueVal);
    Label(frame, QStringLiteral("<<< Less"), 92, 64);
    Label(frame, QStringLiteral("More >>>"), 148, 64);
    // The middle (0) of the three bars.
    auto* middle = new QFrame(frame);
    // The bars start at 44 and are 197 wide, so their centre is 44 + 98.5 = 142.5, which this
    // strip covers. It runs from 12 to 76 and so passes all three rows.
    middle->setGeometry(142, 12, 3, 64);
    middle->setAutoFillBackground(true);
    QPalette palette = middle->palette();
    palette.setColor(QPalette::Window, Qt::black);
    middle->setPalette(palette);
    // Behind the bars, so that it shows only between them and does not take their clicks.
    middle->lower();

    cmdOkay = new QPushButton(QStringLiteral("Okay"), this);
    cmdOkay->setGeometry(176, 212, 65, 25);
    cmdOkay->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(248, 212, 69, 25);
    // Otherwise Cancel would become the default button when focused and take the Return key from
    // Okay.
    cmdCancel->setAutoDefault(false);
    connect(cmdOkay, &QPushButton::clicked, this, &frmLightOptions::cmdOkay_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmLightOptions::Form_Load() {
    // Comes before the text is set, because selecting no entry also empties the edit field. The
    // period is then shown as text, so 300 appears although the list does not offer it.
    cmbDecreaseEvery->setCurrentIndex(-1);
    cmbDecreaseEvery->setEditText(QString::number(ModEditor::AmbientDecayMs));
    // Only rt::kTrue counts as ticked; with any other stored number the box starts unticked.
    Check1->setChecked(ModEditor::UseLighting == rt::kTrue);
    Check2->setChecked(ModEditor::UseSpotLighting == rt::kTrue);
    Check3->setChecked(ModEditor::UseAmbientLighting == rt::kTrue);
    Check4->setChecked(ModEditor::DecreaseAmbient == rt::kTrue);
    // The bars clamp an offset beyond -90..90; the labels show where the bars stand.
    ScrlRed->setValue(ModEditor::AmbientRed);
    ScrlGreen->setValue(ModEditor::AmbientGreen);
    ScrlBlue->setValue(ModEditor::AmbientBlue);
}

void frmLightOptions::cmdOkay_Click() {
    int16_t period = 0;
    try {
        // Reads the text and not the index, since a typed period has no entry. This is the one
        // conversion that can fail, so it precedes every store: a refused period leaves the model
        // untouched and the dialog open.
        period = rt::ToInt16(cmbDecreaseEvery->currentText().toStdString());
    } catch (const rt::RuntimeError&) {
        ModEditor::Ask().Message(ModEditor::MessageIcon::Warning,
                                 QStringLiteral("Decrease Every must be a whole number of "
                                                "milliseconds from -32768 to 32767."),
                                 QStringLiteral("Lighting Options"));
        cmbDecreaseEvery->setFocus();
        cmbDecreaseEvery->lineEdit()->selectAll();
        return;
    }
    ModEditor::AmbientDecayMs = period;
    ModEditor::UseLighting = Flag(Check1);
    ModEditor::UseSpotLighting = Flag(Check2);
    ModEditor::UseAmbientLighting = Flag(Check3);
    ModEditor::DecreaseAmbient = Flag(Check4);
    // Stores where the bar stands, so a level offset of 120, clamped to 90 on loading, is written
    // back as 90.
    ModEditor::AmbientRed = static_cast<int16_t>(ScrlRed->value());
    ModEditor::AmbientGreen = static_cast<int16_t>(ScrlGreen->value());
    ModEditor::AmbientBlue = static_cast<int16_t>(ScrlBlue->value());
    accept();
}

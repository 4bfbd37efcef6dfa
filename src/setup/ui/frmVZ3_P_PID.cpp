/*
 * Shows the PID group as three sets of rows side by side, plus the anti-reset wind-up field with
 * its AUTO box. Each edit field keeps its last accepted text in a dynamic property; when an edit
 * ends, edited() checks the new text with PidGroup::accepts or acceptsArw and puts the kept text
 * back if the check fails. m_loading stops autoToggled from rewriting ARW while the constructor
 * sets the box from the starting texts. write() and refusal() hand the current texts to PidGroup.
 */
#include "setup/ui/frmVZ3_P_PID.h"

#include "shared/NumberText.h"
#include "shared/ui/DialogButtons.h"
#include "shared/ui/DialogLook.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// One name per row; the constructor appends the zero-based set index, so row P of set 1 is named
// txtP0.
const char* const kControlNames[PidGroup::kRowsPerSet] = {"txtP",  "txtI",  "txtD",  "txtMR", "txtPc",
                                                          "txtIc", "txtDc", "txtDB", "txtRP"};

/// Keeps the text a field had before the user's edit, so a refused edit can be undone.
const char* const kPrevious = "previousText";

} // namespace

frmVZ3_P_PID::frmVZ3_P_PID(const PidGroup::Texts& texts, const PidGroup::Setup& setup, QWidget* parent)
    : QDialog(parent)
    , m_setup(setup)
    , m_starting(texts)
{
    setObjectName(QStringLiteral("frmVZ3_P_PID"));
    setWindowTitle(QStringLiteral("PID Group Setting"));
    setModal(true);
    DialogLook::applyWindow(this);

    auto* sets = new QGroupBox(this);
    auto* grid = new QGridLayout(sets);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(5);
    for (int s = 1; s <= PidGroup::kSets; ++s)
        grid->addWidget(DialogLook::band(QString::number(s), sets), 0, s);
    for (int j = 0; j < PidGroup::kRowsPerSet; ++j) {
        grid->addWidget(DialogLook::shortLabel(PidGroup::rows()[j].label, sets), j + 1, 0);
        for (int s = 1; s <= PidGroup::kSets; ++s) {
            // Rows past rowsOf(s) get no field, and their m_fields entries stay null.
            if (j >= PidGroup::rowsOf(s))
                continue;
            QLineEdit* e = DialogLook::numberEdit(sets);
            e->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(kControlNames[j])).arg(s - 1));
            e->setMinimumWidth(90);
            e->setText(texts.sets[s - 1][j]);
            // The starting text is the first "previous" text, so an edit refused right away goes
            // back to the meter's value.
            e->setProperty(kPrevious, e->text());
            // The lambda captures s from 1 and j from 0, the numbering edited() and field()
            // expect.
            connect(e, &QLineEdit::editingFinished, this, [this, e, s, j] { edited(e, s, j); });
            m_fields[s - 1][j] = e;
            grid->addWidget(e, j + 1, s);
        }
    }

    auto* arwBox = new QGroupBox(this);
    auto* arwRow = new QHBoxLayout(arwBox);
    arwRow->addWidget(DialogLook::shortLabel(QStringLiteral("ARW"), arwBox));
    arwRow->addWidget(new QLabel(QStringLiteral("ANTI RESET WIND-UP"), arwBox));
    txtARW = DialogLook::numberEdit(arwBox);
    txtARW->setObjectName(QStringLiteral("txtARW"));
    txtARW->setMinimumWidth(90);
    arwRow->addWidget(txtARW);
    chbAUTO = new QCheckBox(QStringLiteral("AUTO"), arwBox);
    chbAUTO->setObjectName(QStringLiteral("chbAUTO"));
    arwRow->addWidget(chbAUTO);
    auto* range = new QLabel(PidGroup::kArwRange, arwBox);
    range->setStyleSheet(QStringLiteral("color: #E00000; font-weight: bold;"));
    arwRow->addWidget(range);
    arwRow->addStretch();
    // Row -1 marks the ARW field for edited(), as it does for field().
    connect(txtARW, &QLineEdit::editingFinished, this, [this] { edited(txtARW, 0, -1); });
    connect(chbAUTO, &QCheckBox::toggled, this, &frmVZ3_P_PID::autoToggled);

    // Load: the window's texts, then what applies to this meter.
    txtARW->setText(texts.arw);
    txtARW->setProperty(kPrevious, texts.arw);
    // An ARW above zero is a manual value: AUTO starts unticked and the field enabled. Anything
    // else ticks AUTO and disables the field.
    const bool arwSet = NumberText::leadingNumber(texts.arw) > 0;
    // setChecked emits toggled while m_loading is still true, so autoToggled leaves the loaded ARW
    // text alone.
    chbAUTO->setChecked(!arwSet);
    txtARW->setEnabled(arwSet);
    for (int s = 1; s <= PidGroup::kSets; ++s) {
        const double i = NumberText::leadingNumber(texts.sets[s - 1][PidGroup::I]);
        m_fields[s - 1][PidGroup::MR]->setEnabled(PidGroup::mrEnabled(setup.out, i));
        for (int j : {PidGroup::Pc, PidGroup::Ic, PidGroup::Dc, PidGroup::DB})
            m_fields[s - 1][j]->setEnabled(PidGroup::coolingEnabled(setup.out));
        // Only sets 1 and 2 have RP gated by the zone setting.
        if (s < 3)
            m_fields[s - 1][PidGroup::RP]->setEnabled(PidGroup::rpEnabled(setup.zone));
    }
    // From here on, each toggle of AUTO rewrites the ARW text.
    m_loading = false;

    auto* buttons = okCancelButtons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sets);
    layout->addWidget(arwBox);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

frmVZ3_P_PID::~frmVZ3_P_PID()
{
    // A field that loses its focus while the dialog is torn down has not been edited.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->disconnect(this);
}

QLineEdit* frmVZ3_P_PID::field(int set, int row) const
{
    // Any negative row gives ARW, whatever the set.
    if (row < 0)
        return txtARW;
    // A set outside 1..3, or a row that set lacks, gives nullptr.
    if (set < 1 || set > PidGroup::kSets || row >= PidGroup::rowsOf(set))
        return nullptr;
    return m_fields[set - 1][row];
}

PidGroup::Texts frmVZ3_P_PID::texts() const
{
    PidGroup::Texts t;
    t.arw = txtARW->text();
    // Rows a set lacks keep their default texts in the result.
    for (int s = 1; s <= PidGroup::kSets; ++s)
        for (int j = 0; j < PidGroup::rowsOf(s); ++j)
            t.sets[s - 1][j] = m_fields[s - 1][j]->text();
    return t;
}

PlacedWrite frmVZ3_P_PID::write() const
{
    // The write needs only m_setup.m; the rest of the setup is used by the checks.
    return PidGroup::buildPidWrite(texts(), m_setup.m);
}

std::optional<QString> frmVZ3_P_PID::refusal() const
{
    // The starting texts go along with the current ones, so the check can see what changed.
    return PidGroup::pidWriteRefusal(texts(), m_starting, m_setup);
}

void frmVZ3_P_PID::accept()
{
    if (const std::optional<QString> why = refusal()) {
        m_message(this, *why);
        return;
    }
    QDialog::accept();
}

void frmVZ3_P_PID::edited(QLineEdit* edit, int set, int row)
{
    const QString previous = edit->property(kPrevious).toString();
    const QString now = edit->text();
    // An edit that ends with the text unchanged, such as a field that only lost focus, is not
    // checked again.
    if (now == previous)
        return;
    // accepts() gets every current text, so one row's check can depend on other fields.
    const bool ok = row < 0 ? PidGroup::acceptsArw(now)
                            : PidGroup::accepts(m_setup, texts(), set, PidGroup::Row(row), now);
    if (!ok) {
        // setText does not emit editingFinished, so undoing a refused edit does not call edited()
        // again.
        edit->setText(previous);
        return;
    }
    edit->setProperty(kPrevious, now);
    if (row == PidGroup::I)
        m_fields[set - 1][PidGroup::MR]->setEnabled(
            PidGroup::mrEnabledAfterIEdit(m_setup.out, NumberText::leadingNumber(now)));
}

void frmVZ3_P_PID::autoToggled(bool checked)
{
    if (m_loading)
        return;
    // Texts the dialog writes itself are not checked; they become the new "previous" text.
    txtARW->setText(checked ? QStringLiteral("0.0") : QStringLiteral("50.0"));
    txtARW->setProperty(kPrevious, txtARW->text());
    txtARW->setEnabled(!checked);
}

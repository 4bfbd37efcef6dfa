/*
 * Builds a modal dialog from a GroupForm: one grid row per field, holding the short label, the
 * long label and a control (an editable combo, a number edit or an alarm-type button) named after
 * the field so field() can find it again. texts() reads the controls back in form order. write()
 * and refusal() turn those texts into the placed write, or into the reason it cannot be sent,
 * using decimals worked out from the ParameterMap. accept() stays open while there is a reason.
 * The subclass frmVZ3_P_IN adds the input-type reference sheet and fills in the range fields when
 * a type or unit is picked.
 */
#include "setup/ui/GroupDialog.h"

#include "monitor/ui/frmVZ3_AlarmCode.h"
#include "setup/InputTypes.h"
#include "shared/ui/DialogLook.h"
#include "shared/NumberText.h"
#include "grid/Grid.h"
#include "shared/ui/DialogButtons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kAlarmTypeStyle = QStringLiteral(
    "QPushButton { background: #C0FFC0; border: 1px solid #40A040; border-radius: 3px; padding: 3px 8px;"
    " text-align: right; font-weight: bold; color: #003000; }"
    "QPushButton:hover { background: #A8F0A8; }");

} // namespace

// m_starting keeps the texts the dialog opened with; refusal() hands them to groupWriteRefusal
// beside the current ones. The default picker opens frmVZ3_AlarmCode, and setAlarmCodePicker can
// replace it.
GroupDialog::GroupDialog(const GroupForm& form, const QStringList& texts, const ParameterMap& map, QWidget* parent)
    : QDialog(parent)
    , m_form(form)
    , m_map(map)
    , m_starting(texts)
    , m_body(new QGridLayout)
    , m_pick([](QWidget* p) { return frmVZ3_AlarmCode::pick(p); })
{
    setObjectName(form.objectName);
    setWindowTitle(form.caption);
    setModal(true);
    DialogLook::applyWindow(this);

    auto* fields = new QGroupBox(this);
    auto* grid = new QGridLayout(fields);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    for (int i = 0; i < form.fields.size(); ++i) {
        const GroupField& f = form.fields[i];
        grid->addWidget(DialogLook::shortLabel(f.shortLabel, fields), i, 0);
        auto* longLabel = new QLabel(f.longLabel, fields);
        // Only the long descriptions (of PO and POC) wrap, over two lines.
        longLabel->setWordWrap(f.longLabel.size() > 32);
        // An empty long label takes no width and is hidden below, so a field without one leaves
        // that column free.
        longLabel->setMinimumWidth(f.longLabel.isEmpty() ? 0 : 200);
        longLabel->setMaximumWidth(260);
        longLabel->setVisible(!f.longLabel.isEmpty());
        grid->addWidget(longLabel, i, 1);
        QWidget* control = nullptr;
        // value() gives an empty string when fewer texts than fields were passed, so extra fields
        // start blank.
        const QString text = texts.value(i);
        switch (f.kind) {
        case FieldKind::Combo: {
            auto* c = new QComboBox(fields);
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
            c->addItems(f.choices);
            // indexOf gives -1 for a text that is not a choice, which leaves no item selected;
            // setEditText comes after it so the meter's text is still shown.
            c->setCurrentIndex(int(f.choices.indexOf(text)));
            c->setEditText(text);
            control = c;
            break;
        }
        case FieldKind::Number: {
            auto* e = DialogLook::numberEdit(fields);
            e->setText(text);
            control = e;
            break;
        }
        case FieldKind::AlarmType: {
            auto* b = new QPushButton(text, fields);
            b->setStyleSheet(kAlarmTypeStyle);
            b->setCursor(Qt::PointingHandCursor);
            b->setToolTip(QStringLiteral("Click => Alarm Code"));
            b->setAutoDefault(false);
            // The picked code replaces the button's text, and texts() reads that text back, so it
            // is what write() sends.
            connect(b, &QPushButton::clicked, this, [this, b] { pickAlarmCode(b); });
            control = b;
            break;
        }
        }
        // field(), text() and setText() find controls only by this name; two fields with one name
        // would leave the second unreachable.
        control->setObjectName(f.control);
        control->setMinimumWidth(120);
        grid->addWidget(control, i, 2);
        m_fields << control;
    }
    m_body->addWidget(fields, 0, 0, Qt::AlignTop);

    auto* buttons = okCancelButtons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_body);
    layout->addWidget(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* GroupDialog::field(const QString& control) const
{
    // The first control with the name wins; nullptr when none has it, and combo() and lineEdit()
    // then give nullptr too.
    for (QWidget* w : m_fields)
        if (w->objectName() == control)
            return w;
    return nullptr;
}

QComboBox* GroupDialog::combo(const QString& control) const
{
    return qobject_cast<QComboBox*>(field(control));
}

QLineEdit* GroupDialog::lineEdit(const QString& control) const
{
    return qobject_cast<QLineEdit*>(field(control));
}

QString GroupDialog::text(const QString& control) const
{
    // An unknown name or a control of another kind gives an empty string.
    QWidget* w = field(control);
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* b = qobject_cast<QPushButton*>(w))
        return b->text();
    return {};
}

void GroupDialog::setText(const QString& control, const QString& text)
{
    QWidget* w = field(control);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        // As in the constructor: a text outside the list selects no item but is still shown in the
        // edit.
        c->setCurrentIndex(c->findText(text));
        c->setEditText(text);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
        b->setText(text);
    }
}

QStringList GroupDialog::texts() const
{
    QStringList out;
    // The texts follow the form's field order, the same order as the texts the constructor takes,
    // so they line up by index.
    for (const GroupField& f : m_form.fields)
        out << text(f.control);
    return out;
}

PlacedWrite GroupDialog::write() const
{
    const QStringList t = texts();
    // Decimals come from the texts as they stand now, not from those the dialog opened with.
    return buildGroupWrite(m_form, t, formDecimals(m_form, t, m_map));
}

std::optional<QString> GroupDialog::refusal() const
{
    const QStringList t = texts();
    return groupWriteRefusal(m_form, t, m_starting, formDecimals(m_form, t, m_map));
}

void GroupDialog::accept()
{
    // A refusal goes through m_message, a message box unless setMessageHook replaced it, and the
    // dialog stays open.
    if (const std::optional<QString> why = refusal()) {
        m_message(this, *why);
        return;
    }
    QDialog::accept();
}

void GroupDialog::pickAlarmCode(QPushButton* label)
{
    // A picker closed without a choice leaves the button's text as it was.
    if (const std::optional<int> code = m_pick(this))
        label->setText(QString::number(*code));
}

// ---- input group ------------------------------------------------------------------------------

frmVZ3_P_IN::frmVZ3_P_IN(const QStringList& texts, const ParameterMap& map, QWidget* parent)
    : GroupDialog(GroupForms::input(), texts, map, parent)
{
    // The reference sheet of the input types beside the fields.
    auto* frame = new QGroupBox(QStringLiteral("INP Sheet"), this);
    // Grid cells are addressed column first, counting from 1; row 0 takes the headers, and column
    // 0 is given no width below.
    auto* sheet = new Grid(frame);
    sheet->setObjectName(QStringLiteral("sprdINP"));
    const QList<InputTypes::SheetRow>& rows = InputTypes::sheet();
    sheet->setColumnCount(3);
    sheet->setRowCount(int(rows.size()));
    sheet->setEditable(false);
    const QStringList headers{"No", "Type", "Range"};
    for (int c = 1; c <= 3; ++c)
        sheet->setHeaderText(c, 0, headers[c - 1]);
    for (int r = 1; r <= rows.size(); ++r) {
        sheet->setText(1, r, rows[r - 1].no);
        sheet->setText(2, r, rows[r - 1].type);
        sheet->setText(3, r, rows[r - 1].range);
        // Odd rows are white and even rows light blue.
        sheet->setRowBackground(r, r % 2 ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xE8, 0xF0, 0xFF));
        sheet->setRowForeground(r, Qt::black);
    }
    sheet->setColumnWidth(0, 0);
    sheet->setColumnWidthChars(1, 4);
    sheet->setColumnWidthChars(2, 11);
    sheet->setColumnWidthChars(3, 15);
    QTableView* view = sheet->view();
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the horizontal scroll bar off, the minimum width is the three visible columns plus the
    // grid's frame.
    sheet->setMinimumWidth(sheet->columnWidth(1) + sheet->columnWidth(2) + sheet->columnWidth(3)
                           + sheet->chromeWidth());
    // One line per sheet row plus the header row, each a font height plus 6, plus 8 for the frame:
    // 20 rows with a 14 px font give 21 * 20 + 8 = 428.
    sheet->setMinimumHeight(int(rows.size() + 1) * (view->fontMetrics().height() + 6) + 8);
    auto* box = new QVBoxLayout(frame);
    box->addWidget(sheet);
    body()->addWidget(frame, 0, 1, Qt::AlignTop);

    QComboBox* inp = combo(QStringLiteral("cmbINP"));
    QComboBox* unit = combo(QStringLiteral("cmbUNIT"));
    // activated fires only on a user's pick, not on setText, so the range fields that
    // typeOrUnitPicked fills in do not call it again.
    connect(inp, &QComboBox::activated, this, &frmVZ3_P_IN::typeOrUnitPicked);
    connect(unit, &QComboBox::activated, this, &frmVZ3_P_IN::typeOrUnitPicked);
    // Applied once here, so the rule for the starting type holds before anything is picked.
    applyAnalogRule();
}

frmVZ3_P_IN::~frmVZ3_P_IN()
{
    // The combos may report as they are torn down; the dialog is gone by then.
    for (const char* c : {"cmbINP", "cmbUNIT"})
        field(QLatin1String(c))->disconnect(this);
}

void frmVZ3_P_IN::typeOrUnitPicked()
{
    // The input type is read as a whole number from the combo's text.
    const int inp = NumberText::wholeNumber(text(QStringLiteral("cmbINP")));
    // When rangeOf knows no range for this type and unit, the range fields keep their texts and
    // only the analog rule is applied.
    if (const auto r = InputTypes::rangeOf(inp, text(QStringLiteral("cmbUNIT")))) {
        setText(QStringLiteral("txtFRH"), r->frH);
        setText(QStringLiteral("txtFRL"), r->frL);
        setText(QStringLiteral("txtSLH"), r->slH);
        setText(QStringLiteral("txtSLL"), r->slL);
        setText(QStringLiteral("cmbDPP"), r->dpp);
    }
    applyAnalogRule();
}

void frmVZ3_P_IN::applyAnalogRule()
{
    // The three fields stay enabled exactly when the current type is analog, and are disabled
    // again after each pick of another type.
    const bool analog = InputTypes::isAnalog(NumberText::wholeNumber(text(QStringLiteral("cmbINP"))));
    for (const char* control : {"cmbDPP", "txtSLH", "txtSLL"})
        field(QLatin1String(control))->setEnabled(analog);
}

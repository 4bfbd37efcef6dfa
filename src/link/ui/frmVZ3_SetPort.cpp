/*
 * Edits the link settings in a modal dialog of editable combos built from one table that ties each
 * combo to a LinkSettings member, and tests a port by opening and closing it. The constructor
 * fills the combos from the settings in table order, and settings() reads them back through the
 * same table by index. Picking a port entry, or opening with a non-empty port, calls testPort,
 * which shows the open error in lblMsg or clears it. edit() runs the dialog and returns the
 * settings only on OK.
 */
#include "link/ui/frmVZ3_SetPort.h"

#include "shared/ui/DialogButtons.h"
#include "link/SerialPort.h"

#include <QComboBox>
#include <QFormLayout>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One row of the field table: combo name, label text, list entries, and the LinkSettings member
// the combo reads and writes.
struct ComboField {
    const char* objectName;
    const char* label;
    QStringList choices;
    QString LinkSettings::*field;
};

// The port must stay the first row, since the constructor takes m_combos.first() as cmbPort; the
// port choices matter only when the combos are built.
QList<ComboField> comboFields(const QStringList& portChoices)
{
    return {
        {"cmbPort", "Port", portChoices, &LinkSettings::Port},
        {"cmbBaud", "Baudrate", {"9600", "4800", "2400", "1200"}, &LinkSettings::Baudrate},
        {"cmbParity", "Parity Bit", {"N", "E", "O"}, &LinkSettings::ParityBit},
        {"cmbData", "Data Bit", {"7", "8"}, &LinkSettings::DataBit},
        {"cmbStop", "Stop Bit", {"1", "2"}, &LinkSettings::StopBit},
        {"cmbProtocol", "Protocol", {"STD", "SUM"}, &LinkSettings::Protocol},
        {"cmbRTS", "RTS Control", {"OFF", "ON"}, &LinkSettings::RtsControl},
    };
}

} // namespace

frmVZ3_SetPort::frmVZ3_SetPort(const LinkSettings& settings, const PortFactory& makePort, QWidget* parent,
                               const QStringList& systemPorts)
    : QDialog(parent)
    , MSComm1(makePort())
{
    setObjectName(QStringLiteral("frmVZ3_SetPort"));
    setWindowTitle(tr("Port Setup"));
    setModal(true);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(12);
    // Every combo is sized for a device path of this length, so long port paths fit.
    const QString longestChoice = QStringLiteral("/dev/ttyUSB00");
    for (const ComboField& f : comboFields(portChoices(systemPorts))) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QLatin1String(f.objectName));
        combo->addItems(f.choices);
        // Any text may be typed; it is kept as typed, never added to the list.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setMinimumContentsLength(int(longestChoice.size()));
        // An entry is made current, not just shown as text: otherwise leaving the combo would
        // "choose" the matching entry and run the port test unasked.
        const QString text = settings.*(f.field);
        const int entry = combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (entry >= 0)
            combo->setCurrentIndex(entry);
        else
            combo->setEditText(text);
        auto* label = new QLabel(QLatin1String(f.label), this);
        label->setBuddy(combo);
        form->addRow(label, combo);
        m_combos.append(combo);
    }
    cmbPort = m_combos.first();

    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setFrameShape(QFrame::StyledPanel);
    lblMsg->setFrameShadow(QFrame::Sunken);
    lblMsg->setWordWrap(true);
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblMsg->setMargin(4);
    // Room for two lines, so a port error does not resize the fixed dialog.
    lblMsg->setFixedHeight(2 * fontMetrics().lineSpacing() + 12);
    lblMsg->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = okCancelButtons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    layout->addWidget(lblMsg);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // activated fires only when the user picks an entry, not on the setCurrentIndex above, so a
    // port is tested when chosen from the list; typed text is not tested here.
    connect(cmbPort, &QComboBox::activated, this, [this](int index) { testPort(cmbPort->itemText(index)); });
    if (!settings.Port.isEmpty())
        testPort(settings.Port);
}

frmVZ3_SetPort::~frmVZ3_SetPort()
{
    // Focus leaving the combos while the children go would still reach testPort.
    for (QComboBox* combo : m_combos)
        combo->disconnect(this);
}

LinkSettings frmVZ3_SetPort::settings() const
{
    LinkSettings s;
    // Only the member pointers are needed here, so no port choices are passed; index i pairs each
    // row with the combo built from it.
    const QList<ComboField> fields = comboFields({});
    for (int i = 0; i < fields.size(); ++i)
        s.*(fields[i].field) = m_combos[i]->currentText();
    return s;
}

QString frmVZ3_SetPort::message() const
{
    return lblMsg->text();
}

void frmVZ3_SetPort::testPort(const QString& portText)
{
    // The port is opened with the settings the combos show now, not those passed to the
    // constructor, so edited baud or parity texts are tested too.
    const SerialPort::OpenResult result = MSComm1->open(devicePathForPort(portText), settings().portSettingsText());
    switch (result.error) {
    case SerialPort::OpenError::None:
        MSComm1->close();
        lblMsg->clear();
        break;
    case SerialPort::OpenError::NotFound:
    case SerialPort::OpenError::InUse:
    case SerialPort::OpenError::NoPermission:
        lblMsg->setText(result.message);
        break;
    // Any other error leaves the message as it was.
    case SerialPort::OpenError::Other:
        break;
    }
}

std::optional<LinkSettings> frmVZ3_SetPort::edit(const LinkSettings& settings, const PortFactory& makePort,
                                                 QWidget* parent)
{
    frmVZ3_SetPort dialog(settings, makePort, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.settings();
}

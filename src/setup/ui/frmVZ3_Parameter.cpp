#include "setup/ui/frmVZ3_Parameter.h"

#include "link/LinkContext.h"
#include "protocol/RequestCode.h"
#include "link/WriteHandOff.h"
#include "monitor/ui/frmVZ3_SetDT.h"
#include "setup/GroupForm.h"
#include "setup/PidGroup.h"
#include "setup/ui/GroupDialog.h"
#include "setup/ui/frmVZ3_P_PID.h"
#include "shared/Clock.h"
#include "grid/Grid.h"
#include "shared/ui/DialogLook.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>


frmVZ3_Parameter::frmVZ3_Parameter(LinkContext& link, Clock& clock, const QString& meterNo, const QString& model,
                                   QWidget* parent)
    : QDialog(parent)
    , m_link(link)
    , sprdMap(new Grid(this))
    , m_clock(clock)
{
    setObjectName(QStringLiteral("frmVZ3_Parameter"));
    setWindowTitle(QStringLiteral("Parameter Setup"));
    setModal(true);

    // The sheet: seven groups of a name and a value column under two header rows.
    sprdMap->setObjectName(QStringLiteral("sprdMap"));
    sprdMap->setColumnCount(ParameterSheet::kColumns);
    sprdMap->setRowCount(ParameterSheet::kRows);
    sprdMap->setHeaderRowCount(2);
    sprdMap->setEditable(false);
    QFont sheetFont = sprdMap->font();
    sheetFont.setPointSize(sheetFont.pointSize() - 1);
    sprdMap->view()->setFont(sheetFont);
    for (int g = 0; g < ParameterMap::kGroups; ++g) {
        const int name = 2 * g + 1;
        sprdMap->setHeaderText(name, 0, QString::fromLatin1(ParameterMap::groups()[g].heading));
        sprdMap->setHeaderText(name, 1, QString::number(ParameterMap::groups()[g].base));
        sprdMap->setColumnWidthChars(name, 8.5);
        sprdMap->setColumnWidthChars(name + 1, 9);
        sprdMap->addHeaderSpan(0, name, 2, 1);
        sprdMap->addHeaderSpan(1, name, 2, 1);
    }
    for (int row = 1; row <= ParameterSheet::kRows; ++row) {
        sprdMap->setText(0, row, QString::number(row));
        for (int column = 1; column <= ParameterSheet::kColumns; ++column) {
            const QColor back = ParameterSheet::background(column, row);
            if (back.isValid())
                sprdMap->setCellBackground(column, row, back);
            sprdMap->setCellForeground(column, row, ParameterSheet::ink(column, row));
            if (column % 2)
                sprdMap->setText(column, row, ParameterSheet::name(column, row));
        }
    }
    sprdMap->setColumnWidthChars(0, 3);
    QTableView* view = sprdMap->view();
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int width = sprdMap->chromeWidth();
    for (int c = 0; c <= ParameterSheet::kColumns; ++c)
        width += sprdMap->columnWidth(c);
    sprdMap->setMinimumWidth(width);
    sprdMap->setMinimumHeight(26 * view->verticalHeader()->defaultSectionSize());
    connect(sprdMap, &Grid::cellClicked, this, &frmVZ3_Parameter::clickCell);

    // Above: the selected meter (and its model, kept but not shown).
    auto* top = new QHBoxLayout;
    top->addWidget(DialogLook::band(QStringLiteral("Selected Meter"), this, "#203080", "#6080D0", "white"));
    lblMC_No = DialogLook::band(meterNo, this, "#FFFFFF", "#C0D0FF", "#000040");
    lblMC_No->setObjectName(QStringLiteral("lblMC_No"));
    lblMC_No->setToolTip(QStringLiteral("기기번호 선택"));
    lblMC_No->setMinimumWidth(60);
    top->addWidget(lblMC_No);
    auto* modelCaption = new QLabel(QStringLiteral("Model"), this);
    modelCaption->hide();
    lblModel = new QLabel(model, this);
    lblModel->setObjectName(QStringLiteral("lblModel"));
    lblModel->hide();
    top->addWidget(modelCaption);
    top->addWidget(lblModel);
    top->addStretch();

    // Below: the colour legend, the hint and Close.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(DialogLook::band(QStringLiteral("Read Only"), this, "#FFFF00", "#FFFFC0", "#000000"));
    bottom->addWidget(DialogLook::band(QStringLiteral("Read/Write"), this, "#00FF00", "#C0FFC0", "#000000"));
    bottom->addWidget(DialogLook::band(QStringLiteral("Not Used"), this, "#000040", "#404080", "#FFFF00"));
    bottom->addSpacing(16);
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setToolTip(QStringLiteral("메시지 표시 영역"));
    lblMsg->setMinimumWidth(260);
    bottom->addWidget(lblMsg, 1);
    QPushButton* btnClose = DialogLook::commandButton(QStringLiteral("&Close"), QStringLiteral("btnClose"), this);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sprdMap, 1);
    layout->addLayout(bottom);

    tmrRefresh = clock.createTimer(50, [this] {
        tmrRefresh->stop();
        RefreshParameterGrid();
    });
    tmrToggleColor = clock.createTimer(1000, [this] { toggleHintColour(); }, false);

    setHint(QString());
    RefreshParameterGrid();
    m_link.ParameterWindowOpen = true;
    m_link.poll.PendingCode = RequestCode::ParamBlock1;
    tmrToggleColor->start();
}

frmVZ3_Parameter::~frmVZ3_Parameter()
{
    closeWindow();
}

void frmVZ3_Parameter::done(int result)
{
    closeWindow();
    QDialog::done(result);
}

void frmVZ3_Parameter::closeWindow()
{
    if (!m_open)
        return;
    m_open = false;
    // A read still running completes, but nothing refreshes a closed window.
    m_link.ParameterWindowOpen = false;
    tmrRefresh->stop();
    tmrToggleColor->stop();
}

bool frmVZ3_Parameter::parametersRead() const
{
    return m_link.parameters.holdsAllOf(m_link.poll.TargetMeter);
}

void frmVZ3_Parameter::RefreshParameterGrid()
{
    m_texts = ParameterSheet::SheetTexts(m_link.parameters, m_link.poll.TargetMeter);
    const QString reading = kHintReading.arg(m_link.poll.TargetMeter);
    if (!parametersRead())
        setHint(reading);
    else if (hint() == reading)
        setHint(QString());
    for (int column = 2; column <= ParameterSheet::kColumns; column += 2)
        for (int row = 1; row <= ParameterSheet::kRows; ++row)
            sprdMap->setText(column, row, m_texts.text(column, row));
}

void frmVZ3_Parameter::startRefresh()
{
    if (m_open)
        tmrRefresh->start();
}

QString frmVZ3_Parameter::hint() const
{
    return lblMsg->text();
}

void frmVZ3_Parameter::setHint(const QString& text)
{
    lblMsg->setText(text);
    lblMsg->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: bold; padding: 4px 10px;"
                                         " border: 1px solid #808080; background: qlineargradient(x1:0, y1:0,"
                                         " x2:1, y2:0, stop:0 #FF0000, stop:1 #FFFFC0); }")
                              .arg(m_hintColour.name()));
}

void frmVZ3_Parameter::toggleHintColour()
{
    m_hintColour = m_hintColour == kHintBlue ? kHintGreen : kHintBlue;
    setHint(lblMsg->text());
}

void frmVZ3_Parameter::clickCell(int column, int row)
{
    const ParameterClick click = RouteParameterClick(column, row);
    // Until the selected meter's own values are in, a dialog would start from, and write back,
    // another meter's values or none.
    if (click.dialog != ParameterDialog::None && !parametersRead()) {
        setHint(kHintReading.arg(m_link.poll.TargetMeter));
        m_lastOpened = ParameterDialog::None;
        return;
    }
    setHint(click.hint);
    m_lastOpened = click.dialog;
    if (click.dialog != ParameterDialog::None)
        openDialog(click.dialog);
}

void frmVZ3_Parameter::placeChecked(const PlacedWrite& write, const std::optional<QString>& refusal)
{
    // The dialogs refuse on OK already; this keeps any other way of confirming them from sending.
    if (refusal) {
        m_message(this, *refusal);
        return;
    }
    PlaceWrite(m_link.poll, m_link.write, write);
}

void frmVZ3_Parameter::openDialog(ParameterDialog dialog)
{
    const ParameterMap& map = m_link.parameters;
    const auto place = [this](const PlacedWrite& w) { PlaceWrite(m_link.poll, m_link.write, w); };
    const auto runGroup = [&](GroupDialog& d) {
        d.setMessageHook(m_message);
        if (m_run(d) == QDialog::Accepted)
            placeChecked(d.write(), d.refusal());
    };
    const auto runForm = [&](const GroupForm& form) {
        GroupDialog d(form, StartingTexts(form, m_texts), map, this);
        runGroup(d);
    };
    switch (dialog) {
    case ParameterDialog::None:
        break;
    case ParameterDialog::Control:
        runForm(GroupForms::control());
        break;
    case ParameterDialog::SetValue:
        runForm(GroupForms::setValue());
        break;
    case ParameterDialog::AutoTuning:
        runForm(GroupForms::autoTuning());
        break;
    case ParameterDialog::Alarm:
        runForm(GroupForms::alarm());
        break;
    case ParameterDialog::Output:
        runForm(GroupForms::output());
        break;
    case ParameterDialog::Input: {
        frmVZ3_P_IN d(StartingTexts(GroupForms::input(), m_texts), map, this);
        runGroup(d);
        break;
    }
    case ParameterDialog::Pid: {
        frmVZ3_P_PID d(PidGroup::StartingTexts(m_texts), PidGroup::ReadSetup(map), this);
        d.setMessageHook(m_message);
        if (m_run(d) == QDialog::Accepted)
            placeChecked(d.write(), d.refusal());
        break;
    }
    case ParameterDialog::Clock: {
        frmVZ3_SetDT d(m_clock, place, this);
        m_run(d);
        break;
    }
    }
}

/*
 * Shows the selected meter's parameters on a read-only sheet of name and value column pairs,
 * filled from the link's ParameterMap by a 50 ms timer, and opens the group dialog that a clicked
 * cell routes to, placing its write through the link. After enableSettingsFiles, it also runs a
 * SettingsJob to save a meter's settings to a file, to compare a file with a meter and write the
 * ticked differences, and to copy one meter's settings to others. m_task holds which of these is
 * under way, and blocks dialogs and further settings commands until it ends. The job's signals
 * reach their handlers through queued calls, after the engine's reply handling is over.
 */
#include "setup/ui/frmVZ3_Parameter.h"

#include "link/LinkContext.h"
#include "protocol/RequestCode.h"
#include "link/WriteHandOff.h"
#include "monitor/ui/frmVZ3_SetDT.h"
#include "setup/GroupForm.h"
#include "setup/PidGroup.h"
#include "setup/ui/GroupDialog.h"
#include "setup/ui/frmVZ3_CopyMeters.h"
#include "setup/ui/frmVZ3_P_PID.h"
#include "setup/ui/frmVZ3_SettingsDiff.h"
#include "setup/MeterSettings.h"
#include "setup/SettingsJob.h"
#include "shared/Clock.h"
#include "grid/Grid.h"
#include "shared/ui/DialogLook.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString fileFilter()
{
    // The suffix is listed in both cases so either one matches where file names are
    // case-sensitive.
    return QStringLiteral("Meter settings (*.%1 *.%2);;All files (*)")
        .arg(MeterSettingsFile::kSuffix, MeterSettingsFile::kSuffix.toLower());
}

SettingsFileChooser fileDialogChooser()
{
    return [](QWidget* parent, bool save, const QString& suggested) {
        // Opening suggests no name; an empty path from either dialog means it was cancelled.
        if (!save)
            return QFileDialog::getOpenFileName(parent, QStringLiteral("Load Settings"), QString(), fileFilter());
        QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Save Settings"), suggested, fileFilter());
        // The suffix is added only when none was typed: "Meter05" becomes "Meter05." plus
        // MeterSettingsFile::kSuffix.
        if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
            path += u'.' + MeterSettingsFile::kSuffix;
        return path;
    };
}

ConfirmHook questionBox()
{
    return [](QWidget* parent, const QString& text) {
        // No is the default button, so pressing Enter declines.
        return QMessageBox::question(parent, QStringLiteral("VZ3"), text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No)
            == QMessageBox::Yes;
    };
}

QString meterName(int meter)
{
    // Padded to two digits: meter 5 gives "Meter 05".
    return QStringLiteral("Meter %1").arg(meter, 2, 10, QLatin1Char('0'));
}

/// The result of one meter's restore, with every register that read back different.
QString resultText(const MeterRestoreResult& r)
{
    // The first line is the meter and its outcome; each mismatch adds an indented line with name,
    // register, written value and read value.
    QStringList lines{meterName(r.meter) + QStringLiteral(": ") + r.text()};
    for (const ReadBackMismatch& m : r.mismatches)
        lines
            << QStringLiteral("    %1 (%2): wrote %3, reads %4").arg(m.name).arg(m.reg).arg(m.written).arg(m.readBack);
    return lines.join(u'\n');
}

} // namespace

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
    // Group g takes name column 2g + 1 and value column 2g + 2: group 0 takes columns 1 and 2. Its
    // two header rows hold the heading and the base register.
    for (int g = 0; g < ParameterMap::kGroups; ++g) {
        const int name = 2 * g + 1;
        sprdMap->setHeaderText(name, 0, QString::fromLatin1(ParameterMap::groups()[g].heading));
        sprdMap->setHeaderText(name, 1, QString::number(ParameterMap::groups()[g].base));
        sprdMap->setColumnWidthChars(name, 8.5);
        sprdMap->setColumnWidthChars(name + 1, 9);
        sprdMap->addHeaderSpan(0, name, 2, 1);
        sprdMap->addHeaderSpan(1, name, 2, 1);
    }
    // Column 0 numbers the rows, and odd columns get their names here; the even value columns are
    // filled by RefreshParameterGrid.
    for (int row = 1; row <= ParameterSheet::kRows; ++row) {
        sprdMap->setText(0, row, QString::number(row));
        for (int column = 1; column <= ParameterSheet::kColumns; ++column) {
            const QColor back = ParameterSheet::background(column, row);
            // An invalid colour means the cell keeps the grid's default background.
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
    // Tall enough to show 26 rows at the default row height.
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
    btnSaveSettings = DialogLook::commandButton(QStringLiteral("&Save Settings..."), QStringLiteral("btnSaveSettings"),
                                                this);
    btnLoadSettings = DialogLook::commandButton(QStringLiteral("&Load Settings..."), QStringLiteral("btnLoadSettings"),
                                                this);
    btnCopyMeters = DialogLook::commandButton(QStringLiteral("Copy to &meters..."), QStringLiteral("btnCopyMeters"),
                                              this);
    // Hidden until enableSettingsFiles creates a job; showSettingsButtons shows them from then on.
    for (QPushButton* b : {btnSaveSettings, btnLoadSettings, btnCopyMeters}) {
        b->hide();
        top->addWidget(b);
    }
    connect(btnSaveSettings, &QPushButton::clicked, this, &frmVZ3_Parameter::saveSettings);
    connect(btnLoadSettings, &QPushButton::clicked, this, &frmVZ3_Parameter::loadSettings);
    connect(btnCopyMeters, &QPushButton::clicked, this, &frmVZ3_Parameter::copyToMeters);
    m_chooseFile = fileDialogChooser();
    m_confirm = questionBox();
    QPushButton* btnClose = DialogLook::commandButton(QStringLiteral("&Close"), QStringLiteral("btnClose"), this);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sprdMap, 1);
    layout->addLayout(bottom);

    // The timer stops itself when it fires, so each start of it gives at most one redraw.
    tmrRefresh = clock.createTimer(50, [this] {
        tmrRefresh->stop();
        RefreshParameterGrid();
    });
    tmrToggleColor = clock.createTimer(
        1000, [this] { toggleHintColour(); }, false);

    // Sets the hint's style with the starting colour, before the first refresh may put the reading
    // hint there.
    setHint(QString());
    RefreshParameterGrid();
    // Tells the link that the window is open and asks for the first parameter block; closeWindow
    // clears the flag.
    m_link.ParameterWindowOpen = true;
    m_link.poll.PendingCode = RequestCode::kParamBlock1;
    tmrToggleColor->start();
}

frmVZ3_Parameter::~frmVZ3_Parameter()
{
    closeWindow();
}

void frmVZ3_Parameter::enableSettingsFiles(PollEngine& engine, std::function<bool()> locked)
{
    // The window keeps m_locked for its own checks and hands a copy to the job.
    m_locked = locked;
    m_job = std::make_unique<SettingsJob>(engine, std::move(locked));
    // The job reports from inside the engine's reply handling; the window answers once that is over,
    // so a dialog it opens does not run the engine's events from within them.
    connect(m_job.get(), &SettingsJob::settingsRead, this, [this](const MeterSettings& s) {
        QMetaObject::invokeMethod(
            this, [this, s] { onSettingsRead(s); }, Qt::QueuedConnection);
    });
    connect(m_job.get(), &SettingsJob::backupFailed, this, [this](const QString& why) {
        QMetaObject::invokeMethod(
            this,
            [this, why] {
                // A failed read clears the task, so the settings buttons work again before the
                // message is shown.
                m_task = SettingsTask::None;
                showSettingsButtons();
                m_message(this, QStringLiteral("The settings could not be read:\n") + why);
            },
            Qt::QueuedConnection);
    });
    connect(m_job.get(), &SettingsJob::meterFinished, this, [this](const MeterRestoreResult& r) {
        QMetaObject::invokeMethod(
            this, [this, r] { onMeterFinished(r); }, Qt::QueuedConnection);
    });
    connect(m_job.get(), &SettingsJob::finished, this, [this](bool ok) {
        QMetaObject::invokeMethod(
            this, [this, ok] { onJobFinished(ok); }, Qt::QueuedConnection);
    });
    showSettingsButtons();
}

bool frmVZ3_Parameter::settingsBusy() const
{
    return m_task != SettingsTask::None;
}

void frmVZ3_Parameter::showSettingsButtons()
{
    for (QPushButton* b : {btnSaveSettings, btnLoadSettings, btnCopyMeters}) {
        b->setVisible(m_job != nullptr);
        // All three stay disabled while any settings task runs.
        b->setEnabled(!settingsBusy());
    }
}

void frmVZ3_Parameter::saveSettings()
{
    if (!m_job || settingsBusy())
        return;
    const int meter = m_link.poll.TargetMeter;
    // The suggested name pads the meter number: meter 5 gives "Meter05." plus the suffix.
    m_path = m_chooseFile(
        this, true, QStringLiteral("Meter%1.%2").arg(meter, 2, 10, QLatin1Char('0')).arg(MeterSettingsFile::kSuffix));
    if (m_path.isEmpty())
        return;
    m_task = SettingsTask::Save;
    showSettingsButtons();
    setHint(kHintReading.arg(meter));
    // The result arrives in onSettingsRead, or in the backupFailed handler.
    m_job->backup(meter, m_clock.now());
}

void frmVZ3_Parameter::loadSettings()
{
    if (!m_job || settingsBusy())
        return;
    // While the program is locked, Load does nothing and says nothing.
    if (m_locked && m_locked())
        return;
    const QString path = m_chooseFile(this, false, QString());
    if (path.isEmpty())
        return;
    const MeterSettingsFile::ReadResult read = MeterSettingsFile::load(path);
    if (!read.settings) {
        m_message(this, QStringLiteral("%1 cannot be used:\n%2").arg(QFileInfo(path).fileName(), read.error));
        return;
    }
    m_path = path;
    // The file is kept so that showDifferences can show it and write it after the comparison.
    m_file = std::make_unique<MeterSettings>(*read.settings);
    m_task = SettingsTask::Compare;
    showSettingsButtons();
    setHint(kHintReading.arg(m_link.poll.TargetMeter));
    // A dry run of the whole file on the selected meter, with no ticks and not strict; its result
    // reaches onMeterFinished under Compare.
    m_job->restore(*m_file, {m_link.poll.TargetMeter}, std::nullopt, false, true);
}

void frmVZ3_Parameter::copyToMeters()
{
    if (!m_job || settingsBusy())
        return;
    if (m_locked && m_locked())
        return;
    const int source = m_link.poll.TargetMeter;
    const MeterTables& tables = m_link.tables;
    frmVZ3_CopyMeters pick(tables.roster, source, this);
    // A cancelled picker, or one left with no meter ticked, ends the copy before anything is read.
    if (m_run(pick) != QDialog::Accepted || pick.chosen().isEmpty())
        return;
    m_copyTo = pick.chosen();
    // The meters' input setups are known from monitoring: ask before one of them changes.
    const int sourceIndex = tables.roster.indexOf(source);
    const MeterReading& from = tables.meters.at(sourceIndex).reading;
    QStringList other;
    for (int meter : m_copyTo) {
        const MeterReading& to = tables.meters.at(tables.roster.indexOf(meter)).reading;
        // The readings compared are the input type and unit from monitoring and the decimals; any
        // one that differs puts the meter on the list for the question.
        if (to.raw(MeterReading::Inp) != from.raw(MeterReading::Inp)
            || to.raw(MeterReading::Unit) != from.raw(MeterReading::Unit) || to.decimals() != from.decimals())
            other << QString::number(meter);
    }
    if (!other.isEmpty()
        && !m_confirm(this,
                      QStringLiteral("Meter %1 has another input type, unit or decimals than meter %2.\n"
                                     "Their input type is written first; after a pause they take meter %2's range, "
                                     "and every value with decimals is written as meter %2 has it.\n\nCopy?")
                          .arg(other.join(QStringLiteral(", ")))
                          .arg(source)))
        return;
    // A copy takes two runs: a backup of the source under CopyRead, then in onSettingsRead a
    // restore of those settings to the chosen meters under CopyWrite.
    m_task = SettingsTask::CopyRead;
    m_results.clear();
    showSettingsButtons();
    setHint(kHintReading.arg(source));
    m_job->backup(source, m_clock.now());
}

void frmVZ3_Parameter::onSettingsRead(const MeterSettings& settings)
{
    if (m_task == SettingsTask::Save) {
        m_task = SettingsTask::None;
        showSettingsButtons();
        QString reason;
        // A saved file shows its name in the hint; a failed save shows the path and the reason in
        // a message.
        if (MeterSettingsFile::save(m_path, settings, &reason))
            setHint(QStringLiteral("Saved: %1").arg(QFileInfo(m_path).fileName()));
        else
            m_message(this, QStringLiteral("%1 could not be written:\n%2").arg(m_path, reason));
        return;
    }
    if (m_task == SettingsTask::CopyRead) {
        m_task = SettingsTask::CopyWrite;
        m_file = std::make_unique<MeterSettings>(settings);
        setHint(QStringLiteral("Copying to meter %1 ...").arg(m_copyTo.value(0)));
        // No ticks, not strict, not a dry run: each chosen meter gets every writable difference.
        m_job->restore(*m_file, m_copyTo);
    }
}

void frmVZ3_Parameter::onMeterFinished(const MeterRestoreResult& result)
{
    switch (m_task) {
    case SettingsTask::Compare:
        // Anything but Compared (refused, no answer, locked ...) is reported as it is; no
        // differences means there is nothing to write.
        if (result.outcome != MeterRestoreResult::Outcome::Compared)
            m_message(this, resultText(result));
        else if (result.differences.isEmpty())
            m_message(this,
                      QStringLiteral("Meter %1 already holds every value of %2.")
                          .arg(result.meter)
                          .arg(QFileInfo(m_path).fileName()));
        else
            showDifferences(result);
        break;
    case SettingsTask::Write:
        // Each meter's line is kept for onJobFinished, which shows them all.
        m_results << resultText(result);
        break;
    case SettingsTask::CopyWrite:
        m_results << resultText(result);
        setHint(QStringLiteral("Copying ... %1").arg(m_results.size()));
        break;
    default:
        break;
    }
}

void frmVZ3_Parameter::showDifferences(const MeterRestoreResult& compared)
{
    // The job ends its dry run right after this meter; the write starts once the operator says so.
    m_task = SettingsTask::None;
    showSettingsButtons();
    const MeterSettings& file = *m_file;
    // Names the file, the meter it was saved from with its description if it has one, and when it
    // was saved.
    const QString source = QStringLiteral("%1 (meter %2%3, %4)")
                               .arg(QFileInfo(m_path).fileName())
                               .arg(file.meter)
                               .arg(file.description.isEmpty() ? QString() : QStringLiteral(" ") + file.description)
                               .arg(file.saved.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    // Worked out from the meter's current parameters; none when the file would not change its
    // input setup.
    const std::optional<QString> change = SettingsDiff::setupChange(m_link.parameters, file, compared.meter);
    frmVZ3_SettingsDiff dialog(compared.differences, source, meterName(compared.meter), change.value_or(QString()),
                               this);
    if (m_run(dialog) != QDialog::Accepted || dialog.ticked().isEmpty())
        return;
    const QList<int> ticks = dialog.ticked();
    // 610, 611 and 614 are SettingsRegisters::kInputType, kUnit and kDecimalPoint; only ticking
    // one of them asks about the setup change.
    const bool typeTicked = ticks.contains(610) || ticks.contains(611) || ticks.contains(614);
    if (change && typeTicked && !m_confirm(this, *change + QStringLiteral("\n\nWrite?")))
        return;
    // The lock is checked again, because it can change while the two dialogs are open.
    if (m_locked && m_locked())
        return;
    m_task = SettingsTask::Write;
    m_results.clear();
    showSettingsButtons();
    setHint(QStringLiteral("Writing meter %1 ...").arg(compared.meter));
    // Only the ticked registers go to the compared meter, as a real write.
    m_job->restore(file, {compared.meter}, ticks);
}

void frmVZ3_Parameter::onJobFinished(bool ok)
{
    // A later run has started meanwhile (the write after the comparison, the copy after its read).
    if (!m_job || m_job->running())
        return;
    const SettingsTask task = m_task;
    if (task == SettingsTask::None || task == SettingsTask::Save || task == SettingsTask::CopyRead)
        return; // a read's end is handled where its settings arrive
    m_task = SettingsTask::None;
    showSettingsButtons();
    setHint(QString());
    // One meter written: a successful write puts its line in the hint, and a failed one shows the
    // lines in a message.
    if (task == SettingsTask::Write && ok)
        setHint(m_results.value(0));
    else if (task == SettingsTask::Write)
        m_message(this, m_results.join(u'\n'));
    else if (task == SettingsTask::CopyWrite)
        m_message(this,
                  QStringLiteral("Copy of meter %1's settings:\n").arg(m_link.poll.TargetMeter)
                      + m_results.join(u'\n'));
}

void frmVZ3_Parameter::done(int result)
{
    // done() runs for OK and Close alike, so the window closes down before the dialog ends.
    closeWindow();
    QDialog::done(result);
}

void frmVZ3_Parameter::closeWindow()
{
    // The destructor and done() both call this; m_open makes any call after the first do nothing.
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
    // True only when the map holds every parameter of the selected meter.
    return m_link.parameters.holdsAllOf(m_link.poll.TargetMeter);
}

void frmVZ3_Parameter::RefreshParameterGrid()
{
    m_texts = ParameterSheet::sheetTexts(m_link.parameters, m_link.poll.TargetMeter);
    const QString reading = kHintReading.arg(m_link.poll.TargetMeter);
    // The reading hint is cleared only while it is still showing, so a hint set since then stays.
    if (!parametersRead())
        setHint(reading);
    else if (hint() == reading)
        setHint(QString());
    // Only the even value columns are rewritten; the name columns were filled in the constructor.
    for (int column = 2; column <= ParameterSheet::kColumns; column += 2)
        for (int row = 1; row <= ParameterSheet::kRows; ++row)
            sprdMap->setText(column, row, m_texts.text(column, row));
}

void frmVZ3_Parameter::startRefresh()
{
    // Once the window is closed, refresh requests are ignored.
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
    // The style is built again on every call, with m_hintColour as the text colour.
    lblMsg->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: bold; padding: 4px 10px;"
                                         " border: 1px solid #808080; background: qlineargradient(x1:0, y1:0,"
                                         " x2:1, y2:0, stop:0 #FF0000, stop:1 #FFFFC0); }")
                              .arg(m_hintColour.name()));
}

void frmVZ3_Parameter::toggleHintColour()
{
    // tmrToggleColor calls this every 1000 ms, switching the text colour between blue and green.
    m_hintColour = m_hintColour == kHintBlue ? kHintGreen : kHintBlue;
    setHint(lblMsg->text());
}

void frmVZ3_Parameter::clickCell(int column, int row)
{
    const ParameterClick click = routeParameterClick(column, row);
    // A settings job places its own writes one after the other; a dialog's would cut in between.
    if (click.dialog != ParameterDialog::None && settingsBusy()) {
        m_lastOpened = ParameterDialog::None;
        return;
    }
    // Until the selected meter's own values are in, a dialog would start from, and write back,
    // another meter's values or none.
    if (click.dialog != ParameterDialog::None && !parametersRead()) {
        setHint(kHintReading.arg(m_link.poll.TargetMeter));
        m_lastOpened = ParameterDialog::None;
        return;
    }
    // The routed hint is shown even for cells that open no dialog.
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
    // The write goes into the link's poll and write state, which send it.
    placeWrite(m_link.poll, m_link.write, write);
}

void frmVZ3_Parameter::openDialog(ParameterDialog dialog)
{
    const ParameterMap& map = m_link.parameters;
    // Only the clock dialog takes this; the group dialogs go through placeChecked.
    const auto place = [this](const PlacedWrite& w) { placeWrite(m_link.poll, m_link.write, w); };
    const auto runGroup = [&](GroupDialog& d) {
        // Group dialogs share the window's message hook, so their refusals show the same way as
        // the window's messages.
        d.setMessageHook(m_message);
        if (m_run(d) == QDialog::Accepted)
            placeChecked(d.write(), d.refusal());
    };
    const auto runForm = [&](const GroupForm& form) {
        // Each dialog opens with the texts now on the sheet.
        GroupDialog d(form, startingTexts(form, m_texts), map, this);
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
        frmVZ3_P_IN d(startingTexts(GroupForms::input(), m_texts), map, this);
        runGroup(d);
        break;
    }
    case ParameterDialog::Pid: {
        // The PID dialog reads its setup (output type, zone and more) from the parameter map, not
        // from the sheet texts.
        frmVZ3_P_PID d(PidGroup::startingTexts(m_texts), PidGroup::readSetup(map), this);
        d.setMessageHook(m_message);
        if (m_run(d) == QDialog::Accepted)
            placeChecked(d.write(), d.refusal());
        break;
    }
    case ParameterDialog::Clock: {
        frmVZ3_SetDT d(m_clock, place, this);
        // The clock dialog places its own write through place; its result is not used.
        m_run(d);
        break;
    }
    }
}

/*
 * Builds the read-only Data Save group box. Four sunken value panels mirror a LogSettings, a
 * full-width button reports clicks through startStopClicked, and a hidden state label below shows
 * a message only after showProblem or showSavingAgain fills it. The button starts disabled and
 * showSettings enables it from savingAllowed(); setSaving only swaps its caption. Folder paths in
 * the state text get zero-width spaces after each slash so word wrap can break them, and
 * saveStateText strips them out again.
 */
#include "logging/ui/DataSaveFrame.h"

#include "logging/LogSettings.h"
#include "logging/LogWriter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The minimum width of four 'M' glyphs keeps short values such as "No" or "1" from shrinking the
// panel down to the text.
QLabel* valueLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("MMMM")));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A path wraps after its separators, so a long folder shows whole in the narrow frame.
QString wrappable(const QString& path)
{
    QString out = path;
    return out.replace(u'/', QStringLiteral("/\u200B"));
}

} // namespace

DataSaveFrame::DataSaveFrame(QWidget* parent)
    : QGroupBox(tr("Data Save"), parent)
    , m_enable(valueLabel(QStringLiteral("lblDSave_Enable"), QStringLiteral("No"), this))
    , m_interval(valueLabel(QStringLiteral("lblDSave_Intv"), QStringLiteral("1"), this))
    , m_unit(valueLabel(QStringLiteral("lblDSave_Unit"), QStringLiteral("min"), this))
    , m_byDay(valueLabel(QStringLiteral("lblDateSave_Enable"), QStringLiteral("No"), this))
    , m_start(new QPushButton(tr("Start &Save"), this))
    , m_state(new QLabel(this))
{
    m_state->setObjectName(QStringLiteral("lblDSave_State"));
    m_state->setWordWrap(true);
    // Plain text, so a reason or path holding '<' is not read as markup.
    m_state->setTextFormat(Qt::PlainText);
    m_state->setMargin(3);
    // Hidden until a show method sets a message, so an empty state takes no room.
    m_state->hide();
    m_start->setObjectName(QStringLiteral("btnDSave_Start"));
    // Stays disabled until showSettings finds saving allowed.
    m_start->setEnabled(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Save"), this), 0, 0);
    grid->addWidget(m_enable, 0, 1);
    grid->addWidget(new QLabel(tr("Save Interval"), this), 1, 0);
    grid->addWidget(m_interval, 1, 1);
    grid->addWidget(m_unit, 1, 2);
    grid->addWidget(new QLabel(tr("Save by Day"), this), 2, 0);
    grid->addWidget(m_byDay, 2, 1);
    grid->addWidget(m_start, 3, 0, 1, 3);
    grid->addWidget(m_state, 4, 0, 1, 3);
    // Column 0 takes the spare width, so the value panels keep their minimum width.
    grid->setColumnStretch(0, 1);

    connect(m_start, &QPushButton::clicked, this, &DataSaveFrame::startStopClicked);
}

void DataSaveFrame::showSettings(const LogSettings& settings)
{
    // SaveEnabled is shown as the text it holds, while SaveByDay is a bool turned into Yes or No
    // below.
    m_enable->setText(settings.SaveEnabled);
    m_interval->setText(QString::number(settings.SaveInterval));
    m_unit->setText(settings.SaveUnit);
    m_byDay->setText(settings.SaveByDay ? QStringLiteral("Yes") : QStringLiteral("No"));
    m_start->setEnabled(settings.savingAllowed());
}

void DataSaveFrame::setSaving(bool saving)
{
    m_start->setText(saving ? tr("Stop &Save") : tr("Start &Save"));
}

void DataSaveFrame::showProblem(const SaveProblem& problem)
{
    m_state->setText(
        tr("NOT SAVING: %1\nFile: %2\nFolder: %3").arg(problem.reason, problem.fileName, wrappable(problem.folder)));
    m_state->setStyleSheet(QStringLiteral("QLabel { background: #FFE0E0; color: #B00000; font-weight: bold; }"));
    m_state->show();
}

void DataSaveFrame::showSavingAgain(const QString& folder)
{
    m_state->setText(tr("Saving again.\nFolder: %1").arg(wrappable(folder)));
    m_state->setStyleSheet(QStringLiteral("QLabel { background: #E0FFE0; color: #006000; }"));
    m_state->show();
}

void DataSaveFrame::clearSaveState()
{
    // Clearing the text as well makes saveStateText return empty afterwards.
    m_state->clear();
    m_state->hide();
}

QString DataSaveFrame::saveStateText() const
{
    // Drops the zero-width spaces that wrappable inserted, so the text holds the folder as it was
    // given.
    return m_state->text().remove(QChar(0x200B));
}

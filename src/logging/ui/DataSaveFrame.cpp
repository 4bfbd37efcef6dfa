#include "logging/ui/DataSaveFrame.h"

#include "logging/LogSettings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QLabel* valueLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("MMMM")));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

DataSaveFrame::DataSaveFrame(QWidget* parent)
    : QGroupBox(tr("Data Save"), parent)
    , m_enable(valueLabel(QStringLiteral("lblDSave_Enable"), QStringLiteral("No"), this))
    , m_interval(valueLabel(QStringLiteral("lblDSave_Intv"), QStringLiteral("1"), this))
    , m_unit(valueLabel(QStringLiteral("lblDSave_Unit"), QStringLiteral("min"), this))
    , m_byDay(valueLabel(QStringLiteral("lblDateSave_Enable"), QStringLiteral("No"), this))
    , m_start(new QPushButton(tr("Start &Save"), this))
{
    m_start->setObjectName(QStringLiteral("btnDSave_Start"));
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
    grid->setColumnStretch(0, 1);

    connect(m_start, &QPushButton::clicked, this, &DataSaveFrame::startStopClicked);
}

void DataSaveFrame::showSettings(const LogSettings& settings)
{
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

/*
 * Provides the shared frame for the viewer's settings dialogs and two helpers those dialogs use. A
 * subclass passes its name and caption to the constructor, builds its own layout, and then calls
 * finish exactly once; finish puts that layout above an OK/Close row and fixes the size.
 * makePreviewChart returns a chart filled with generated curves for previews. fitSmallGrid sizes a
 * Grid so it shows whole.
 */
#include "viewer/ui/SettingsDialog.h"

#include "chart/Chart.h"
#include "grid/Grid.h"
#include "shared/ui/DialogButtons.h"
#include "viewer/ChartPlan.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableView>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

SettingsDialog::SettingsDialog(const QString& objectName, const QString& caption, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
}

void SettingsDialog::finish(QLayout* content)
{
    auto* column = new QVBoxLayout(this);
    column->addLayout(content);
    QDialogButtonBox* buttons = okCancelButtons(this);
    // If okCancelButtons named its cancel button btnCancel, it is renamed btnClose; otherwise the
    // name is left as it is.
    if (auto* cancel = buttons->findChild<QPushButton*>(QStringLiteral("btnCancel")))
        cancel->setObjectName(QStringLiteral("btnClose"));
    // OK accepts, so the caller's exec() returns Accepted and the caller then reads the values.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    column->addWidget(buttons);
    // The dialog is fixed to its layout's size hint and cannot be resized.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

Chart* makePreviewChart(QWidget* parent)
{
    auto* chart = new Chart(parent);
    chart->setObjectName(QStringLiteral("Chart1"));
    chart->setBackgroundColor(Qt::white);
    constexpr int kPoints = 25;
    ChartData data;
    // Every series starts as 25 zeros. Only series 0 to 2 are filled below, so any series beyond
    // the third stays flat at zero.
    data.values.assign(ChartPlan::kSeriesCount, std::vector<double>(kPoints));
    for (int k = 0; k < kPoints; ++k) {
        data.x.push_back(k);
        // Labels wrap the hour: point 24 is labelled "00:00".
        data.labels << QStringLiteral("%1:00").arg(k % 24, 2, 10, QLatin1Char('0'));
        // Series 0 swings from about 20 to 80 around 50, series 1 is flat at 60, and series 2
        // swings from about 15 to 65 around 40.
        data.values[0][std::size_t(k)] = 50 + 30 * std::sin(k / 4.0);
        data.values[1][std::size_t(k)] = 60;
        data.values[2][std::size_t(k)] = 40 + 25 * std::cos(k / 5.0);
    }
    chart->setData(std::move(data));
    for (int s = 0; s < ChartPlan::kSeriesCount; ++s) {
        chart->setSeriesLegend(s, QString::fromLatin1(ChartPlan::kLegends[s]));
        chart->setSeriesOnSecondary(s, ChartPlan::isOnSecondary(s));
    }
    chart->setAxisTitle(ChartAxisId::Primary, QString::fromLatin1(ChartPlan::kPrimaryTitle));
    chart->setAxisTitle(ChartAxisId::Secondary, QString::fromLatin1(ChartPlan::kSecondaryTitle));
    chart->setAxisDecimals(ChartAxisId::Secondary, ChartPlan::kSecondaryDecimals);
    chart->setFixedSize(360, 230);
    return chart;
}

void fitSmallGrid(Grid* grid)
{
    // Starts from the grid's chrome width and adds the width of each visible column; hidden
    // columns add nothing.
    int width = grid->chromeWidth();
    for (int c = 0; c <= grid->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            width += grid->columnWidth(c);
    QTableView* view = grid->view();
    // The height is two frame widths, plus the header's preferred height, plus every row at the
    // default row height, plus 2. For example, frame 1, header 24 and 3 rows of 20 give 2 + 24 +
    // 60 + 2 = 88.
    const int height = 2 * grid->frameWidth() + view->horizontalHeader()->sizeHint().height()
        + grid->rowCount() * view->verticalHeader()->defaultSectionSize() + 2;
    grid->setFixedSize(width, height);
}

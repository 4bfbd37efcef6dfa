/*
 * Builds the modal "Data List" dialog. Two radio buttons choose the DataListModel's view, a
 * read-only Grid shows the model, and Print wraps the grid in a PrintJob that it hands to the
 * preview hook. The model is created over the selected range and is owned by the dialog through Qt
 * parenting. showSeveral swaps in a table of several files and widens the dialog to fit its
 * columns. The dialog's width is added up from the grid's column widths, so that every column is
 * visible when the dialog opens.
 */
#include "viewer/ui/frmGV_DataList.h"

#include "grid/Grid.h"
#include "viewer/ui/PrintJob.h"

#include <QDate>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmGV_DataList::frmGV_DataList(const SelectedRange& range, QDate today, ShowPreview showPreview, QWidget* parent)
    : QDialog(parent)
    , m_today(today)
    , m_showPreview(std::move(showPreview))
    , m_model(new DataListModel(range, this))
    , sprdList(new Grid(this))
    , btnPrint(new QPushButton(QStringLiteral("&Print"), this))
    , btnClose(new QPushButton(QStringLiteral("&Close"), this))
{
    setObjectName(QStringLiteral("frmGV_DataList"));
    setWindowTitle(QStringLiteral("Data List"));
    setModal(true);

    // Button 0 is the selected range and button 1 is all data; showView picks a button by this
    // same order.
    const char* const captions[] = {"Selected Range", "All Data"};
    auto* options = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        optDispType[i] = new QRadioButton(QLatin1String(captions[i]), this);
        optDispType[i]->setObjectName(QStringLiteral("optDispType_%1").arg(i));
        options->addWidget(optDispType[i]);
        const auto view = i == 0 ? DataListModel::View::SelectedRange : DataListModel::View::AllData;
        // clicked is emitted for the user's clicks but not for setChecked, so showView can check a
        // button without calling itself again.
        connect(optDispType[i], &QRadioButton::clicked, this, [this, view] { showView(view); });
    }
    options->addStretch(1);
    // This only checks the button; no clicked is emitted, so the model keeps the view it was
    // created with.
    optDispType[0]->setChecked(true);

    sprdList->setObjectName(QStringLiteral("sprdList"));
    sprdList->setEditable(false);
    sprdList->setModel(m_model);
    // Widths are given in characters: 25 for column 1 and 16 each for columns 2 to 4, while column
    // 0 keeps the grid's own width.
    sprdList->setColumnWidthChars(1, 25);
    for (int c = 2; c <= 4; ++c)
        sprdList->setColumnWidthChars(c, 16);

    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnPrint, &QPushButton::clicked, this, &frmGV_DataList::print);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnPrint);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);

    // The table grows and shrinks with the window; Close keeps to the right edge.
    auto* column = new QVBoxLayout(this);
    column->addLayout(options);
    column->addWidget(sprdList, 1);
    column->addLayout(buttons);
    // The width is the grid's frame plus 8, plus every column from 0 to 4, plus 24 for the
    // dialog's margins; the height is a fixed 560.
    int width = sprdList->chromeWidth() + 8;
    for (int c = 0; c <= 4; ++c)
        width += sprdList->columnWidth(c);
    resize(width + 24, 560);
}

void frmGV_DataList::showView(DataListModel::View view)
{
    // This keeps the radio buttons in step when the view is set from code and not by a click.
    optDispType[view == DataListModel::View::AllData ? 1 : 0]->setChecked(true);
    m_model->setView(view);
}

void frmGV_DataList::print()
{
    // The heading's date comes from the date given to the constructor, written as yyyy-MM-dd, not
    // from the clock at print time.
    PrintJob job{sprdList, windowTitle(),
                 QStringLiteral("Print Date : ") + m_today.toString(QStringLiteral("yyyy-MM-dd"))};
    m_showPreview(job, this);
}

void frmGV_DataList::showSeveral(std::shared_ptr<const ExportSamples> samples)
{
    m_model->setSeveral(std::move(samples));
    // Every column from 2 up to the new column count gets the 16-character width, because the
    // union table can have more columns than one file.
    for (int c = 2; c <= m_model->columnCount(); ++c)
        sprdList->setColumnWidthChars(c, 16);
    int width = sprdList->chromeWidth() + 8;
    for (int c = 0; c <= m_model->columnCount(); ++c)
        width += sprdList->columnWidth(c);
    // The width is capped at 1200 pixels, so that a table of many files cannot make the dialog any
    // wider than that.
    resize(std::min(width + 24, 1200), 560);
}

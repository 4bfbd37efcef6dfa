#pragma once
#include "viewer/ui/DataListModel.h"

#include <QDate>
#include <QDialog>
#include <functional>

class Grid;
class QRadioButton;
class QPushButton;
struct PrintJob;

/// "Data List": the samples of the selected range, or the whole file with the range highlighted,
/// as a table over the viewer's arrays; Print hands the table to the print preview. Reads the
/// selected range and never changes it.
class frmGV_DataList final : public QDialog {
    Q_OBJECT
public:
    /// Opens the print preview for a job (modal); tests put their own in its place.
    using ShowPreview = std::function<void(PrintJob& job, QWidget* parent)>;

    frmGV_DataList(const SelectedRange& range, QDate today, ShowPreview showPreview, QWidget* parent = nullptr);
    /// Several files: their union table (see DataListModel::setSeveral).
    void showSeveral(std::shared_ptr<const ExportSamples> samples);

    Grid* sheet() const { return sprdList; }
    DataListModel& model() { return *m_model; }
    void showView(DataListModel::View view);

private:
    void print();

    QDate m_today;
    ShowPreview m_showPreview;
    DataListModel* m_model;
    QRadioButton* optDispType[2] = {};
    Grid* sprdList;
    QPushButton* btnPrint;
    QPushButton* btnClose;
};

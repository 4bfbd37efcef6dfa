#pragma once
#include "GridPrint.h"

#include <QAbstractScrollArea>

/// The print preview pane: shows the pages of a sheet as they will print, rendering only the pages in
/// sight. Knows nothing of the window that holds it.
class GridPreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    /// View types by their codes.
    enum ViewType { WholePage = 0, NormalSize = 1, Percentage = 2, PageWidth = 3, PageHeight = 4, MultiplePage = 5 };

    explicit GridPreview(QWidget* parent = nullptr);

    /// Binds the pane to sheet with settings (renders again); the sheet must outlive the binding.
    void bind(const GridSheet* sheet, const GridPrintSettings& settings);
    void setViewType(int code); ///< other codes change nothing
    int viewType() const { return m_viewType; }
    void setZoomPercent(int percent);
    int zoomPercent() const { return m_zoom; }
    void setPagesAcross(int across);
    void setPagesDown(int down);
    int pageCount() const { return m_layout.pageCount(); }
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);
    double scale() const; ///< screen pixels per point

Q_SIGNALS:
    void pageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int columnsShown() const;
    QRectF pageRect(int page) const; ///< in content pixels
    void relayout();
    void updateCurrent();

    const GridSheet* m_sheet = nullptr;
    GridPrintSettings m_settings;
    GridPageLayout m_layout;
    int m_viewType = WholePage;
    int m_zoom = 100;
    int m_across = 1, m_down = 1;
    int m_current = 1;
    bool m_settingPage = false;
};

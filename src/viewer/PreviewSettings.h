#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

/// What the print preview shows and prints with, as the texts of its controls.
struct PreviewOptions {
    QString viewMode = QStringLiteral("WHOLE PAGE");
    QString columns = QStringLiteral("0"); ///< pages across in the multiple-page view
    QString rows = QStringLiteral("0");    ///< pages down
    QString percent = QStringLiteral("100");
    std::array<QString, 4> margins{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                   QStringLiteral("0")}; ///< mm: top, bottom, left, right
    QString header;
    QString footer;
    bool landscape = false;
};

/// The print preview's settings, one row per printing window's title, kept in PrintPreView.CFG.
/// All cells are texts: title, view mode code, pages across and down, zoom, four margins, header,
/// footer, paper direction ("2 " landscape, "1 " portrait). Knows nothing of the preview window.
class PreviewSettings {
public:
    static inline const QString kFileName = QStringLiteral("PrintPreView.CFG");
    /// The view modes in the order of their codes 0 to 5.
    static const QStringList& viewModes();
    /// The code of a view mode text taken in upper case; -1 when it is none of them.
    static int viewModeCode(const QString& text);

    /// Reads the file; an unreadable file gives an empty table (and false).
    bool load(const QString& path);
    /// Replaces the file; on failure error gets "number : description".
    bool save(const QString& path, QString* error = nullptr) const;

    /// The options of a title over the start state; nothing when the table has no row for it.
    std::optional<PreviewOptions> options(const QString& title) const;
    /// Writes the options into the row of title (a new row at the end when there is none). A view
    /// mode that is not one of the six leaves the row's code as it was.
    void store(const QString& title, const PreviewOptions& options);

    const QList<QStringList>& rows() const { return m_rows; }

private:
    QList<QStringList> m_rows; ///< each of kColumns cells
};

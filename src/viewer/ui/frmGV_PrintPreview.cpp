/*
 * Builds the modal print preview for a PrintJob's sheet. The left side holds the header field, the
 * GridPreview pane and the footer field; the right side holds the settings panel, Print and Close.
 * Most controls push their values into the sheet's GridPrintSettings or the pane, rebind the pane,
 * and call saveSettings. saveSettings stores options() under the job's Title and writes the whole
 * settings file, reporting a failure through the MessageHook. The constructor shows saved options
 * before the apply steps, because those steps read the controls rather than the saved record.
 * Closing by any path clears the job's DateLine.
 */
#include "viewer/ui/frmGV_PrintPreview.h"

#include "shared/NumberText.h"
#include "grid/Grid.h"
#include "grid/GridPreview.h"
#include "viewer/PrintRules.h"
#include "viewer/ui/PrintJob.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Zoom choices for cmbPercent. Each one is read back through wholeNumber, so each must be a plain
// integer.
const QStringList kPercentages{QStringLiteral("25"),  QStringLiteral("50"),  QStringLiteral("75"),
                               QStringLiteral("100"), QStringLiteral("125"), QStringLiteral("150"),
                               QStringLiteral("200"), QStringLiteral("300"), QStringLiteral("400")};

// Builds a right-aligned field limited to maxLength characters. Its fixed width fits max(3,
// maxLength) zeros plus 14 px; for example, maxLength 5 measures "00000".
QLineEdit* numberField(const QString& name, const QString& text, int maxLength, QWidget* parent)
{
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(name);
    field->setMaxLength(maxLength);
    field->setAlignment(Qt::AlignRight);
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(QString(std::max(3, maxLength), u'0')) + 14);
    return field;
}

// A field that keeps only its digits whatever is typed or pasted.
void keepDigits(QLineEdit* field)
{
    // textEdited fires only on user input, not on setText, so rewriting the text here does not
    // call this lambda again. The comparison leaves the text and cursor alone when nothing was
    // stripped.
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
        const QString digits = PrintRules::digitsOnly(text);
        if (digits != text)
            field->setText(digits);
    });
}

// One parser for every numeric field and combo text in this file, so all of them turn text into
// numbers the same way.
int wholeNumber(const QString& text)
{
    return NumberText::wholeNumber(text);
}

} // namespace

// QFileInfo(cfgDir).dir() is the folder that contains cfgDir, so "/app/CFG" gives "/app/" plus
// kFileName. With a trailing separator, dir() is cfgDir itself and the file lands inside it.
QString frmGV_PrintPreview::settingsPathIn(const QString& cfgDir)
{
    // The program folder is the CFG folder's parent (or, when the program's own folder cannot be
    // written, the user's configuration folder that holds CFG).
    return QFileInfo(cfgDir).dir().filePath(PreviewSettings::kFileName);
}

frmGV_PrintPreview::frmGV_PrintPreview(PrintJob& job, QString settingsPath, MessageHook message, QWidget* parent)
    : QDialog(parent)
    , m_job(job)
    , m_settingsPath(std::move(settingsPath))
    , m_message(std::move(message))
{
    // Must come first: every later step dereferences the widgets that build() creates.
    build();
    // Open: the remembered settings of this title over the start state, then the sheet and the pane.
    m_settings.load(m_settingsPath);
    // When nothing is stored for this title, the controls keep build()'s start state: the first
    // view mode, 100 %, zero counts and margins, and portrait.
    if (const auto saved = m_settings.options(m_job.Title))
        showOptions(*saved);
    // Writes the view mode into the pane, then header/footer, margins and orientation into
    // printSettings. After that, bindPane hands the finished settings to the pane, and showPages
    // fills the counters last.
    applyViewMode();
    applyHeaderFooter();
    applyMargins();
    applyOrientation();
    bindPane();
    showPages();
}

frmGV_PrintPreview::~frmGV_PrintPreview() = default;

// Creates and wires every control. No settings are read or written here.
void frmGV_PrintPreview::build()
{
    setObjectName(QStringLiteral("frmGV_PrintPreview"));
    setWindowTitle(QStringLiteral("Print Preview"));
    setModal(true);

    // Left: header, the pages, footer.
    auto* left = new QVBoxLayout;
    // Builds the label, field and Apply row for the header or footer. The field and apply pointers
    // are reference out-parameters so the members get set. The label width fits "Footer" so both
    // captions line up. The Apply button and Return in the field run the same steps.
    auto textRow = [this](const QString& caption, QLineEdit*& field, QPushButton*& apply, const QString& name) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(caption, this);
        label->setFixedWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("Footer")) + 8);
        field = new QLineEdit(this);
        field->setObjectName(name);
        field->setAlignment(Qt::AlignCenter);
        apply = new QPushButton(QStringLiteral("Apply"), this);
        apply->setObjectName(name + QStringLiteral("Apply"));
        row->addWidget(label);
        row->addWidget(field, 1);
        row->addWidget(apply);
        auto onApply = [this] {
            saveSettings();
            applyHeaderFooter();
            bindPane();
        };
        connect(apply, &QPushButton::clicked, this, onApply);
        connect(field, &QLineEdit::returnPressed, this, onApply);
        return row;
    };
    left->addLayout(textRow(QStringLiteral("Header"), txtHeader, btnHeaderApply, QStringLiteral("txtHeader")));
    // The pane gets stretch 1 so it takes the height between the header and footer rows.
    vaSpreadPreview1 = new GridPreview(this);
    vaSpreadPreview1->setObjectName(QStringLiteral("vaSpreadPreview1"));
    vaSpreadPreview1->setMinimumSize(420, 420);
    left->addWidget(vaSpreadPreview1, 1);
    left->addLayout(textRow(QStringLiteral("Footer"), txtFooter, btnFooterApply, QStringLiteral("txtFooter")));

    // Right: the panel of settings, top to bottom.
    auto* right = new QVBoxLayout;
    cmbViewMode = new QComboBox(this);
    cmbViewMode->setObjectName(QStringLiteral("cmbViewMode"));
    cmbViewMode->addItems(PreviewSettings::viewModes());
    right->addWidget(cmbViewMode);
    // activated fires only on a user choice, so showOptions setting the index does not save or
    // apply anything.
    connect(cmbViewMode, &QComboBox::activated, this, [this] {
        applyViewMode();
        bindPane();
        saveSettings();
    });

    // lblMulti holds [Col, EA, Row, EA]: row i uses indexes 2i and 2i+1. The Apply button spans
    // both rows. These fields are enabled only in multiple-page mode.
    fraMulti = new QGroupBox(QStringLiteral("MULTIPLE PAGE"), this);
    auto* multi = new QGridLayout(fraMulti);
    const char* const countCaptions[] = {"Col", "Row"};
    for (int i = 0; i < 2; ++i) {
        txtMultiCnt[std::size_t(i)] = numberField(QStringLiteral("txtMultiCnt_%1").arg(i), QStringLiteral("0"), 3,
                                                  this);
        keepDigits(txtMultiCnt[std::size_t(i)]);
        lblMulti[std::size_t(i) * 2] = new QLabel(QLatin1String(countCaptions[i]), this);
        lblMulti[std::size_t(i) * 2 + 1] = new QLabel(QStringLiteral("EA"), this);
        multi->addWidget(lblMulti[std::size_t(i) * 2], i, 0);
        multi->addWidget(txtMultiCnt[std::size_t(i)], i, 1);
        multi->addWidget(lblMulti[std::size_t(i) * 2 + 1], i, 2);
    }
    btnMultiApply = new QPushButton(QStringLiteral("Apply"), this);
    btnMultiApply->setObjectName(QStringLiteral("btnMultiApply"));
    multi->addWidget(btnMultiApply, 0, 3, 2, 1);
    connect(btnMultiApply, &QPushButton::clicked, this, [this] {
        // Pushes the counts straight to the pane; applyViewMode pushes the same values when the
        // mode is chosen again.
        vaSpreadPreview1->setPagesAcross(wholeNumber(txtMultiCnt[0]->text()));
        vaSpreadPreview1->setPagesDown(wholeNumber(txtMultiCnt[1]->text()));
        bindPane();
        saveSettings();
    });
    right->addWidget(fraMulti);

    auto* fraPercent = new QGroupBox(QStringLiteral("PERCENTAGE"), this);
    auto* percent = new QHBoxLayout(fraPercent);
    cmbPercent = new QComboBox(this);
    cmbPercent->setObjectName(QStringLiteral("cmbPercent"));
    cmbPercent->addItems(kPercentages);
    cmbPercent->setCurrentText(QStringLiteral("100"));
    lblPercent = new QLabel(QStringLiteral("%"), this);
    percent->addWidget(cmbPercent, 1);
    percent->addWidget(lblPercent);
    // The box stays disabled except in percentage mode (see applyViewMode). Choosing a zoom sets
    // it on the pane at once.
    connect(cmbPercent, &QComboBox::activated, this, [this] {
        vaSpreadPreview1->setZoomPercent(wholeNumber(cmbPercent->currentText()));
        bindPane();
        saveSettings();
    });
    right->addWidget(fraPercent);

    auto* fraMargin = new QGroupBox(QStringLiteral("Margin"), this);
    auto* margin = new QGridLayout(fraMargin);
    const char* const marginCaptions[] = {"Top", "Bottom", "Left", "Right"};
    for (int i = 0; i < 4; ++i) {
        // Digits only with at most 3 characters, so 0 to 999 whole millimetres. applyMargins
        // converts them with previewMarginTwips.
        txtMagin[std::size_t(i)] = numberField(QStringLiteral("txtMagin_%1").arg(i), QStringLiteral("0"), 3, this);
        keepDigits(txtMagin[std::size_t(i)]);
        margin->addWidget(new QLabel(QLatin1String(marginCaptions[i]), this), i, 0);
        margin->addWidget(txtMagin[std::size_t(i)], i, 1);
        margin->addWidget(new QLabel(QStringLiteral("mm"), this), i, 2);
    }
    btnMarginApply = new QPushButton(QStringLiteral("Apply"), this);
    btnMarginApply->setObjectName(QStringLiteral("btnMarginApply"));
    margin->addWidget(btnMarginApply, 4, 0, 1, 3);
    connect(btnMarginApply, &QPushButton::clicked, this, [this] {
        applyMargins();
        bindPane();
        saveSettings();
    });
    right->addWidget(fraMargin);

    auto* fraPaper = new QGroupBox(QStringLiteral("Paper Direction"), this);
    auto* paper = new QVBoxLayout(fraPaper);
    // Index 0 is landscape and 1 is portrait. Only index 0 is ever read. Adding the buttons to
    // fraPaper's layout reparents them, so Qt's auto-exclusivity pairs them apart from the
    // page-range buttons.
    const char* const paperCaptions[] = {"Landscape", "portrait"};
    for (int i = 0; i < 2; ++i) {
        optPaperDir[std::size_t(i)] = new QRadioButton(QLatin1String(paperCaptions[i]), this);
        optPaperDir[std::size_t(i)]->setObjectName(QStringLiteral("optPaperDir_%1").arg(i));
        paper->addWidget(optPaperDir[std::size_t(i)]);
        connect(optPaperDir[std::size_t(i)], &QRadioButton::clicked, this, [this] {
            applyOrientation();
            bindPane();
            // Orientation changes how the sheet splits into pages, so the counters are refreshed
            // too.
            showPages();
            saveSettings();
        });
    }
    optPaperDir[1]->setChecked(true);
    right->addWidget(fraPaper);

    auto* fraPages = new QGroupBox(QStringLiteral("Print Page"), this);
    auto* pages = new QGridLayout(fraPages);
    const char* const pageCaptions[] = {"ALL", "Part"};
    for (int i = 0; i < 2; ++i) {
        PageOption[std::size_t(i)] = new QRadioButton(QLatin1String(pageCaptions[i]), this);
        PageOption[std::size_t(i)]->setObjectName(QStringLiteral("PageOption_%1").arg(i));
        pages->addWidget(PageOption[std::size_t(i)], 0, i == 0 ? 0 : 2);
        // Only toggles the range fields. The choice is neither saved nor applied until printSheet
        // reads it.
        connect(PageOption[std::size_t(i)], &QRadioButton::clicked, this, [this] {
            const bool part = PageOption[1]->isChecked();
            txtStartPage->setEnabled(part);
            txtEndPage->setEnabled(part);
        });
    }
    PageOption[0]->setChecked(true);
    // Range fields of up to 5 characters start at "1" and disabled. Their edits are corrected by
    // onFirstPageEdited and onLastPageEdited rather than keepDigits.
    txtStartPage = numberField(QStringLiteral("txtStartPage"), QStringLiteral("1"), 5, this);
    txtEndPage = numberField(QStringLiteral("txtEndPage"), QStringLiteral("1"), 5, this);
    txtStartPage->setEnabled(false);
    txtEndPage->setEnabled(false);
    connect(txtStartPage, &QLineEdit::textEdited, this, &frmGV_PrintPreview::onFirstPageEdited);
    connect(txtEndPage, &QLineEdit::textEdited, this, &frmGV_PrintPreview::onLastPageEdited);
    pages->addWidget(txtStartPage, 1, 0);
    pages->addWidget(new QLabel(QStringLiteral("-"), this), 1, 1, Qt::AlignCenter);
    pages->addWidget(txtEndPage, 1, 2);
    right->addWidget(fraPages);

    auto* pageRow = new QHBoxLayout;
    lblCurrPage = new QLabel(QStringLiteral("1"), this);
    lblTotPage = new QLabel(QStringLiteral("1"), this);
    for (QLabel* l : {lblCurrPage, lblTotPage}) {
        // Both counters share one style; the object name is picked by comparing pointers.
        l->setObjectName(l == lblCurrPage ? QStringLiteral("lblCurrPage") : QStringLiteral("lblTotPage"));
        l->setAutoFillBackground(true);
        l->setStyleSheet(
            QStringLiteral("QLabel { background: #C0FFC0; border: 1px solid #80A080; padding: 1px 4px; }"));
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 10);
    }
    pageRow->addWidget(new QLabel(QStringLiteral("Page"), this));
    pageRow->addWidget(lblCurrPage);
    pageRow->addWidget(new QLabel(QStringLiteral("/"), this));
    pageRow->addWidget(lblTotPage);
    pageRow->addStretch(1);
    right->addLayout(pageRow);
    connect(vaSpreadPreview1, &GridPreview::pageChanged, this, [this] { showPages(); });

    right->addStretch(1);
    btnPrint = new QPushButton(QStringLiteral("&Print"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnPrint, &QPushButton::clicked, this, [this] { printSheet(); });
    // The done override also runs on Close, so DateLine is cleared here as well.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    right->addWidget(btnPrint);
    right->addWidget(btnClose);

    auto* panel = new QWidget(this);
    panel->setLayout(right);
    // A fixed width for the panel means a wider window only grows the preview side.
    panel->setFixedWidth(panel->sizeHint().width() + 10);
    auto* whole = new QHBoxLayout(this);
    whole->addLayout(left, 1);
    whole->addWidget(panel);
    resize(980, 720);
}

// Only fills the controls. setText, setCurrentIndex and setChecked emit none of the user signals
// connected in build(), so nothing is applied or saved here. An unknown view mode text gives a
// code below 0, which is clamped to the first item. A percent text not in the list leaves "100".
void frmGV_PrintPreview::showOptions(const PreviewOptions& o)
{
    cmbViewMode->setCurrentIndex(std::max(0, PreviewSettings::viewModeCode(o.viewMode)));
    txtMultiCnt[0]->setText(o.columns);
    txtMultiCnt[1]->setText(o.rows);
    cmbPercent->setCurrentText(o.percent);
    for (std::size_t i = 0; i < 4; ++i)
        txtMagin[i]->setText(o.margins[i]);
    txtHeader->setText(o.header);
    txtFooter->setText(o.footer);
    optPaperDir[o.landscape ? 0 : 1]->setChecked(true);
}

// Reads the same fields that showOptions writes, so a save followed by a load round-trips.
// landscape comes from index 0 alone.
PreviewOptions frmGV_PrintPreview::options() const
{
    PreviewOptions o;
    o.viewMode = cmbViewMode->currentText();
    o.columns = txtMultiCnt[0]->text();
    o.rows = txtMultiCnt[1]->text();
    o.percent = cmbPercent->currentText();
    for (std::size_t i = 0; i < 4; ++i)
        o.margins[i] = txtMagin[i]->text();
    o.header = txtHeader->text();
    o.footer = txtFooter->text();
    o.landscape = optPaperDir[0]->isChecked();
    return o;
}

// A code below 0 leaves the pane's view type unchanged, and it also disables both the percent and
// the multi-page controls. Each mode pushes only its own values, and only its own controls stay
// enabled.
void frmGV_PrintPreview::applyViewMode()
{
    const int code = PreviewSettings::viewModeCode(cmbViewMode->currentText());
    if (code >= 0)
        vaSpreadPreview1->setViewType(code);
    if (code == GridPreview::Percentage)
        vaSpreadPreview1->setZoomPercent(wholeNumber(cmbPercent->currentText()));
    if (code == GridPreview::MultiplePage) {
        vaSpreadPreview1->setPagesAcross(wholeNumber(txtMultiCnt[0]->text()));
        vaSpreadPreview1->setPagesDown(wholeNumber(txtMultiCnt[1]->text()));
    }
    const bool percent = code == GridPreview::Percentage;
    cmbPercent->setEnabled(percent);
    lblPercent->setEnabled(percent);
    const bool multiple = code == GridPreview::MultiplePage;
    for (QLineEdit* f : txtMultiCnt)
        f->setEnabled(multiple);
    for (QLabel* l : lblMulti)
        l->setEnabled(multiple);
    btnMultiApply->setEnabled(multiple);
}

void frmGV_PrintPreview::applyHeaderFooter()
{
    GridPrintSettings& s = m_job.Sheet->printSettings();
    // Only the header markup receives the job's DateLine.
    s.header = PrintRules::headerMarkup(txtHeader->text(), m_job.DateLine);
    s.footer = PrintRules::footerMarkup(txtFooter->text());
    // Always printed with the table's frame, headers, lines and colours, every row.
    s.border = s.columnHeaders = s.rowHeaders = s.gridLines = s.colors = s.headerShading = true;
    s.allRows = true;
    s.abortMessage = QStringLiteral("Printing - Click Cancel to quit");
    s.jobName = QStringLiteral("Print");
}

void frmGV_PrintPreview::applyMargins()
{
    GridPrintSettings& s = m_job.Sheet->printSettings();
    // Field order top, bottom, left, right matches the captions in build().
    s.marginTop = PrintRules::previewMarginTwips(txtMagin[0]->text());
    s.marginBottom = PrintRules::previewMarginTwips(txtMagin[1]->text());
    s.marginLeft = PrintRules::previewMarginTwips(txtMagin[2]->text());
    s.marginRight = PrintRules::previewMarginTwips(txtMagin[3]->text());
}

void frmGV_PrintPreview::applyOrientation()
{
    // Only index 0 is consulted; any state other than landscape checked means portrait.
    m_job.Sheet->printSettings().orientation = optPaperDir[0]->isChecked() ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait;
}

void frmGV_PrintPreview::bindPane()
{
    // Runs after each change so the pane is handed the sheet's current printSettings.
    vaSpreadPreview1->bind(m_job.Sheet, m_job.Sheet->printSettings());
}

void frmGV_PrintPreview::showPages()
{
    // The current page comes from the pane and the total from the sheet.
    lblCurrPage->setText(QString::number(vaSpreadPreview1->currentPage()));
    lblTotPage->setText(QString::number(m_job.Sheet->pageCount()));
}

void frmGV_PrintPreview::onFirstPageEdited()
{
    // The start text is corrected against the page count. setText runs only on a change, so an
    // accepted edit keeps its cursor, and setText does not re-emit textEdited.
    const QString text = PrintRules::firstPageText(txtStartPage->text(), m_job.Sheet->pageCount());
    if (text != txtStartPage->text())
        txtStartPage->setText(text);
}

void frmGV_PrintPreview::onLastPageEdited()
{
    // The end page is checked against the start page and the total. Editing the start page later
    // does not re-check the end page.
    const QString text = PrintRules::lastPageText(txtEndPage->text(), wholeNumber(txtStartPage->text()),
                                                  m_job.Sheet->pageCount());
    if (text != txtEndPage->text())
        txtEndPage->setText(text);
}

void frmGV_PrintPreview::saveSettings()
{
    // Updates the in-memory record for this title, then writes the whole file. On failure the hook
    // gets the error text.
    m_settings.store(m_job.Title, options());
    QString error;
    if (!m_settings.save(m_settingsPath, &error))
        m_message(this, error);
}

bool frmGV_PrintPreview::printSheet()
{
    GridPrintSettings& s = m_job.Sheet->printSettings();
    // The range values are copied even when ALL is chosen; allPages decides which applies.
    s.allPages = PageOption[0]->isChecked();
    s.firstPage = wholeNumber(txtStartPage->text());
    s.lastPage = wholeNumber(txtEndPage->text());
    QPrinter printer(QPrinter::HighResolution);
    // A non-empty outputFile prints a PDF to that file. Otherwise the printer's default
    // destination is used.
    if (!s.outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(s.outputFile);
    }
    if (m_job.Sheet->print(printer, this))
        return true;
    // Cancelled by the user: nothing to say. Otherwise the printer never started; say so, as the
    // chart's print does, rather than leave the user waiting for paper.
    if (printer.printerState() != QPrinter::Aborted && m_message) {
        // Picks the reason: an unwritable file when printing to one, no printer name when none is
        // set up, or else that named printer not ready.
        const QString why = !s.outputFile.isEmpty() ? tr("the file %1 cannot be written").arg(s.outputFile)
            : printer.printerName().isEmpty()       ? tr("no printer is set up")
                                                    : tr("the printer %1 is not ready").arg(printer.printerName());
        m_message(this, tr("The list could not be printed: %1.").arg(why));
    }
    return false;
}

void frmGV_PrintPreview::done(int result)
{
    // Every close path (Close, Escape, accept, reject) ends in done, so DateLine is cleared
    // exactly once per closing.
    m_job.DateLine.clear();
    QDialog::done(result);
}

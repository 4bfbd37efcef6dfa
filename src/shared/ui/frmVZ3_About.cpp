/*
 * Builds the About dialog: a picture painted in code, the caption, a clickable home page label and
 * the settings folder, stacked above a centred Close button. The constructor installs the dialog
 * as event filter on the home page label, and eventFilter checks the label's text with homePageUrl
 * before handing it to the opener. The settings text starts as the running program's CFG folder
 * and can be replaced later through setSettingsFolder.
 */
#include "shared/ui/frmVZ3_About.h"

#include "shared/ProgramFolder.h"
#include "shared/ui/HomePage.h"

#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A panel meter's face: the product drawn, so no image file has to travel with the programs.
QPixmap aboutPicture()
{
    // A fixed 360 × 170 canvas, cleared to transparent so the rounded bezel corners show the
    // dialog behind them.
    const QSize size(360, 170);
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient bezel(0, 0, 0, size.height());
    bezel.setColorAt(0, QColor(0x5a, 0x5f, 0x66));
    bezel.setColorAt(1, QColor(0x23, 0x26, 0x2b));
    p.setPen(Qt::NoPen);
    p.setBrush(bezel);
    p.drawRoundedRect(QRectF(QPointF(0, 0), size), 12, 12);

    // The display spans the width less 16 px on each side: 360 - 32 = 328 px wide and 92 px high.
    const QRectF window(16, 16, size.width() - 32, 92);
    p.setBrush(QColor(0x0b, 0x0b, 0x0d));
    p.drawRoundedRect(window, 6, 6);

    QFont big(QStringLiteral("Monospace"));
    big.setStyleHint(QFont::TypeWriter);
    big.setBold(true);
    big.setPixelSize(58);
    p.setFont(big);
    p.setPen(QColor(0xff, 0x3b, 0x2f));
    // The large text is kept out of the rightmost 100 px of the display, so it cannot run under
    // the PV and SV labels drawn there.
    p.drawText(window.adjusted(14, 0, -100, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("VZ3"));

    QFont small = big;
    small.setPixelSize(22);
    p.setFont(small);
    p.setPen(QColor(0x46, 0xe0, 0x5c));
    // PV sits at the top right and SV at the bottom right, each 12 px in from its edge and 14 px
    // in from the right.
    p.drawText(window.adjusted(0, 12, -14, 0), Qt::AlignTop | Qt::AlignRight, QStringLiteral("PV"));
    p.setPen(QColor(0xff, 0xbc, 0x12));
    p.drawText(window.adjusted(0, 0, -14, -12), Qt::AlignBottom | Qt::AlignRight, QStringLiteral("SV"));

    // The key row under the display.
    const QStringList keys{QStringLiteral("SET"), QStringLiteral("\u25C0"), QStringLiteral("\u25BC"),
                           QStringLiteral("\u25B2")};
    QFont keyFont;
    keyFont.setPixelSize(13);
    keyFont.setBold(true);
    p.setFont(keyFont);
    const qreal keyWidth = 56, gap = 14;
    // Centres the key row: four keys of 56 px and three gaps of 14 px take 266 px, so x starts at
    // (360 - 266) / 2 = 47.
    qreal x = (size.width() - (keys.size() * keyWidth + (keys.size() - 1) * gap)) / 2;
    for (const QString& key : keys) {
        const QRectF r(x, 124, keyWidth, 30);
        p.setPen(QPen(QColor(0x18, 0x1a, 0x1d), 1));
        p.setBrush(QColor(0x8a, 0x90, 0x98));
        p.drawRoundedRect(r, 5, 5);
        p.setPen(QColor(0x10, 0x10, 0x10));
        p.drawText(r, Qt::AlignCenter, key);
        x += keyWidth + gap;
    }
    return pixmap;
}

} // namespace

// When openUrl is empty it is replaced by the desktop's URL handler, so eventFilter can always
// call m_openUrl.
frmVZ3_About::frmVZ3_About(const QString& programCaption, const QString& homePage, UrlOpener openUrl, QWidget* parent)
    : QDialog(parent)
    , m_openUrl(openUrl ? std::move(openUrl)
                        : UrlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); }))
{
    setObjectName(QStringLiteral("frmVZ3_About"));
    setWindowTitle(QStringLiteral("About"));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picAbout"));
    picture->setPixmap(aboutPicture());
    picture->setAlignment(Qt::AlignCenter);

    auto* caption = new QLabel(programCaption, this);
    caption->setObjectName(QStringLiteral("lblCaption"));
    QFont captionFont = caption->font();
    captionFont.setPointSizeF(captionFont.pointSizeF() * 1.6);
    captionFont.setBold(true);
    caption->setFont(captionFont);
    caption->setAlignment(Qt::AlignCenter);

    m_homePage = new QLabel(homePage, this);
    m_homePage->setObjectName(QStringLiteral("lblHomePage"));
    // Plain text, so the setting is shown exactly as written and is never rendered as rich text or
    // a link; eventFilter handles the click instead.
    m_homePage->setTextFormat(Qt::PlainText);
    QFont linkFont = m_homePage->font();
    linkFont.setUnderline(true);
    m_homePage->setFont(linkFont);
    QPalette linkPalette = m_homePage->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xcc));
    m_homePage->setPalette(linkPalette);
    m_homePage->setCursor(Qt::PointingHandCursor);
    m_homePage->setAlignment(Qt::AlignCenter);
    // The dialog sees the label's events before the label does, which is how eventFilter catches
    // the click.
    m_homePage->installEventFilter(this);

    // An installed program keeps its settings in the user's folder, not beside itself: say which.
    m_settings = new QLabel(this);
    m_settings->setObjectName(QStringLiteral("lblSettings"));
    m_settings->setTextFormat(Qt::PlainText);
    m_settings->setAlignment(Qt::AlignCenter);
    m_settings->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Runs after m_settings is created, because setSettingsFolder writes straight into that label.
    setSettingsFolder(ProgramFolder::forRunningProgram().cfgDir());

    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 14);
    layout->setSpacing(10);
    layout->addWidget(picture);
    layout->addWidget(caption);
    layout->addWidget(m_homePage);
    layout->addWidget(m_settings);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmVZ3_About::setSettingsFolder(const QString& folder)
{
    // Native separators, so the path is written the way the platform writes paths, for example
    // with backslashes on Windows.
    m_settings->setText(QStringLiteral("Settings are kept in\n") + QDir::toNativeSeparators(folder));
}

bool frmVZ3_About::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release on the home page label is handled here; every other event goes on
    // to QDialog.
    if (watched == m_homePage && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The label shows a setting: anything but a web address is shown and never opened.
        const QUrl url = homePageUrl(m_homePage->text());
        if (!url.isEmpty())
            m_openUrl(url);
        // The click is consumed even when the text is not a web address, so nothing else reacts to
        // it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

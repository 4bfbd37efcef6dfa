/*
 * Builds the fixed-size dark lamp panel: a send lamp and a receive lamp, each above its caption,
 * in a two-column grid. The two slots only pass the state on to the lamps.
 */
#include "link/ui/LinkLampsPanel.h"

#include "link/ui/LinkLamp.h"

#include <QGridLayout>
#include <QLabel>

LinkLampsPanel::LinkLampsPanel(QWidget* parent)
    : QWidget(parent)
    , shpSend(new LinkLamp(kSendColour, this))
    , shpRecv(new LinkLamp(kRecvColour, this))
{
    setObjectName(QStringLiteral("picLamps"));
    // The lamps inherit this palette and paint around their discs with its Window colour, so they
    // blend into the panel.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kPanelColour);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    shpSend->setObjectName(QStringLiteral("shpSend"));
    shpRecv->setObjectName(QStringLiteral("shpRecv"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(10, 6, 10, 4);
    layout->setHorizontalSpacing(14);
    layout->setVerticalSpacing(2);
    int column = 0;
    // Send goes in column 0 and Recv in column 1, with each caption in row 1 under its lamp.
    for (auto [lamp, caption] : {std::pair{shpSend, "Send"}, std::pair{shpRecv, "Recv"}}) {
        auto* label = new QLabel(QLatin1String(caption), this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(lamp, 0, column, Qt::AlignCenter);
        layout->addWidget(label, 1, column, Qt::AlignCenter);
        ++column;
    }
}

void LinkLampsPanel::setSendLit(bool lit)
{
    shpSend->setLit(lit);
}

void LinkLampsPanel::setRecvLit(bool lit)
{
    shpRecv->setLit(lit);
}

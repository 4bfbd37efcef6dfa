/*
 * The modal Publish Setup dialog edits a copy of the current settings. showSettings fills the
 * fields, and edited builds a record from them on top of the stored copy, which keeps a stored
 * password when its field is left empty. Warnings are recomputed as the relevant fields change. On
 * OK, confirm refuses settings that have a problem and keeps the dialog open. If saving fails it
 * still accepts, so the settings apply for this run only.
 */
#include "publish/ui/frmVZ3_Set_Publish.h"

#include "shared/NumberText.h"
#include "shared/ui/DialogButtons.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// A pattern marks a numeric box: it is validated, right-aligned and kept about six digits wide.
QLineEdit* textBox(const QString& name, QWidget* parent, const QString& pattern = {})
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    if (!pattern.isEmpty()) {
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
        box->setAlignment(Qt::AlignRight);
        box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
    }
    return box;
}

// Hidden until showText gives it text. Plain text keeps file names and messages from being read as
// markup.
QLabel* noteLabel(const QString& name, const char* colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    label->hide();
    return label;
}

// Empty text hides the label, so an unused note takes no room.
void showText(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

} // namespace

// Replies and the file picker go through m_message and m_pickFile; setMessageHook replaces the
// first.
frmVZ3_Set_Publish::frmVZ3_Set_Publish(const QString& cfgDir, const PublishSettings& current, QWidget* parent)
    : QDialog(parent)
    , m_cfgDir(cfgDir)
    , m_settings(current)
    , m_message(messageBoxHook())
    , m_pickFile([](QWidget* owner, const QString& start) {
        return QFileDialog::getOpenFileName(owner, QStringLiteral("CA File"), start,
                                            QStringLiteral("Certificates (*.crt *.pem);;All files (*)"));
    })
{
    build();
    // Must follow build, because showSettings writes into the widgets build creates.
    showSettings(current);
}

void frmVZ3_Set_Publish::build()
{
    setObjectName(QStringLiteral("frmVZ3_Set_Publish"));
    setWindowTitle(QStringLiteral("Publish Setup"));
    setModal(true);

    m_enabled = new QCheckBox(QStringLiteral("&Publish live values to the broker"), this);
    m_enabled->setObjectName(QStringLiteral("chbPublish"));
    m_host = textBox(QStringLiteral("txtHost"), this);
    // The validator allows zero to five digits, so 0 or 99999 can be typed; the range check in
    // confirm refuses them.
    m_port = textBox(QStringLiteral("txtPort"), this, QStringLiteral("[0-9]{0,5}"));
    m_prefix = textBox(QStringLiteral("txtPrefix"), this);
    m_clientId = textBox(QStringLiteral("txtClientId"), this);
    m_user = textBox(QStringLiteral("txtUser"), this);
    m_password = textBox(QStringLiteral("txtPassword"), this);
    m_password->setEchoMode(QLineEdit::Password);
    m_tls = new QCheckBox(QStringLiteral("&TLS"), this);
    m_tls->setObjectName(QStringLiteral("chbTls"));
    m_caFile = textBox(QStringLiteral("txtCaFile"), this);
    m_caFile->setPlaceholderText(QStringLiteral("empty: the system's certificate store"));
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("btnCaFile"));
    // Keeps Enter from pressing this button, so it still goes to the dialog's default button.
    browse->setAutoDefault(false);
    browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 20);
    // Up to 9999 can be typed, above the 3600 maximum; confirm's check catches it.
    m_interval = textBox(QStringLiteral("txtInterval"), this, QStringLiteral("[0-9]{0,4}"));

    auto* form = new QFormLayout;
    form->addRow(m_enabled);
    form->addRow(QStringLiteral("Broker &host"), m_host);
    form->addRow(QStringLiteral("P&ort"), m_port);
    form->addRow(QStringLiteral("Topic p&refix"), m_prefix);
    form->addRow(QStringLiteral("Client &id"), m_clientId);
    form->addRow(QStringLiteral("&User name"), m_user);
    form->addRow(QStringLiteral("Pass&word"), m_password);
    auto* caRow = new QHBoxLayout;
    caRow->addWidget(m_caFile, 1);
    caRow->addWidget(browse);
    form->addRow(m_tls);
    // A row of several controls takes its label's key only through an explicit buddy.
    const auto rowLabel = [this](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    form->addRow(rowLabel(QStringLiteral("&CA file"), m_caFile), caRow);
    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(m_interval);
    intervalRow->addWidget(
        new QLabel(QStringLiteral("sec (%1 to %2)").arg(kMinPublishInterval).arg(kMaxPublishInterval), this));
    intervalRow->addStretch();
    form->addRow(rowLabel(QStringLiteral("I&nterval"), m_interval), intervalRow);

    auto* note = new QLabel(QStringLiteral("Each meter's values go to <prefix>/meter/<address>, the link's state to "
                                           "<prefix>/status (QoS 1, retained)."),
                            this);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #505050;"));

    m_notice = noteLabel(QStringLiteral("lblNotice"), "#B00000", this);
    m_warnings = noteLabel(QStringLiteral("lblWarning"), "#A04000", this);

    QDialogButtonBox* buttons = okCancelButtons(this);
    // OK runs confirm instead of accept, so the dialog closes only when confirm calls accept.
    connect(buttons, &QDialogButtonBox::accepted, this, &frmVZ3_Set_Publish::confirm);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_notice);
    layout->addLayout(form);
    layout->addWidget(m_warnings);
    layout->addWidget(note);
    layout->addWidget(buttons);
    m_host->setMinimumWidth(280);

    // Both boxes also decide which fields are enabled, including the CA file row, which needs TLS
    // as well.
    connect(m_enabled, &QCheckBox::toggled, this, &frmVZ3_Set_Publish::enableFields);
    connect(m_tls, &QCheckBox::toggled, this, &frmVZ3_Set_Publish::enableFields);
    for (QCheckBox* box : {m_enabled, m_tls})
        connect(box, &QCheckBox::toggled, this, &frmVZ3_Set_Publish::showWarnings);
    // These are the fields publishSettingsWarnings depends on. The user name is among them because
    // edited drops the password when it is empty.
    for (QLineEdit* box : {m_host, m_port, m_user, m_password})
        connect(box, &QLineEdit::textChanged, this, &frmVZ3_Set_Publish::showWarnings);
    connect(browse, &QPushButton::clicked, this, [this] {
        // The picker starts at the current path; Cancel returns empty and leaves the field as it
        // was.
        const QString file = m_pickFile(this, m_caFile->text());
        if (!file.isEmpty())
            m_caFile->setText(file);
    });
}

void frmVZ3_Set_Publish::showSettings(const PublishSettings& s)
{
    m_enabled->setChecked(s.Enabled);
    m_host->setText(s.Host);
    m_port->setText(QString::number(s.Port));
    m_prefix->setText(s.TopicPrefix);
    m_clientId->setText(s.ClientId);
    m_user->setText(s.UserName);
    // The stored password stays out of the field: typing replaces it, an empty field keeps it.
    m_password->clear();
    m_password->setPlaceholderText(s.Password.isEmpty() ? QString() : QStringLiteral("(stored; type to replace)"));
    m_tls->setChecked(s.Tls);
    m_caFile->setText(s.CaFile);
    m_interval->setText(QString::number(s.IntervalSeconds));
    // setChecked emits toggled only on a change, so the enabled states and warnings are set here
    // explicitly.
    enableFields();
    showWarnings();
}

void frmVZ3_Set_Publish::setNotice(const QString& text)
{
    showText(m_notice, text);
}

void frmVZ3_Set_Publish::showWarnings()
{
    // One warning per line; none hides the label.
    showText(m_warnings, publishSettingsWarnings(edited()).join(u'\n'));
}

void frmVZ3_Set_Publish::enableFields()
{
    const bool on = m_enabled->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(m_host), static_cast<QWidget*>(m_port), static_cast<QWidget*>(m_prefix),
          static_cast<QWidget*>(m_clientId), static_cast<QWidget*>(m_user), static_cast<QWidget*>(m_password),
          static_cast<QWidget*>(m_tls), static_cast<QWidget*>(m_interval)})
        w->setEnabled(on);
    // The CA file applies only with publishing and TLS both on.
    const bool tls = on && m_tls->isChecked();
    m_caFile->setEnabled(tls);
    // The browse button is not kept as a member, so it is found by the object name build gave it.
    findChild<QPushButton*>(QStringLiteral("btnCaFile"))->setEnabled(tls);
}

PublishSettings frmVZ3_Set_Publish::edited() const
{
    // Starting from the stored record keeps the password when its field is left empty.
    PublishSettings s = m_settings;
    s.Enabled = m_enabled->isChecked();
    s.Host = m_host->text().trimmed();
    s.Port = NumberText::wholeNumber(m_port->text());
    s.TopicPrefix = m_prefix->text().trimmed();
    s.ClientId = m_clientId->text().trimmed();
    s.UserName = m_user->text();
    if (!m_password->text().isEmpty())
        s.Password = m_password->text();
    if (s.UserName.isEmpty())
        s.Password.clear(); // no user name, no password: the way to forget a stored one
    s.Tls = m_tls->isChecked();
    s.CaFile = m_caFile->text().trimmed();
    s.IntervalSeconds = NumberText::wholeNumber(m_interval->text());
    return s;
}

void frmVZ3_Set_Publish::confirm()
{
    const PublishSettings s = edited();
    // The problem is shown and the dialog stays open for correction.
    if (const QString problem = publishSettingsProblem(s); !problem.isEmpty()) {
        m_message(this, problem);
        return;
    }
    // A failed save is reported, but the dialog still accepts below.
    if (QString reason; !savePublishSettings(m_cfgDir, s, &reason)) {
        m_message(this,
                  QStringLiteral("The settings could not be saved in %1 (%2); they apply until VZ3 ends.")
                      .arg(m_cfgDir, reason));
    }
    // A later edited call starts from what was just accepted.
    m_settings = s;
    accept();
}

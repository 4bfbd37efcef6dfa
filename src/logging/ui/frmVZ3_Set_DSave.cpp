/*
 * Builds the modal Data Save Setting dialog and fills it from loadLogDialogText when constructed.
 * On OK it checks the folder and file name, clamps the interval, writes the texts with
 * saveLogSettingsText, turns them into m_settings with logSettingsOfText and accepts. Close
 * rejects and leaves m_settings as handed in. Message boxes and the folder picker are called
 * through std::function members that setMessageHook and setFolderPicker replace, and the red
 * example lines follow the by-date check box through showExamples.
 */
#include "logging/ui/frmVZ3_Set_DSave.h"

#include "logging/ui/FolderLabel.h"
#include "shared/SettingsFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

const QColor kExampleRed{0xC0, 0x00, 0x00};

QLineEdit* numberBox(const QString& name, const QString& pattern, int chars, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
    box->setAlignment(Qt::AlignRight);
    // Width fits chars + 1 zeros plus 12 pixels, so 3 chars leaves room for "0000"; the validator
    // refuses text that cannot match the pattern.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(chars + 1, u'0')) + 12);
    return box;
}

QComboBox* choiceBox(const QString& name, const QStringList& items, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

// A file may hold a text that is not one of the items ("yes"); show it as it is rather than
// silently replacing it, so OK keeps what the file said unless the operator picks another.
void selectText(QComboBox* box, const QString& text)
{
    // Exact, case-sensitive search: "yes" does not find "Yes", so it is added as an extra item and
    // selected.
    int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        box->addItem(text);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

QLabel* exampleLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, kExampleRed);
    label->setPalette(p);
    return label;
}

} // namespace

frmVZ3_Set_DSave::frmVZ3_Set_DSave(const QString& cfgDir, const LogSettings& current, QWidget* parent)
    : QDialog(parent)
    , m_cfgDir(cfgDir)
    , m_settings(current)
    , m_message(messageBoxHook())
    , m_pickFolder([](QWidget* owner, const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
    })
{
    build();
    // build must run first so the controls exist; the texts come from the config folder, with the
    // settings handed in passed along.
    showTexts(loadLogDialogText(m_cfgDir, m_settings));
}

void frmVZ3_Set_DSave::build()
{
    setObjectName(QStringLiteral("frmVZ3_Set_DSave"));
    setWindowTitle(tr("Data Save Setting"));
    setModal(true);

    m_save = choiceBox(QStringLiteral("cmbSave"), {QStringLiteral("Yes"), QStringLiteral("No")}, this);
    // Up to three digits; an empty box is accepted while typing and clampIntervalText settles it
    // later.
    m_interval = numberBox(QStringLiteral("txtSaveInterval"), QStringLiteral("[0-9]{0,3}"), 3, this);
    m_unit = choiceBox(QStringLiteral("cmbUnit"), {QStringLiteral("sec"), QStringLiteral("min")}, this);
    m_folder = new FolderLabel(this);
    m_folder->setObjectName(QStringLiteral("lblFolder"));
    m_fileName = new QLineEdit(this);
    m_fileName->setObjectName(QStringLiteral("txtFName"));
    m_byDate = new QCheckBox(tr("Save by date"), this);
    m_byDate->setObjectName(QStringLiteral("chbDSaveF"));
    // Hour and minute accept an optional minus and up to three digits; this dialog does not
    // range-check them, and texts() hands them on as typed.
    m_dayHour = numberBox(QStringLiteral("txtDayHH"), QStringLiteral("-?[0-9]{0,3}"), 3, this);
    m_dayMinute = numberBox(QStringLiteral("txtDayMM"), QStringLiteral("-?[0-9]{0,3}"), 3, this);
    m_example1 = exampleLabel(QStringLiteral("lblMSG"), this);
    m_example2 = exampleLabel(QStringLiteral("lblMSG2"), this);
    m_example1->setIndent(16);
    m_example2->setIndent(16);
    auto* ok = new QPushButton(tr("&OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto* close = new QPushButton(tr("&Close"), this);
    close->setObjectName(QStringLiteral("btnCancel"));
    // Enter confirms the box being typed in, it does not close the dialog.
    ok->setAutoDefault(false);
    close->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(tr("Save"), this), 0, 0);
    auto* saveRow = new QHBoxLayout;
    saveRow->addWidget(m_save);
    saveRow->addSpacing(16);
    saveRow->addWidget(new QLabel(tr("Interval"), this));
    saveRow->addWidget(m_interval);
    saveRow->addSpacing(16);
    saveRow->addWidget(new QLabel(tr("Unit"), this));
    saveRow->addWidget(m_unit);
    saveRow->addStretch();
    fields->addLayout(saveRow, 0, 1);
    fields->addWidget(new QLabel(tr("Folder"), this), 1, 0);
    fields->addWidget(m_folder, 1, 1);
    fields->addWidget(new QLabel(tr("Filename"), this), 2, 0);
    fields->addWidget(m_fileName, 2, 1);
    auto* dayRow = new QHBoxLayout;
    dayRow->addWidget(m_byDate);
    dayRow->addSpacing(24);
    dayRow->addWidget(new QLabel(tr("TIME :"), this));
    dayRow->addWidget(m_dayHour);
    dayRow->addWidget(new QLabel(tr("H"), this));
    dayRow->addWidget(m_dayMinute);
    dayRow->addWidget(new QLabel(tr("M"), this));
    dayRow->addStretch();
    fields->addLayout(dayRow, 3, 1);

    // An unnamed heading; only the two named example labels change with the check box.
    auto* example = exampleLabel(QString(), this);
    example->setText(tr("EX) Create filename "));
    auto* examples = new QVBoxLayout;
    examples->setSpacing(2);
    examples->addWidget(example);
    examples->addWidget(m_example1);
    examples->addWidget(m_example2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);

    auto* top = new QVBoxLayout(this);
    top->addLayout(fields);
    top->addSpacing(6);
    top->addLayout(examples);
    top->addSpacing(6);
    top->addLayout(buttons);
    // The dialog takes its size from the layout's size hints and cannot be resized by the user.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // Clamped when the entry is confirmed (Enter or leaving the box) and again on OK, not on every
    // keystroke: clearing the box to type a new number must not put "1" in front of it.
    connect(m_interval, &QLineEdit::editingFinished, this, &frmVZ3_Set_DSave::clampInterval);
    connect(m_byDate, &QCheckBox::toggled, this, &frmVZ3_Set_DSave::showExamples);
    connect(m_folder, &FolderLabel::clicked, this, &frmVZ3_Set_DSave::pickFolder);
    connect(ok, &QPushButton::clicked, this, &frmVZ3_Set_DSave::confirm);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

std::pair<QString, QString> frmVZ3_Set_DSave::exampleTexts(bool byDate)
{
    if (byDate)
        return {QStringLiteral("-. DEVICE = 1 :  _01_YYYYMMDD.DAT"),
                QStringLiteral("-. DEVICE = 99 :  _99_YYYYMMDD.DAT")};
    return {QStringLiteral("-. DEVICE = 1 :  _01.DAT"), QStringLiteral("-. DEVICE = 99 :  _99.DAT")};
}

void frmVZ3_Set_DSave::showTexts(const LogSettingsText& text)
{
    selectText(m_save, text.save);
    // A value from the file passes through clampIntervalText before it is shown, the same rule
    // used when editing.
    m_interval->setText(clampIntervalText(text.interval));
    selectText(m_unit, text.unit);
    m_folder->setText(text.folder);
    // The tooltip holds the whole path because the label elides the middle.
    m_folder->setToolTip(text.folder);
    m_fileName->setText(text.fileName);
    m_byDate->setChecked(text.byDate);
    m_dayHour->setText(text.dayHour);
    m_dayMinute->setText(text.dayMinute);
    // Called directly because setChecked emits toggled only when the state changes, so an
    // unchecked start would leave the examples empty.
    showExamples();
}

LogSettingsText frmVZ3_Set_DSave::texts() const
{
    return {m_save->currentText(), m_interval->text(),    m_unit->currentText(), m_folder->text(),
            m_fileName->text(),    m_byDate->isChecked(), m_dayHour->text(),     m_dayMinute->text()};
}

void frmVZ3_Set_DSave::clampInterval()
{
    const QString clamped = clampIntervalText(m_interval->text());
    // Writes back only on a change, so an entry that is already valid keeps its cursor and undo
    // history.
    if (clamped != m_interval->text())
        m_interval->setText(clamped);
}

void frmVZ3_Set_DSave::showExamples()
{
    const auto [first, second] = exampleTexts(m_byDate->isChecked());
    m_example1->setText(first);
    m_example2->setText(second);
}

void frmVZ3_Set_DSave::pickFolder()
{
    // The picker opens at the current folder; an empty result means cancel and keeps the old
    // folder.
    QString chosen = m_pickFolder(this, kFolderPickerTitle, m_folder->text());
    if (chosen.isEmpty())
        return;
    // Cuts the result at its first NUL character, if it has one, so only the text before it
    // becomes the folder.
    const qsizetype nul = chosen.indexOf(QChar(u'\0'));
    if (nul >= 0)
        chosen.truncate(nul);
    m_folder->setText(chosen);
    m_folder->setToolTip(chosen);
}

void frmVZ3_Set_DSave::confirm()
{
    // A missing folder is reported before a missing file name; each case shows a message and
    // leaves the dialog open.
    if (m_folder->text().isEmpty()) {
        m_message(this, tr("Select Folder."));
        return;
    }
    if (m_fileName->text().isEmpty()) {
        m_message(this, tr("Input Filename."));
        return;
    }
    // Clamps again here, since the last entry may not have produced editingFinished before OK.
    clampInterval();
    const LogSettingsText text = texts();
    // A failed write shows a message but does not stop OK: m_settings still takes the new values
    // and the dialog is accepted.
    if (!saveLogSettingsText(m_cfgDir, text))
        m_message(this, SettingsFile::notSavedText(QLatin1String(kSaveDataName)));
    m_settings = logSettingsOfText(text);
    accept();
}

#pragma once
#include <QDate>
#include <QDialog>
#include <QtGlobal>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

/// "X-axis Scale": start and end of the time window inside the file, each a date picked from the
/// calendar and a typed time. Checks the entry (XScaleCheck) and gives the two range texts; a file
/// within one day locks both dates. Values in, values out.
class frmGV_XScale final : public QDialog {
    Q_OBJECT
public:
    struct Input {
        QString firstTime, lastTime;  ///< the file's, as shown
        QString rangeStart, rangeEnd; ///< the current range
        std::optional<qint64> firstSeconds, lastSeconds;
    };
    /// Shows the calendar for a date label's text and returns the chosen date ("" for none).
    using DatePicker = std::function<QString(const QString& recvDate, QWidget* parent)>;
    using Message = std::function<void(QWidget* parent, const QString& text)>;

    frmGV_XScale(const Input& input, DatePicker picker, Message message, QWidget* parent = nullptr);

    QString rangeStart() const { return m_rangeStart; }
    QString rangeEnd() const { return m_rangeEnd; }
    bool isSingleDay() const { return m_singleDay; }
    /// A click on the start (0) or end (1) date label.
    void clickDate(int index);
    /// The OK button's checks; accepts when they pass.
    void ok();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Input m_input;
    DatePicker m_picker;
    Message m_message;
    bool m_singleDay = false;
    QString m_rangeStart, m_rangeEnd;
    QLabel* lblLoadSDate;
    QLabel* lblLoadEDate;
    QLabel* lblSelectSDate;
    QLabel* lblSelectEDate;
    QLineEdit* txtSelectSTime;
    QLineEdit* txtSelectETime;
};

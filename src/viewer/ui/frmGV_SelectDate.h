#pragma once
#include <QDate>
#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTimer;
class QWidget;

/// "Date Select": a month of day cells under the weekday captions, with the year typed or scrolled
/// and the month picked; a click on a day gives "YYYY-MM-DD" and closes. Starts on the month of the
/// date it is given (or this month). Layout rules live in CalendarMonth.
class frmGV_SelectDate final : public QDialog {
    Q_OBJECT
public:
    /// recvDate: the date label's text ("" for none); today: the computer's date.
    frmGV_SelectDate(const QString& recvDate, QDate today, QWidget* parent = nullptr);

    /// The chosen date text; empty when closed without a choice.
    QString result() const { return m_result; }
    /// Lays out the month now instead of at the next timer tick (tests).
    void refreshNow();
    /// Clicks day (1..31) as the user would.
    void clickDay(int day);
    QWidget* dayCell(int index) const { return picDay.value(index); }
    QLineEdit* yearBox() const { return txtYear; }
    QComboBox* monthBox() const { return cmbMonth; }
    QScrollBar* yearScroll() const { return VScroll1; }

    static constexpr int kCellWidth = 38;
    static constexpr int kCellHeight = 26;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void receive();
    void layOutMonth();

    QDate m_today;
    QString m_recvDate;
    QString m_result;
    QLineEdit* txtYear;
    QScrollBar* VScroll1;
    QComboBox* cmbMonth;
    QWidget* m_days;
    QList<QWidget*> picDay;
    QList<QLabel*> lblDay;
    QLabel* lblCurrDate;
    QTimer* tmrRecv;
    QTimer* tmrRefresh;
};

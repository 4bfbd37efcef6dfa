#pragma once
#include "setup/MeterSettings.h"

#include <QObject>
#include <functional>
#include <memory>

class Clock;
class PollEngine;
class SerialPort;
class SettingsJob;
struct LinkContext;
struct LinkEvent;
struct MeterRestoreResult;

/// A backup or restore asked for on the command line: `--backup ADDR FILE` saves a meter's settings,
/// `--restore FILE ADDR[,ADDR...] [--dry-run]` writes a file to meters one after the other. It opens
/// the link, waits for the meters, runs the settings job, prints the differences and the results, closes
/// the link and ends with an exit code: 0 when every register reads back as written, 1 otherwise, 2
/// for bad arguments or a bad file. Knows no widget.
class SettingsCommand final : public QObject {
    Q_OBJECT
public:
    static constexpr int kOk = 0;
    static constexpr int kFailed = 1;
    static constexpr int kBadInput = 2;

    struct Request {
        bool backup = false;
        QList<int> meters;
        QString file;
        bool dryRun = false;
    };
    /// "2,5,7" as meter addresses 1..99; none when the text is not such a list.
    static std::optional<QList<int>> meterList(const QString& text);

    /// out: the differences and results (stdout); err: what went wrong (stderr).
    SettingsCommand(LinkContext& link, SerialPort& port, Clock& clock, std::function<void(const QString&)> out,
                    std::function<void(const QString&)> err, QObject* parent = nullptr);
    ~SettingsCommand() override;

    /// Checks the request (a restore's file first: nothing is opened for a bad one), then opens the
    /// link. False, with the exit code already given by finished(), when it does not start.
    bool start(const Request& request, const QDateTime& now);
    PollEngine& engine() { return *m_engine; }

Q_SIGNALS:
    void finished(int exitCode);

private:
    void onLinkEvent(const LinkEvent& event);
    void onOnline(bool online);
    void onMeterFinished(const MeterRestoreResult& result);
    void finish(int exitCode);

    LinkContext& m_link;
    std::unique_ptr<PollEngine> m_engine;
    std::unique_ptr<SettingsJob> m_job;
    std::function<void(const QString&)> m_out;
    std::function<void(const QString&)> m_err;
    Request m_request;
    MeterSettings m_file;
    QDateTime m_now;
    int m_exitCode = kOk;
    bool m_closing = false;
    bool m_linkDown = false;
    bool m_done = false;
};

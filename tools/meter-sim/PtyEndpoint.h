#pragma once
#include "SimEndpoint.h"

#include <QTimer>

class QSocketNotifier;

/// A pseudo-terminal whose slave side a host opens as its serial port. Keeps the master readable
/// while no host has the slave open, and survives a host that closes and reopens it.
class PtyEndpoint final : public SimEndpoint {
    Q_OBJECT
public:
    using SimEndpoint::SimEndpoint;
    ~PtyEndpoint() override;

    bool open(QString* error) override;
    QString path() const override { return m_path; }
    void write(const QByteArray& bytes) override;

private:
    void readAvailable();

    int m_master = -1;
    int m_slave = -1;
    QString m_path;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_retry;
};

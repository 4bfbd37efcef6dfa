#pragma once
#include <QByteArray>
#include <QString>

/// A pseudo-terminal for port tests: the test holds the master side, the code under test opens the
/// slave path as if it were a serial port.
class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    QString slave() const { return m_slave; }
    /// Writes bytes towards the slave side; false when not all of them went.
    bool write(const QByteArray& bytes);
    /// What the slave side wrote, waiting up to half a second for the first byte.
    QByteArray read();
    /// What the slave side has written so far, without waiting.
    QByteArray readAvailable();
    /// The far end goes away, as an unplugged adapter would.
    void closeMaster();

    /// Opens the slave side once more, to look into the device: before the code under test opens it,
    /// as a serial port then takes the device for itself.
    void watchSlave();
    /// Bytes the master wrote that wait in the device, read by no one yet (needs watchSlave()).
    int waitingAtSlave() const;
    /// The device has seen the master go (needs watchSlave()).
    bool slaveHungUp() const;

private:
    int m_master = -1;
    int m_watch = -1;
    QString m_slave;
};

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

private:
    int m_master = -1;
    QString m_slave;
};

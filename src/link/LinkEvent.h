#pragma once
#include "link/SerialPort.h"

#include <QMetaType>
#include <QString>

/// Where the link stands. The engine reports it; what a window or a log line makes of it is theirs.
enum class LinkPhase {
    Closed,   ///< nothing is sent; the port command opens the link
    Checking, ///< the port command opened the link: the identify pass asks every roster entry in turn
    Polling,  ///< the identify pass found a meter: monitoring, parameter reads and writes
    Closing,  ///< the port command asked the link to close: it closes between two exchanges
};

/// One thing that happened on the link, in numbers and the system's own words; no display text.
struct LinkEvent {
    enum class Kind {
        PortOpened,      ///< port: the port reports itself open
        PortOpenFailed,  ///< port, device, openError, reason: the port would not open; the link stays closed
        PortClosed,      ///< port, cause, reason: the link closed and the port with it
        MeterAnswering,  ///< meter: its exchange ended well after it had not (or first since the open)
        MeterSilent,     ///< meter: its exchange failed (time-out, refusal, bad sum) after it had not
        IdentifyGivenUp, ///< meter: no answer to three identify requests; it is left out of polling
        RequestGivenUp,  ///< meter, code: a parameter read or a write dropped after three time-outs
        ReadAgain,       ///< meter: the meter whose request was given up answers; its blocks are read again
        WriteRefused,    ///< code, refusal: a write was dropped before it went out
    };
    /// Why the link closed.
    enum class Cause {
        Command,         ///< the port command
        NoMeterAnswered, ///< the identify pass found no meter
        NoUsableMeter,   ///< the roster is empty
        PortLost,        ///< the port vanished (reason: the system's words)
        Shutdown,        ///< the program ends
    };
    /// Why a write was dropped.
    enum class Refusal {
        Incomplete, ///< the window left fields unfilled
        OutOfRange, ///< a value no register can hold
    };

    Kind kind = Kind::PortOpened;
    int meter = 0; ///< address, 1..99
    int code = 0;  ///< request code
    Cause cause = Cause::Command;
    Refusal refusal = Refusal::Incomplete;
    QString port;   ///< the port as the settings name it
    QString reason; ///< what the system said
    QString device; ///< the device the port names; empty when it names none
    SerialPort::OpenError openError = SerialPort::OpenError::None;

    bool operator==(const LinkEvent&) const = default;
};

Q_DECLARE_METATYPE(LinkEvent)

#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

/// SetEnv.INI with the given meters in use, each with description, and the other addresses unused.
QByteArray rosterFile(const QList<int>& meters, const QByteArray& description = "meter");

/// The settings a test's program folder starts from, written into cfgDir: Comm.CFG for port at 9600
/// baud, no parity, 8 data bits, 1 stop bit, RTS switching off; the roster of meters in SetEnv.INI;
/// and, when dataDir is given, SaveData.INI saving every second into dataDir as LOG_NN.DAT.
void writeProgramSettings(const QString& cfgDir, const QByteArray& port, const QList<int>& meters,
                          const QString& dataDir = {}, const QByteArray& protocol = "STD");

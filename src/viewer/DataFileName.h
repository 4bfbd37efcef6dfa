#pragma once
#include <QDate>
#include <QString>

/// What the name of a file VZ3 wrote tells: "<name>_NN.DAT" or "<name>_NN_YYYYMMDD.DAT" give the
/// meter NN and, for a file per day, its date. Other names tell nothing; the file's own name stands
/// for it then. Knows nothing of the file's contents.
struct DataFileName {
    int meter = 0; ///< 1..99; 0 when the name does not follow the rule
    QDate date;    ///< invalid without a date in the name
    QString baseName;

    static DataFileName parse(const QString& path);
    /// "Meter 01 2024-05-01", "Meter 01", or the file's name.
    QString caption() const;
};

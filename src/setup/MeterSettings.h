#pragma once
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

class ParameterMap;

/// A meter's settings as a settings file holds them: where they came from and the raw value of each
/// settings register. Knows no widget.
struct MeterSettings {
    int meter = 0;
    QString description;
    QDateTime saved;
    QMap<int, qint64> values; ///< register -> raw value, settings registers only

    /// The settings registers of a meter whose blocks the map holds.
    static MeterSettings of(const ParameterMap& map, int meter, const QString& description, const QDateTime& saved);
    /// The map with these values laid over it: what the meter holds once they are written.
    ParameterMap laidOver(const ParameterMap& map) const;
};

/// The text form of a settings file (".VZP"): a few "key: value" lines about the meter, then one line
/// per register: number, name on the sheet, raw value and the value as the sheet shows it. The raw
/// value is what is written; a shown value must agree with it, so that an edit of one and not the
/// other is not taken silently. Lines starting with "#" are comments.
namespace MeterSettingsFile {

inline const QString kSuffix = QStringLiteral("VZP");
inline constexpr int kFormat = 1;

QStringList lines(const MeterSettings& settings);

struct ReadResult {
    std::optional<MeterSettings> settings;
    QString error; ///< "line 12: ..." when settings is empty
};
ReadResult parse(const QStringList& lines);

/// Written all or nothing; false with *reason when it could not be.
bool save(const QString& path, const MeterSettings& settings, QString* reason = nullptr);
ReadResult load(const QString& path);

/// "3 (J)": an input type with its name on the reference sheet.
QString inputTypeText(qint64 inp);

} // namespace MeterSettingsFile

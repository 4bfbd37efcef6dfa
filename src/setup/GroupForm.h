#pragma once
#include "link/WriteCheck.h"
#include "link/WriteHandOff.h"

#include <QString>
#include <QStringList>

class ParameterMap;
class ParameterTexts;

/// How a field's text becomes the register value.
enum class FieldScale {
    Whole,         ///< the number as it stands
    Tenths,        ///< × 10
    Display,       ///< × 10^m, m the display decimals
    Words,         ///< index of the exact word; any other text 0
    WordsOrNumber, ///< index of the exact word; any other text its number
};

enum class FieldKind { Combo, Number, AlarmType };

/// One field of a group dialog: its control, labels, where its starting text stands in the parameter
/// window and how it is written.
struct GroupField {
    QString control;    ///< "cmbZONE", "txtUPRT" ...
    QString shortLabel; ///< "ZONE"
    QString longLabel;  ///< "Zone Control"; may be empty
    int windowRow = 0;  ///< data row in the form's value column
    FieldKind kind = FieldKind::Number;
    FieldScale scale = FieldScale::Whole;
    QStringList choices; ///< the combo's list; for Words the words in code order
};

/// A group dialog that differs from the others only in its fields: caption, the value column it
/// reads, its request code and the fields in register order. Knows no widget.
struct GroupForm {
    QString objectName; ///< "frmVZ3_P_OUT"
    QString caption;
    int windowColumn = 0;
    int requestCode = 0;
    QList<GroupField> fields;
    /// Fields from this index on go to the follow-up values (input group); -1 = none.
    int firstFollowUp = -1;
    /// The display decimals come from the form's own INP, UNIT and DP-P fields (input group).
    bool decimalsFromOwnFields = false;
};

namespace GroupForms {
const GroupForm& input();
const GroupForm& output();
const GroupForm& alarm();
const GroupForm& control();
const GroupForm& autoTuning();
const GroupForm& setValue();
} // namespace GroupForms

/// v × 10^decimals to the nearest whole number, halves to the even neighbour. The product is first
/// cut to six decimals, so that 1.15 × 10 counts as the half it was typed as, not as 11.4999….
int scaledWholeNumber(double v, int decimals);
/// The fields' starting texts: the parameter window's display texts at their rows.
QStringList startingTexts(const GroupForm& form, const ParameterTexts& window);
/// The display decimals the form's values are scaled with.
int formDecimals(const GroupForm& form, const QStringList& texts, const ParameterMap& map);
/// One field's register value: the text's number (leading number, empty = 0) scaled and rounded to
/// the nearest whole number, halves to the even neighbour; or the code of its word.
int fieldValue(const GroupField& field, const QString& text, int m);
/// The write the form's OK places.
PlacedWrite buildGroupWrite(const GroupForm& form, const QStringList& texts, int m);
/// The decimals of field i's register value: 1 for tenths, m for display decimals, else 0.
int fieldDecimals(const GroupField& field, int m);
/// The values of the form's write as they are checked: a numeric list field may take only its
/// choices. A field's own limits hold where the operator changed its text (from starting); what the
/// meter gave and nobody touched goes back as it came, held only to what its register gives back.
QList<WriteCheck::Value> groupWriteValues(const GroupForm& form, const QStringList& texts, const QStringList& starting,
                                          int m);
/// Why the form's write cannot go (a field and its allowed range); none when it can.
std::optional<QString> groupWriteRefusal(const GroupForm& form, const QStringList& texts, const QStringList& starting,
                                         int m);

#pragma once
#include <string_view>

/// The viewer's number rule over the bytes of one field: blanks, TABs and line ends are skipped
/// wherever they stand, an optional sign, digits with at most one "." and an optional exponent;
/// reading stops at the first byte that cannot continue the number; no number gives 0.
/// Plain fields ("248.7", "-0.05") take one std::from_chars call.
double FieldNumber(std::string_view field);

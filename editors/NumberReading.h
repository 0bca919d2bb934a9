// Reading the numbers the operator types into the method editor: the text without white space at both
// ends must be a whole number (digits only) or a decimal number (digits and one decimal separator of the
// settings); anything else is unreadable and reported through the conversion error text.
#pragma once

#include <QString>

class CConfiguration;

// The whole number of the text; the empty text reads 0. Unreadable (conversionError set to "Error while
// converting to Integer") when the trimmed text holds anything but the digits 0-9, or when its value does
// not fit 32 bits; the result is then the number at the start of the text, as far as there is one.
// A readable text leaves conversionError as it was: callers empty it before each call.
int ParseInteger(const QString& text, QString& conversionError, const CConfiguration& settings);

// The decimal number of the text, read with the settings' number locale; the empty text reads 0.
// Unreadable (conversionError set to "Error while converting to Float") when the trimmed text holds
// anything but digits and the settings' DecimalSeparator, holds that separator more than once ("0.5.5"),
// or its value is beyond the range of a float. A readable text leaves conversionError as it was.
float ParseFloat(const QString& text, QString& conversionError, const CConfiguration& settings);

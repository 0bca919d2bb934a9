// Reading "the whole number at the start of a text", as repeat counts and log date fields are read.
#pragma once

#include <QStringView>

// Blanks at the start are skipped, then an optional sign and the decimal digits that follow; a text
// without digits there gives 0. Values beyond the int range stop at its limits.
int leadingInteger(QStringView text);

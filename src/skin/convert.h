#pragma once

#include <QString>

// Text to integer as the program's labels are read: optional sign, decimal
// digits, or "$"/"0x" and hexadecimal. Throws AppError("'<text>' is not a
// valid integer value") otherwise.
int StrToInt(const QString& text);

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A reading text's bytes: UTF-8 when they are valid UTF-8, else the Windows
// Cyrillic code page, or KOI8-R where its letters say so clearly. A byte-order mark of UTF-8 or UTF-16 (LE or BE) names
// the encoding instead, and is dropped.
QString DecodeReadingText(const QByteArray& bytes);
// Lines end at CR LF, LF or CR; a break at the very end makes no empty line.
QStringList SplitLines(const QString& text);

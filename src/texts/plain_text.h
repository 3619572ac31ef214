#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

// A reading text's bytes: UTF-8 when they are valid UTF-8, else the Windows
// Cyrillic code page, or KOI8-R where its letters say so clearly. A byte-order mark of UTF-8 or UTF-16 (LE or BE) names
// the encoding instead, and is dropped.
QString DecodeReadingText(const QByteArray& bytes);
// Lines end at CR LF, LF or CR; a break at the very end makes no empty line.
QStringList SplitLines(const QString& text);

// A plain text file larger than this is refused before it is read: 32 MB hold
// the most a book keeps (16 million characters, two bytes each for Cyrillic in
// UTF-8), and read in well under a second, in about four times their size.
constexpr qint64 kMaxPlainText = qint64(32) << 20;
// The lines of a plain text file; throws BookError when it is larger than `cap`.
QStringList ReadPlainText(QIODevice& file, qint64 cap = kMaxPlainText);

#pragma once

#include <QStringList>

#include "fuzz_check.h"
#include "texts/book_reader.h"

// What every line read from a book keeps to, whatever the book held.
inline void CheckBookLines(const QStringList& lines, const BookLimits& limits) {
  FUZZ_CHECK(!lines.isEmpty());
  qsizetype chars = 0;
  for (const QString& line : lines) {
    FUZZ_CHECK(!line.isEmpty());
    FUZZ_CHECK(!line.front().isSpace() && !line.back().isSpace());
    FUZZ_CHECK(!line.contains(u'\n') && !line.contains(u'\r') && !line.contains(u'\t') && !line.contains(u"  "));
    chars += line.size();
  }
  FUZZ_CHECK(chars <= limits.maxChars);
}

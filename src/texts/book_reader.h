#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QStringList>

#include <cstdint>

#include "texts/book_xml.h"

// The user's reading texts, told apart by their content: a FictionBook (bare
// or in a zip), an EPUB, or plain text. Each line is one unit shown.

struct BookLimits {
  // Text kept from one book, in characters: many times the longest novel. A
  // book with more stops there.
  qsizetype maxChars = 16'000'000;
  // Inflated bytes read from one entry and from the whole archive.
  std::int64_t entryCap = 64 << 20;
  std::int64_t archiveBudget = 256 << 20;
  // The container and package documents are small lists.
  std::int64_t indexCap = 4 << 20;
  // A zip or FictionBook file larger than this is refused before it is read.
  std::int64_t maxFile = std::int64_t(1) << 30;
};

// Whether the file is a book (a FictionBook, bare or zipped, or an EPUB)
// rather than plain text. Reads nothing from it.
bool IsBook(QIODevice& file);

// Throws BookError when a book cannot be read or holds no text. Plain text
// reads as ReadPlainText says.
QStringList ReadReadingText(QIODevice& file, const BookLimits& limits = {});

// The lines of a FictionBook's main body, from its bytes in pieces.
QStringList ReadFictionBook(const ChunkSource& source, const BookLimits& limits = {});
// The lines of a zipped FictionBook or an EPUB.
QStringList ReadZippedBook(const QByteArray& bytes, const BookLimits& limits = {});

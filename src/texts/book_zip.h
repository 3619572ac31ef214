#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

#include "texts/book_xml.h"

struct zip;
struct zip_file;

// A zip archive held in memory, its entries read by name as a stream and
// nothing written anywhere. Inflated bytes are counted as they come, header
// sizes are not believed: each entry stops at its cap and the whole archive
// at its budget, so a zip bomb costs at most the budget.
class BookArchive {
 public:
  // Throws BookError when the bytes are no zip archive libzip can open.
  BookArchive(const QByteArray& bytes, std::int64_t budget);
  ~BookArchive();
  BookArchive(const BookArchive&) = delete;
  BookArchive& operator=(const BookArchive&) = delete;

  // Entry names in the archive's order; names that climb with ".." or start
  // at "/" are left out, as if absent.
  const std::vector<QString>& Names() const { return names_; }
  // An entry by its exact name, else by its name in any letter case.
  bool Has(const QString& name) const { return Find(name) >= 0; }

  // The entry's bytes as pieces of the stream (an empty piece: the end). A
  // broken entry ends early; so does one past `cap` bytes or the budget.
  ChunkSource Stream(const QString& name, std::int64_t cap);
  // The whole entry, at most `cap` bytes; empty when absent or broken.
  QByteArray Read(const QString& name, std::int64_t cap);

  // Whether the budget ran out: nothing more will be read.
  bool Spent() const { return budget_ <= 0; }

 private:
  std::int64_t Find(const QString& name) const;
  void Close();

  QByteArray bytes_;
  ::zip* zip_ = nullptr;
  ::zip_file* file_ = nullptr;
  std::vector<QString> names_;
  QHash<QString, std::int64_t> exact_, folded_;
  std::int64_t budget_;
  std::int64_t left_ = 0;  // of the open entry's cap
  QByteArray buffer_;
};

// A path in the archive from a link in a document at `base` (its folder is
// the link's start): percent escapes decoded, fragment dropped, "." and ".."
// resolved. Empty when the link leaves the archive or points outside it.
QString ResolveArchivePath(const QString& base, const QString& href);

/*
 * Opens a zip from memory through libzip, indexes its entry names once, then hands out entries as
 * bounded pieces. The constructor fills an exact and a case-folded index; Stream looks the name up
 * there and returns a function that inflates up to 64 KB per call, and Read loops over that
 * function. The open entry, its remaining cap, the archive's budget and the buffer are members, so
 * one entry is read at a time.
 */
#include "texts/book_zip.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <zip.h>

#include "base/shared_library.h"

#include <algorithm>

namespace {

#define ORV_ZIP_FUNCTIONS(X)                                                                     \
  X(zip_error_init) X(zip_error_fini) X(zip_error_strerror) X(zip_source_buffer_create)          \
  X(zip_source_free) X(zip_open_from_source) X(zip_get_num_entries) X(zip_get_name) X(zip_discard) \
  X(zip_fopen_index) X(zip_fread) X(zip_fclose)

// libzip is loaded at the first archive.
ORV_SHARED_LIBRARY(ZipApi, Zip, "libzip.so.4", ORV_ZIP_FUNCTIONS)

constexpr std::int64_t kChunk = 64 * 1024;
// Enough for any book; the central directory of a hostile file can claim more.
constexpr std::int64_t kMaxEntries = 100000;

bool Climbs(const QString& name) {
  if (name.startsWith(u'/') || name.startsWith(u'\\')) return true;
  const QStringList parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
  return parts.contains(QStringLiteral(".."));
}

}  // namespace

BookArchive::BookArchive(const QByteArray& bytes, std::int64_t budget) : bytes_(bytes), budget_(budget) {
  zip_error_t error;
  Zip().zip_error_init(&error);
  // The last 0 leaves the buffer in our hands: libzip reads straight from bytes_, which must
  // therefore stay unchanged until the archive is discarded.
  zip_source_t* source = Zip().zip_source_buffer_create(bytes_.constData(), static_cast<zip_uint64_t>(bytes_.size()), 0, &error);
  if (source) {
    zip_ = Zip().zip_open_from_source(source, ZIP_RDONLY, &error);
    // An opened archive owns the source; after a failed open it is still ours to free.
    if (!zip_) Zip().zip_source_free(source);
  }
  if (!zip_) {
    const QString why = QString::fromUtf8(Zip().zip_error_strerror(&error));
    Zip().zip_error_fini(&error);
    throw BookError(QStringLiteral("The archive is damaged (%1).").arg(why));
  }
  Zip().zip_error_fini(&error);
  const std::int64_t count = std::min<std::int64_t>(Zip().zip_get_num_entries(zip_, 0), kMaxEntries);
  for (std::int64_t i = 0; i < count; ++i) {
    const char* raw = Zip().zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (!raw) continue;
    const QString name = QString::fromUtf8(raw);
    if (name.isEmpty() || Climbs(name)) continue;
    names_.push_back(name);
    exact_.insert(name, i);
    // A later entry replaces an earlier one here: with "A.txt" and "a.txt", a lookup of "A.TXT"
    // gets the second, while the exact spellings still find their own.
    folded_.insert(name.toCaseFolded(), i);
  }
}

BookArchive::~BookArchive() {
  Close();
  if (zip_) Zip().zip_discard(zip_);
}

void BookArchive::Close() {
  if (file_) Zip().zip_fclose(file_);
  file_ = nullptr;
}

std::int64_t BookArchive::Find(const QString& name) const {
  if (const auto it = exact_.constFind(name); it != exact_.cend()) return *it;
  if (const auto it = folded_.constFind(name.toCaseFolded()); it != folded_.cend()) return *it;
  return -1;
}

// The returned function works on this object's state: it must not outlive the archive, another
// Stream call closes the entry it was reading, and a piece holds only until the next call.
ChunkSource BookArchive::Stream(const QString& name, std::int64_t cap) {
  Close();
  const std::int64_t index = Find(name);
  if (index >= 0) file_ = Zip().zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0);
  left_ = cap;
  buffer_.resize(kChunk);
  return [this]() -> QByteArrayView {
    if (!file_) return {};
    // With a cap of 100000 the pieces hold at most 65536 and then 34464 bytes; the next request is
    // 0 and ends the stream.
    const std::int64_t want = std::min({kChunk, left_, budget_});
    const zip_int64_t got = want > 0 ? Zip().zip_fread(file_, buffer_.data(), static_cast<zip_uint64_t>(want)) : 0;
    if (got <= 0) {  // the end, a broken entry, or a cap reached
      Close();
      return {};
    }
    left_ -= got;
    budget_ -= got;
    return QByteArrayView(buffer_.constData(), got);
  };
}

QByteArray BookArchive::Read(const QString& name, std::int64_t cap) {
  const ChunkSource source = Stream(name, cap);
  QByteArray out;
  for (QByteArrayView piece = source(); !piece.isEmpty(); piece = source()) out += piece;
  return out;
}

QString ResolveArchivePath(const QString& base, const QString& href) {
  QString link = href;
  // Cut before decoding, so an escaped %23 in a name stays. From "a/b/c.xhtml", "../d%20e.png#x"
  // gives "a/d e.png".
  if (const qsizetype hash = link.indexOf(u'#'); hash >= 0) link.truncate(hash);
  link = QUrl::fromPercentEncoding(link.toUtf8());
  if (link.isEmpty() || link.contains(QStringLiteral("://")) || link.startsWith(u'\\')) return {};
  QStringList parts;
  if (!link.startsWith(u'/')) {
    parts = base.split(u'/', Qt::SkipEmptyParts);
    if (!parts.isEmpty()) parts.removeLast();  // the document itself
  }
  for (const QString& part : link.split(u'/', Qt::SkipEmptyParts)) {
    if (part == u'.') continue;
    if (part == QStringLiteral("..")) {
      if (parts.isEmpty()) return {};
      parts.removeLast();
      continue;
    }
    parts.append(part);
  }
  return parts.join(u'/');
}

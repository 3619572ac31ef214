// EPUB reading against arbitrary bytes. Input that starts like a zip is read
// as one; any other is split at NUL bytes into a list of entry names (one a
// line) and the entries' contents, zipped here, so the fuzzer reaches the
// container, the package document and the chapters.
#include <QBuffer>
#include <QList>
#include <QStringList>

#include <zip.h>

#include <cstdint>

#include "book_lines_check.h"
#include "texts/book_reader.h"

namespace {

const char* const kDefaultNames[] = {"META-INF/container.xml", "OEBPS/content.opf", "OEBPS/c1.xhtml",
                                     "OEBPS/c2.xhtml", "OEBPS/c3.xhtml"};

QByteArray Zip(const QList<QByteArray>& parts) {
  QList<QByteArray> names = parts.value(0).split('\n');
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(out);
  zip_t* archive = zip_open_from_source(out, ZIP_TRUNCATE, &error);
  for (qsizetype i = 1; i < parts.size() && i < 16; ++i) {
    QByteArray name = names.value(i - 1);
    if (name.isEmpty() && i - 1 < qsizetype(std::size(kDefaultNames))) name = kDefaultNames[i - 1];
    if (name.isEmpty()) name = "e" + QByteArray::number(i);
    zip_source_t* data = zip_source_buffer(archive, parts[i].constData(), static_cast<zip_uint64_t>(parts[i].size()), 0);
    const zip_int64_t index = zip_file_add(archive, name.constData(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(data);
      continue;
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  QByteArray bytes;
  zip_stat_t st;
  if (zip_close(archive) != 0) {
    zip_discard(archive);
  } else if (zip_source_stat(out, &st) == 0 && zip_source_open(out) == 0) {
    bytes.resize(static_cast<qsizetype>(st.size));
    zip_source_read(out, bytes.data(), st.size);
    zip_source_close(out);
  }
  zip_source_free(out);
  zip_error_fini(&error);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QByteArray bytes = input.startsWith("PK") ? input : Zip(input.split('\0'));
  BookLimits limits;
  limits.maxChars = 64 + static_cast<qsizetype>(size % 4096);
  limits.entryCap = 512 + static_cast<std::int64_t>(size % 8192);
  limits.archiveBudget = 2 * limits.entryCap;
  limits.indexCap = limits.entryCap;
  try {
    CheckBookLines(ReadZippedBook(bytes, limits), limits);
  } catch (const BookError&) {
  }
  return 0;
}

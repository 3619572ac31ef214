// FictionBook reading against arbitrary bytes: a book fed in small uneven
// pieces reads exactly as one fed whole, and its lines keep their rules.
#include <QBuffer>
#include <QStringList>

#include <cstdint>
#include <variant>

#include "book_lines_check.h"
#include "texts/book_reader.h"

namespace {

using Result = std::variant<QStringList, std::string>;

// The first piece holds the declaration, as the reader's own pieces do.
Result Read(const QByteArray& bytes, qsizetype step, const BookLimits& limits) {
  qsizetype at = 0;
  ChunkSource source = [&]() -> QByteArrayView {
    const qsizetype n = std::min(bytes.size() - at, at == 0 ? std::max<qsizetype>(step, 4096) : step);
    const QByteArrayView piece = QByteArrayView(bytes).sliced(at, n);
    at += n;
    return piece;
  };
  try {
    return ReadFictionBook(source, limits);
  } catch (const BookError& e) {
    return std::string(e.what());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  BookLimits limits;
  limits.maxChars = 64 + static_cast<qsizetype>(size % 4096);

  const Result whole = Read(bytes, bytes.size() + 1, limits);
  if (const auto* lines = std::get_if<QStringList>(&whole)) CheckBookLines(*lines, limits);
  const Result pieces = Read(bytes, 1 + (size ? data[size - 1] % 17 : 0), limits);
  FUZZ_CHECK(pieces == whole);

  // The same bytes as a file the session opens: a book, or plain text.
  QBuffer file;
  file.setData(bytes);
  file.open(QIODevice::ReadOnly);
  try {
    const QStringList lines = ReadReadingText(file, limits);
    FUZZ_CHECK(lines.size() <= bytes.size());
  } catch (const BookError&) {
  }
  return 0;
}

#include "texts/plain_text.h"

#include <QStringDecoder>

#include "texts/book_xml.h"
#include "texts/cp1251.h"

namespace {

// KOI8-R read as the code page shows its letters in the wrong case: capitals
// inside words ("зМБЧБ"). Counts, for each reading, the capitals that follow
// a small letter; KOI8-R when the code page makes many more of them and most
// of the letters would be small in KOI8-R. Anything less clear stays CP1251.
bool LooksLikeKoi8(QByteArrayView bytes) {
  // The Cyrillic letters of each: CP1251 has capitals at 0xC0..0xDF, small at
  // 0xE0..0xFF; KOI8-R the other way round.
  const auto small1251 = [](unsigned char b) { return b >= 0xE0; };
  qsizetype inWord1251 = 0, inWordKoi8 = 0, upperHalf = 0, lowerHalf = 0;
  bool prevLetter = false, prevSmall1251 = false;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0xC0) {
      prevLetter = false;
      continue;
    }
    const bool small = small1251(b);
    (small ? upperHalf : lowerHalf) += 1;
    if (prevLetter && prevSmall1251 && !small) ++inWord1251;  // small then capital, as CP1251
    if (prevLetter && !prevSmall1251 && small) ++inWordKoi8;  // the same as KOI8-R
    prevLetter = true;
    prevSmall1251 = small;
  }
  return inWord1251 > 4 * inWordKoi8 && lowerHalf > 2 * upperHalf;
}

}  // namespace

QString DecodeReadingText(const QByteArray& bytes) {
  // A byte-order mark names the encoding outright; without one, nothing changes.
  const auto marked = [&](qsizetype mark, QStringDecoder::Encoding encoding) {
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return QString(decoder.decode(QByteArrayView(bytes).sliced(mark)));
  };
  if (bytes.startsWith("\xFF\xFE")) return marked(2, QStringDecoder::Utf16LE);
  if (bytes.startsWith("\xFE\xFF")) return marked(2, QStringDecoder::Utf16BE);
  if (bytes.startsWith("\xEF\xBB\xBF")) return marked(3, QStringDecoder::Utf8);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(bytes);
  if (!utf8.hasError()) return text;
  if (LooksLikeKoi8(bytes)) return QStringDecoder("KOI8-R").decode(bytes);
  text.resize(bytes.size());
  QChar* out = text.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) out[i] = QChar(Cp1251ToUnicode(static_cast<unsigned char>(bytes[i])));
  return text;
}

QStringList SplitLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c != u'\n' && c != u'\r') continue;
    lines.append(text.mid(start, i - start));
    // "a\r\nb" gives two lines, not three.
    if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) lines.append(text.mid(start));
  return lines;
}

QStringList ReadPlainText(QIODevice& file, qint64 cap) {
  const auto tooLarge = [cap] { return BookError(QStringLiteral("The text is larger than %1 bytes.").arg(cap)); };
  if (!file.isSequential() && file.size() > cap) throw tooLarge();
  QString text;
  {
    // The bytes go before the lines are made: at most the bytes and the text
    // at once, then the text and its lines.
    const QByteArray bytes = file.isSequential() ? file.read(cap + 1) : file.readAll();
    if (bytes.size() > cap) throw tooLarge();
    text = DecodeReadingText(bytes);
  }
  return SplitLines(text);
}

// Reading texts against arbitrary bytes: decoding, line splitting, line
// breaking and a book paragraph's units keep every character and honour
// their limits.
#include <QByteArray>
#include <QString>

#include <cstdint>

#include "fuzz_check.h"
#include "sessions/text_rules.h"
#include "texts/plain_text.h"

namespace {

// Additive, so a longer prefix is never narrower; some characters take no
// room, as combining marks do.
int Width(QStringView s) {
  int w = 0;
  for (QChar c : s) w += c.unicode() % 7 == 0 ? 0 : c.unicode() % 23 + 1;
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString text = DecodeReadingText(bytes);
  FUZZ_CHECK(text.size() <= bytes.size());

  const QStringList lines = SplitLines(text);
  qsizetype kept = 0;
  for (const QString& line : lines) {
    FUZZ_CHECK(!line.contains(u'\n') && !line.contains(u'\r'));
    kept += line.size();
  }
  qsizetype breaks = 0;
  for (QChar c : text) breaks += (c == u'\n' || c == u'\r');
  FUZZ_CHECK(kept + breaks == text.size());

  const int limit = 60 + static_cast<int>(size % 200);
  for (qsizetype i = 0; i < lines.size() && i < 64; ++i) {
    const QString& line = lines[i];
    const std::vector<QString> pieces = BreakLine(line, Width, limit, 10);
    FUZZ_CHECK(!pieces.empty() && pieces.size() <= 10);
    QString joined;
    for (const QString& p : pieces) {
      FUZZ_CHECK(Width(p) <= limit || p.size() == 1);
      if (!line.isEmpty()) FUZZ_CHECK(!p.isEmpty());
      // A cut never parts the two halves of a surrogate pair.
      if (joined.size() + p.size() < line.size())
        FUZZ_CHECK(!(p.back().isHighSurrogate() && line[joined.size() + p.size()].isLowSurrogate()));
      joined += p;
    }
    // All pieces make the line; a line needing more than ten keeps its first.
    FUZZ_CHECK(line.startsWith(joined));
    if (pieces.size() > 1) FUZZ_CHECK(joined == line);

    // As a book's paragraph: units that are each drawn whole, and hold every
    // character but the blanks they were cut at.
    const int maxUnits = 4;
    const std::vector<QString> units = SplitIntoUnits(line, Width, limit, 10, maxUnits);
    FUZZ_CHECK(!units.empty() && static_cast<int>(units.size()) <= maxUnits);
    QString kept;
    for (size_t u = 0; u < units.size(); ++u) {
      const QString& unit = units[u];
      if (units.size() > 1) FUZZ_CHECK(!unit.isEmpty() && !unit.front().isSpace() && !unit.back().isSpace());
      if (static_cast<int>(u) + 1 < maxUnits) {
        QString drawn;
        for (const QString& p : BreakLine(unit, Width, limit, 10)) drawn += p;
        FUZZ_CHECK(drawn == unit);
      }
      kept += unit;
    }
    const auto visible = [](QString s) {
      s.removeIf([](QChar c) { return c.isSpace(); });
      return s;
    };
    FUZZ_CHECK(visible(kept) == visible(line));
  }
  return 0;
}

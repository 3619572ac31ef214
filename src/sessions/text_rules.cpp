#include "sessions/text_rules.h"

#include <cmath>

long long RoundHalfEven(double v) { return static_cast<long long>(std::nearbyint(v)); }

std::vector<QString> BreakLine(const QString& line, const std::function<int(QStringView)>& width, int limit,
                               int maxPieces) {
  // No piece within the limit holds more characters than this; it keeps the
  // search short on a 100 000-character line.
  constexpr qsizetype kMaxPieceChars = 4096;
  std::vector<QString> pieces;
  QStringView rest(line);
  for (int i = 0; i < maxPieces; ++i) {
    if (rest.size() <= kMaxPieceChars && width(rest) <= limit) {
      pieces.emplace_back(rest.toString());
      return pieces;
    }
    // The longest prefix within the limit (widths grow with the prefix).
    qsizetype lo = 0, hi = std::min(rest.size(), kMaxPieceChars);
    while (lo < hi) {
      const qsizetype mid = (lo + hi + 1) / 2;
      if (width(rest.first(mid)) <= limit)
        lo = mid;
      else
        hi = mid - 1;
    }
    qsizetype cut = lo;
    while (cut > 0 && rest[cut - 1] != u' ') --cut;
    if (cut == 0) {
      // One word wider than the limit; a character outside the BMP stays whole.
      cut = std::max<qsizetype>(lo, 1);
      if (cut < rest.size() && rest[cut - 1].isHighSurrogate() && rest[cut].isLowSurrogate())
        cut += cut > 1 ? -1 : 1;
    }
    pieces.emplace_back(rest.first(cut).toString());
    rest = rest.sliced(cut);
  }
  // Ten pieces and still more: only the first is drawn.
  pieces.resize(1);
  return pieces;
}

double DriftFrequency(double hz, bool sleep, double lengthMs, int r) {
  if (sleep) return hz > 0.5 ? hz - 1375.0 / lengthMs : 0.5 + r * 0.01;
  return hz < 15.0 ? hz + 452.5 / lengthMs : 15.0 - r * 0.01;
}

int LampInterval(double hz) {
  const long long ms = RoundHalfEven(500.0 / hz);
  return static_cast<int>(std::clamp<long long>(ms, 1, 1000000));
}

int DigitsForInterval(int intervalMs) {
  return static_cast<int>(RoundHalfEven(100000.0 / (2.0 * std::max(1, intervalMs))));
}

SessionButtonHits HitSessionButtons(int x, int y) {
  SessionButtonHits hits;
  if (y < 5 || y > 45) return hits;
  hits.minimise = x >= 819 && x <= 839;
  hits.pause = x >= 859 && x <= 899;
  hits.stop = x >= 899 && x <= 939;
  hits.frequency = x >= 939 && x <= 978;
  hits.close = x >= 979 && x <= 1019;
  return hits;
}

QString ClockText(const QTime& time, const QLocale& locale) {
  // The long format is the one with seconds; it may end in a zone ("t"), which
  // a wall clock does not show.
  const QString format = locale.timeFormat(QLocale::LongFormat);
  QString kept;
  bool quoted = false;
  for (QChar c : format) {
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u't') continue;
    kept += c;
  }
  kept = kept.trimmed();
  if (!kept.contains(u's')) kept += QStringLiteral(":ss");
  return locale.toString(time, kept);
}

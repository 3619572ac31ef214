#include "sessions/text_rules.h"

#include <algorithm>
#include <cmath>

long long RoundHalfEven(double v) { return static_cast<long long>(std::nearbyint(v)); }

namespace {

// No piece within the limit holds more characters than this; it keeps the
// search short on a 100 000-character line.
constexpr qsizetype kMaxPieceChars = 4096;

using Width = std::function<int(QStringView)>;

bool Fits(QStringView text, const Width& width, int limit) {
  return text.size() <= kMaxPieceChars && width(text) <= limit;
}

// The length of the first piece of a line that does not fit: after the last
// space within the limit.
qsizetype PieceCut(QStringView rest, const Width& width, int limit) {
  // The longest prefix within the limit (widths grow with the prefix), found
  // by doubling from a line's worth first: a piece is far shorter than the cap.
  const qsizetype most = std::min(rest.size(), kMaxPieceChars);
  qsizetype lo = 0, hi = std::min<qsizetype>(64, most);
  while (hi < most && width(rest.first(hi)) <= limit) {
    lo = hi;
    hi = std::min(2 * hi, most);
  }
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
    if (cut < rest.size() && rest[cut - 1].isHighSurrogate() && rest[cut].isLowSurrogate()) cut += cut > 1 ? -1 : 1;
  }
  return cut;
}

// Where the last sentence within the text ends and another begins, after
// its mark and any closing quotes or brackets; 0 when there is none.
qsizetype LastSentenceEnd(QStringView text) {
  for (qsizetype i = text.size() - 1; i > 0; --i) {
    if (text[i] != u' ') continue;
    qsizetype end = i;
    while (end > 0 && QStringView(u"»\"”’')]").contains(text[end - 1])) --end;
    if (end > 0 && QStringView(u".!?…").contains(text[end - 1])) return i;
  }
  return 0;
}

}  // namespace

std::vector<QString> BreakLine(const QString& line, const Width& width, int limit, int maxPieces) {
  std::vector<QString> pieces;
  QStringView rest(line);
  for (int i = 0; i < maxPieces; ++i) {
    if (Fits(rest, width, limit)) {
      pieces.emplace_back(rest.toString());
      return pieces;
    }
    const qsizetype cut = PieceCut(rest, width, limit);
    pieces.emplace_back(rest.first(cut).toString());
    rest = rest.sliced(cut);
  }
  // Ten pieces and still more: only the first is drawn.
  pieces.resize(1);
  return pieces;
}

int PiecesOnScreen(int pieceHeight, int maxPieces) {
  // The pieces' tops are round(j * h + 307.2), so n of them end by 307.2 + n * h.
  const int fit = static_cast<int>((768.0 - 307.2) / std::max(1, pieceHeight));
  return std::clamp(fit, 1, maxPieces);
}

std::vector<QString> SplitIntoUnits(const QString& paragraph, const Width& width, int limit, int maxPieces,
                                    int maxUnits) {
  std::vector<QString> units;
  QStringView rest(paragraph);
  while (!rest.isEmpty()) {
    if (static_cast<int>(units.size()) + 1 >= maxUnits) break;
    // The most that fits: the pieces the line would be broken in, ten of them.
    qsizetype end = 0;
    QStringView left = rest;
    for (int i = 0; i < maxPieces && !left.isEmpty(); ++i) {
      if (Fits(left, width, limit)) {
        end = rest.size();
        break;
      }
      const qsizetype cut = PieceCut(left, width, limit);
      end += cut;
      left = left.sliced(cut);
    }
    if (end == rest.size()) break;
    const qsizetype sentence = LastSentenceEnd(rest.first(end));
    QStringView unit = rest.first(sentence > 0 ? sentence : end);
    rest = rest.sliced(unit.size());
    // Blanks at a unit's ends, non-breaking ones too, would push it off centre.
    while (!unit.isEmpty() && unit.back().isSpace()) unit.chop(1);
    while (!unit.isEmpty() && unit.front().isSpace()) unit = unit.sliced(1);
    while (!rest.isEmpty() && rest.front().isSpace()) rest = rest.sliced(1);
    if (!unit.isEmpty()) units.emplace_back(unit.toString());
  }
  if (!units.empty())
    while (!rest.isEmpty() && rest.back().isSpace()) rest.chop(1);
  if (!rest.isEmpty() || units.empty()) units.emplace_back(rest.toString());
  return units;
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

int PulseFileBeats(const QString& path) {
  const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  QStringView name = QStringView(path).mid(slash + 1);
  if (!name.endsWith(u".wav", Qt::CaseInsensitive)) return 0;
  bool ok = false;
  const int beats = name.chopped(4).toInt(&ok);
  return ok && beats > 0 && beats <= 1000 ? beats : 0;
}

namespace {

// The first change past `from` within a file of `beats` per 2 s and `length` frames.
std::optional<LampChange> ChangeWithin(int beats, int rate, std::int64_t from, std::int64_t length) {
  const std::int64_t span = 2LL * rate;
  // Rounded to the nearest frame in integers, so the spacing never drifts.
  const auto beatAt = [&](std::int64_t k) { return (2 * k * span + beats) / (2LL * beats); };
  for (std::int64_t k = std::max<std::int64_t>(0, from * beats / span - 1);; ++k) {
    const std::int64_t on = beatAt(k);
    if (on >= length) return std::nullopt;
    if (on > from) return LampChange{on, true};
    const std::int64_t off = (on + beatAt(k + 1)) / 2;
    if (off >= length) return std::nullopt;
    if (off > from) return LampChange{off, false};
  }
}

}  // namespace

std::optional<LampChange> NextLampChange(const HeardPulse& heard, int rate, std::int64_t after) {
  if (heard.beats <= 0 || rate <= 0) return std::nullopt;
  const std::int64_t from = heard.frame + after;
  if (from < 0) {
    // The file before still sounds, or silence comes ahead of this one.
    if (heard.previousBeats > 0 && heard.previousLength + from >= 0) {
      if (auto c = ChangeWithin(heard.previousBeats, rate, heard.previousLength + from, heard.previousLength))
        return LampChange{c->inFrames - heard.previousLength - heard.frame, c->lit};
    }
    return LampChange{-heard.frame, true};
  }
  if (auto c = ChangeWithin(heard.beats, rate, from, heard.length)) return LampChange{c->inFrames - heard.frame, c->lit};
  if (heard.length > heard.frame) return LampChange{heard.length - heard.frame, true};
  return std::nullopt;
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

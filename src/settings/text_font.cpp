#include "settings/text_font.h"

#include <array>

namespace {
// Index = code; each entry bold, italic, underline, strike-out.
constexpr std::array<FontStyle, 16> kCodes{{
    {false, false, false, false},  // 0 plain
    {true, false, false, false},   // 1 B
    {true, true, false, false},    // 2 B I
    {true, true, true, false},     // 3 B I U
    {true, true, true, true},      // 4 B I U S
    {false, true, true, true},     // 5 I U S
    {false, false, true, true},    // 6 U S
    {false, false, false, true},   // 7 S
    {false, true, true, false},    // 8 I U
    {true, false, false, true},    // 9 B S
    {false, true, false, true},    // 10 I S
    {true, false, true, false},    // 11 B U
    {true, true, false, true},     // 12 B I S
    {true, false, true, true},     // 13 B U S
    {false, true, false, false},   // 14 I
    {false, false, true, false},   // 15 U
}};
}  // namespace

int StyleCode(const FontStyle& style) {
  for (int code = 0; code < static_cast<int>(kCodes.size()); ++code)
    if (kCodes[static_cast<size_t>(code)] == style) return code;
  return 0;  // unreachable: the table holds every combination
}

std::optional<FontStyle> StyleFromCode(int code) {
  if (code < 0 || code >= static_cast<int>(kCodes.size())) return std::nullopt;
  return kCodes[static_cast<size_t>(code)];
}

QColor ColorFromStored(int value) {
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int StoredFromColor(const QColor& colour) {
  return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

int PointsToPixels(int points) {
  // MulDiv rounding: halves away from zero.
  const long long scaled = static_cast<long long>(points) * 96;
  return static_cast<int>(scaled >= 0 ? (scaled + 36) / 72 : (scaled - 36) / 72);
}

QFont SampleFont::ToQFont() const {
  QFont font(name);
  font.setPixelSize(std::max(1, PointsToPixels(size)));
  font.setBold(style.bold);
  font.setItalic(style.italic);
  font.setUnderline(style.underline);
  font.setStrikeOut(style.strikeOut);
  return font;
}

SampleFont SampleFont::FromQFont(const QFont& font, int color) {
  SampleFont out;
  out.name = font.family();
  out.size = font.pointSize() > 0 ? font.pointSize() : (font.pixelSize() * 72 + 48) / 96;
  out.color = color;
  out.style = {font.bold(), font.italic(), font.underline(), font.strikeOut()};
  return out;
}

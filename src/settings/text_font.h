#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

// The look of the reading text, as stored in the settings file.
struct FontStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool operator==(const FontStyle&) const = default;
};

// The stored code of each of the sixteen style combinations.
int StyleCode(const FontStyle& style);
std::optional<FontStyle> StyleFromCode(int code);

// Colours are stored as 0x00BBGGRR.
QColor ColorFromStored(int value);
int StoredFromColor(const QColor& colour);

// Point size to pixels on the program's 96-dpi reference (28 pt is 37 px).
int PointsToPixels(int points);

struct SampleFont {
  QString name = QStringLiteral("Times New Roman");
  int size = 28;       // points
  int color = 8421504;  // 0x00BBGGRR
  FontStyle style{true, false, false, false};
  QFont ToQFont() const;
  static SampleFont FromQFont(const QFont& font, int color);
  bool operator==(const SampleFont&) const = default;
};

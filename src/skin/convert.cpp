/*
 * Reads label text as an integer by rewriting a "$" prefix to "0x" and leaving the digits to
 * ParseProfileInt.
 */
#include "skin/convert.h"

#include "base/app_error.h"
#include "settings/ini_file.h"

int StrToInt(const QString& text) {
  std::string s = text.trimmed().toStdString();
  // "$1F" becomes "0x1F" and so gives 31.
  if (!s.empty() && s[0] == '$') s = "0x" + s.substr(1);
  else if (s.size() > 1 && (s[0] == '-' || s[0] == '+') && s[1] == '$') s = std::string(1, s[0]) + "0x" + s.substr(2);
  // Two different defaults tell a valid number from a fallback.
  const int a = ParseProfileInt(s, 0);
  // "abc" gives 0 and then 1, so it throws; "1" gives 1 both times and passes.
  const int b = ParseProfileInt(s, 1);
  if (a != b) throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
  return a;
}

#pragma once

#include <QDialog>

#include <functional>

#include "settings/text_font.h"

class QFontDialog;
class QPushButton;

// A font chooser that also picks the text colour and has an Apply button:
// face, size, bold, italic, underline and strike-out come from Qt's own font
// panel, the colour from a swatch that opens the colour chooser.
class FontChooser : public QDialog {
  Q_OBJECT
 public:
  FontChooser(const SampleFont& initial, std::function<void(const SampleFont&)> apply,
              QWidget* parent = nullptr);
  SampleFont Chosen() const;

 private:
  void ShowColour();
  QFontDialog* fonts_;
  QPushButton* colourButton_;
  QString initialName_;
  QString resolvedFamily_;
  int colour_;
  std::function<void(const SampleFont&)> apply_;
};

// "Text files|*.txt|All files|*.*" in the form Qt's file dialogs take.
QString QtFileFilter(const QString& filter);

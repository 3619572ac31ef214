#include "platform/font_chooser.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FontChooser::FontChooser(const SampleFont& initial, std::function<void(const SampleFont&)> apply,
                         QWidget* parent)
    : QDialog(parent), initialName_(initial.name), colour_(initial.color), apply_(std::move(apply)) {
  setWindowTitle(QStringLiteral("Шрифт"));
  fonts_ = new QFontDialog(this);
  // Embedded as a plain panel: our own buttons close the chooser.
  fonts_->setWindowFlags(Qt::Widget);
  fonts_->setOptions(QFontDialog::NoButtons);
  // Esc or Enter inside the embedded panel would close just the panel: close the chooser instead.
  connect(fonts_, &QDialog::finished, this, [this](int result) {
    fonts_->setVisible(true);
    done(result);
  });
  QFont font = initial.ToQFont();
  font.setPointSize(std::max(1, initial.size));
  // The list holds installed families; a stored name such as "Times New Roman"
  // is shown as the family it resolves to, and kept unless another is picked.
  resolvedFamily_ = QFontInfo(font).family();
  font.setFamily(resolvedFamily_);
  // The style list holds the family's own style names; without one of them
  // the panel matches a translated "Bold" against nothing and picks the first.
  for (const QString& style : QFontDatabase::styles(resolvedFamily_)) {
    if (QFontDatabase::bold(resolvedFamily_, style) == initial.style.bold &&
        QFontDatabase::italic(resolvedFamily_, style) == initial.style.italic) {
      font.setStyleName(style);
      break;
    }
  }
  fonts_->setCurrentFont(font);

  auto* colourRow = new QHBoxLayout;
  colourRow->addWidget(new QLabel(QStringLiteral("Цвет:"), this));
  colourButton_ = new QPushButton(this);
  colourButton_->setObjectName(QStringLiteral("colour"));
  colourButton_->setFixedSize(64, 22);
  colourRow->addWidget(colourButton_);
  colourRow->addStretch();
  connect(colourButton_, &QPushButton::clicked, this, [this] {
    const QColor picked = QColorDialog::getColor(ColorFromStored(colour_), this, QStringLiteral("Цвет текста"));
    if (picked.isValid()) {
      colour_ = StoredFromColor(picked);
      ShowColour();
    }
  });
  ShowColour();

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Apply | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] {
    if (apply_) apply_(Chosen());
  });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fonts_);
  layout->addLayout(colourRow);
  layout->addWidget(buttons);
}

SampleFont FontChooser::Chosen() const {
  SampleFont chosen = SampleFont::FromQFont(fonts_->currentFont(), colour_);
  if (chosen.name == resolvedFamily_) chosen.name = initialName_;
  return chosen;
}

void FontChooser::ShowColour() {
  colourButton_->setStyleSheet(
      QStringLiteral("background-color: %1; border: 1px solid #555;").arg(ColorFromStored(colour_).name()));
}

QString QtFileFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // "*.*" means every file, with or without a dot.
    for (QString& p : patterns)
      if (p == QLatin1String("*.*")) p = QStringLiteral("*");
    out << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' ')));
  }
  return out.join(QStringLiteral(";;"));
}

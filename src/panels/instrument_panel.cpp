#include "panels/instrument_panel.h"

#include "app/logo_form.h"

#include <cstring>

// background, keyX and keyY are kept as bare pointers, so they must outlive the panel, as string
// literals do.
InstrumentPanel::InstrumentPanel(Forms& forms, const QString& name, QSize size, const char* background,
                                 const char* keyX, const char* keyY)
    : PanelWindow(forms.ctx, name), forms_(forms), background_(background), keyX_(keyX), keyY_(keyY) {
  Image1 = AddImage(QStringLiteral("Image1"), 0, 0, size.width(), size.height());
  Image1->AutoSize = true;
  BindDrag(Image1);
  resize(size);
}

void InstrumentPanel::LoadDesign() { Image1->Load(background_); }

QPoint InstrumentPanel::LaidOutPlace() const {
  static constexpr struct {
    const char* keyX;
    int x, y;
  } kPlaces[] = {{"Amp_X", 379, 436},  {"Freq_X", 379, 262},    {"FreqEq_X", 189, 126}, {"Gipn_X", 0, 628},
                 {"Osci_X", 0, 126},   {"OsciTime_X", 0, 393}, {"Timer_X", 379, 126},  {"Puls_X", 189, 488}};
  for (const auto& place : kPlaces)
    if (std::strcmp(place.keyX, keyX_) == 0) return {place.x, place.y};
  return {0, 0};  // the manual-mode panel itself
}

void InstrumentPanel::FormCreate() {
  const QPoint first = LaidOutPlace();
  ReadPosition(forms_.Ini(), keyX_, keyY_, first.x(), first.y());
}

void InstrumentPanel::FormDestroy() { WritePosition(forms_.Ini(), keyX_, keyY_); }

// Paints into the loaded picture itself, so a picture must be loaded before the call.
void InstrumentPanel::DrawZonesInDebug() {
  if (!forms_.LogoForm || !forms_.LogoForm->DebugMode) return;
  for (const HotZone& zone : DebugZones) DrawHotZone(Image1->MutablePicture(), zone.Rect());
  Image1->update();
}

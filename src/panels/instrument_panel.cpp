/*
 * Builds a window around one draggable picture and restores and saves its position under two keys
 * that the derived panel names.
 */
#include "panels/instrument_panel.h"

#include "app/logo_form.h"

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

void InstrumentPanel::FormCreate() { ReadPosition(forms_.Ini(), keyX_, keyY_); }

void InstrumentPanel::FormDestroy() { WritePosition(forms_.Ini(), keyX_, keyY_); }

// Paints into the loaded picture itself, so a picture must be loaded before the call.
void InstrumentPanel::DrawZonesInDebug() {
  if (!forms_.LogoForm || !forms_.LogoForm->DebugMode) return;
  for (const HotZone& zone : DebugZones) DrawHotZone(Image1->MutablePicture(), zone.Rect());
  Image1->update();
}

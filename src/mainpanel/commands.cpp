// The main panel's command buttons: reset, help, book, start and the emblem.
#include "mainpanel/gen_block_form.h"

#include <QUrl>

#include "panels/timer_form.h"
#include "sessions/pendulum_form.h"
#include "sessions/text_form.h"
#include "base/app_error.h"
#include "settings/ini_file.h"
#include "platform/platform.h"

namespace {
constexpr const char* kClick = "sounds\\click0.wav";

// What the manual's safety section says, in short, before the first flash.
constexpr const char* kSafetyTitle = "Orvanta — безопасность";
// The compiler joins these literals with nothing between them, so a paragraph that runs on needs
// its space at the start of the next literal. The text is HTML in UTF-8 and is decoded with
// fromUtf8 when shown.
constexpr const char* kSafetyText =
    "<h3>Прежде чем начать первый сеанс</h3>"
    "<p><b>Программа мигает светом и показывает резкие контрастные узоры с частотой до 15&nbsp;Гц</b>"
    " — там, где вспышки опаснее всего для людей со светочувствительной эпилепсией. Они могут вызвать"
    " припадок, судороги или потерю сознания даже у того, у кого припадков никогда не было."
    " Закрытые глаза не защищают полностью.</p>"
    "<p><b>Не пользуйтесь программой</b>, если у вас или у близких родственников была эпилепсия,"
    " судороги или обмороки, если вы замечали у себя необычную реакцию на мигающий свет, телевизор"
    " или компьютерные игры, и если вам нет 18 лет.</p>"
    "<p><b>Немедленно прекратите сеанс</b> (кнопка «стоп» в правом верхнем углу) при головокружении,"
    " головной боли, тошноте, нарушениях зрения, подёргиваниях мышц или любом другом недомогании.</p>"
    "<p><b>Гипноз.</b> Не занимайтесь за рулём, при управлении механизмами и там, где от вашего"
    " внимания зависит чья-то безопасность; после сеанса дайте себе 15–20 минут прийти в себя."
    " При психическом расстройстве, тяжёлой депрессии, болезни сердца или сосудов, беременности"
    " или если вы принимаете лекарства, действующие на нервную систему, сначала посоветуйтесь"
    " с врачом. Программа — не медицинское средство и не для детей и подростков.</p>"
    "<p>Подробнее — в разделе «Сначала о безопасности» руководства (кнопка «справка»).</p>";
constexpr const char* kSafetyConfirm = "Предупреждение прочитано — начать сеанс";
constexpr const char* kSafetyCancel = "Отмена";
}  // namespace

// Looks first at the answer held in memory, then at the settings file, and asks only if neither
// says yes. A refusal is stored nowhere, so the next press of the start button asks again.
bool TGenBlockForm::SafetyAccepted() {
  if (safetyAccepted_) return true;
  IniFile& ini = forms_.Ini();
  if (ini.ReadBool("SAFETY", "Accepted", false)) return safetyAccepted_ = true;
  if (!forms_.ctx.platform.AskConfirm(QString::fromUtf8(kSafetyTitle), QString::fromUtf8(kSafetyText),
                                      QString::fromUtf8(kSafetyConfirm), QString::fromUtf8(kSafetyCancel)))
    return false;
  // Set before the write, which can throw, so that the answer already counts when the file refuses
  // it.
  safetyAccepted_ = true;
  try {
    ini.WriteInteger("SAFETY", "Accepted", 1);
  } catch (const AppError&) {
    // A settings file that cannot be written keeps the answer for this run
    // only; the question at the next run is the right outcome, not an error.
  }
  return true;
}

// button[1], the font chooser, is wired in WireAppearance.
void TGenBlockForm::WireCommands() {
  button[2]->OnClick = [this] { button2Click(); };
  button[3]->OnClick = [this] { button3Click(); };
  button[4]->OnClick = [this] { button4Click(); };
  button[5]->OnClick = [this] { button5Click(); };
  button[6]->OnClick = [this] { button6Click(); };
}

// Resets the controls and the session-length panel but writes nothing to the settings file;
// FormDestroy saves the result. The numbers here repeat the fallbacks FormCreate reads with, so a
// changed default has to be changed in both.
void TGenBlockForm::button2Click() {
  PlayClick(forms_.ctx, kClick);
  const auto set = [](ImageControl* control, const char* picture, int tag) {
    control->Load(picture);
    control->Tag = tag;
  };
  set(radio[1], kRadioOn, 1);
  set(radio[2], kRadioOff, 0);
  set(radio[3], kRadioOff, 0);
  // These two are enabled but not switched: which one is on is left as it stands, FormCreate
  // having picked it by the hour.
  radio[4]->SetEnabled(true);
  radio[5]->SetEnabled(true);
  set(check[1], kCheckOn, 1);
  set(check[2], kCheckOn, 1);
  set(radio[6], kRadioOn, 1);
  for (int i : {7, 8, 9}) set(radio[static_cast<size_t>(i)], kRadioOff, 0);
  set(check[3], kCheckOn, 1);
  set(check[4], kCheckOn, 1);
  SetLabel2(QStringLiteral("27"));
  // The session length is held in Label2, in Minutes and in the digits of the session-length
  // panel. All three are set together, or the two panels would disagree.
  forms_.TimerForm->Minutes = 27;
  forms_.TimerForm->ShowMinutesDigits(27);
  set(check[5], kCheckOff, 0);
  SetLabel3(QStringLiteral("250"));
  set(radio[10], kRadioOn, 1);
  for (int i : {11, 12, 13}) set(radio[static_cast<size_t>(i)], kRadioOff, 0);
  // The fill and Label1Font must both be in place before ApplySampleFont, which reads them.
  Shape1->SetFill(14611189);
  Label1Font = SampleFont{};
  ApplySampleFont();
  // The chooser opens with this font and falls back to it on a cancel, so without this line a
  // cancel would undo the reset.
  FontDialog1Font = Label1Font;
}

void TGenBlockForm::button3Click() {
  PlayClick(forms_.ctx, kClick);
  forms_.ctx.platform.OpenDocument(QString::fromStdString(ResourcePath(forms_.ctx, "info\\Orvanta_v2.0.htm").string()));
}

void TGenBlockForm::button4Click() {
  PlayClick(forms_.ctx, kClick);
  forms_.ctx.platform.OpenDocument(QString::fromStdString(ResourcePath(forms_.ctx, "info\\Book.htm").string()));
}

// The safety question comes before the branch, so neither kind of session starts from this button
// without a yes. With radio[9] on, the text session starts directly; with it off, the pendulum
// phase comes first.
void TGenBlockForm::button5Click() {
  PlayClick(forms_.ctx, kClick);
  if (!SafetyAccepted()) return;
  if (radio[9]->Tag == 1) {
    // No pendulum: the text session at once.
    forms_.TextForm->PrepareSurface();
    forms_.TextForm->StartTextSession();
  } else {
    forms_.PendulumForm->StartPhase();
  }
}

void TGenBlockForm::button6Click() {
  PlayClick(forms_.ctx, kClick);
  // Opens the same manual as button3Click, but at a section. That takes a URL: a "#" added to a
  // plain path would count as part of the file name.
  QUrl page = QUrl::fromLocalFile(QString::fromStdString(ResourcePath(forms_.ctx, "info\\Orvanta_v2.0.htm").string()));
  page.setFragment(QString::fromLatin1(kEmblemSection));
  // Full encoding turns spaces and non-ASCII letters of the install folder into percent codes, so
  // the page address stays one valid URL.
  forms_.ctx.platform.OpenDocument(page.toString(QUrl::FullyEncoded));
}

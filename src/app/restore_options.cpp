#include "app/restore_options.h"

#include "app/forms.h"
#include "mainpanel/gen_block_form.h"
#include "panels/amp_form.h"
#include "panels/freq_eq_form.h"
#include "panels/gipn_form.h"
#include "panels/osci_form.h"
#include "panels/osci_time_form.h"
#include "panels/puls_form.h"
#include "sessions/pendulum_form.h"
#include "skin/context.h"
#include "settings/ini_file.h"

void RestoreOptions(Forms& forms) {
  IniFile& ini = forms.Ini();
  // A picture that fails to show must not keep the later values from being
  // read back; the first failure is reported once the pass is through.
  DeferredError pictures;
  TGenBlockForm& gen = *forms.GenBlockForm;
  TPendulumForm& pendulum = *forms.PendulumForm;
  TOsciForm& osci = *forms.OsciForm;

  // No sound here, and the output volume stays as the system has it.
  forms.AmpForm->Amplitude = ini.ReadInteger("OPTIONS", "Amplitude", 4);
  pictures.Run([&] { forms.AmpForm->ShowAmplitude(forms.AmpForm->Amplitude); });
  forms.FreqEqForm->Frequency = ini.ReadInteger("OPTIONS", "Frequency", 14);
  pictures.Run([&] { forms.FreqEqForm->ShowFrequency(forms.FreqEqForm->Frequency); });
  forms.GipnForm->RelaxSwitch = ini.ReadBool("OPTIONS", "RelaxSwitch", false);
  pictures.Run([&] { forms.GipnForm->ShowGipnState(); });

  switch (osci.OsciType) {
    case 1:
      pictures.Run([&] { osci.ShowOsciPosition(1); });
      gen.radio[9]->Tag = 1;
      break;
    case 2:
    case 3:
      pictures.Run([&] { osci.ShowOsciPosition(osci.OsciType); });
      pendulum.PendulumObject = QStringLiteral("Pocket_watch");
      pendulum.DampedSwing = osci.OsciType == 2;
      break;
    default: break;
  }

  TOsciTimeForm& swing = *forms.OsciTimeForm;
  swing.OsciTimeType = ini.ReadInteger("OPTIONS", "OsciTimeType", 2);
  // An endless swing only makes sense with a pendulum to swing.
  if (swing.OsciTimeType >= 1 && swing.OsciTimeType <= 5)
    pictures.Run([&] { swing.ShowSwingTime(swing.OsciTimeType); });
  else if (swing.OsciTimeType == 6 && gen.radio[9]->Tag == 0)
    pictures.Run([&] { swing.ShowSwingTime(6); });

  forms.PulsForm->PulseType = ini.ReadInteger("OPTIONS", "PulseType", 1);
  pictures.Run([&] { forms.PulsForm->SelectPulseType(forms.PulsForm->PulseType); });

  if (gen.radio[9]->Tag == 1) pictures.Run([&] { osci.ShowOsciPosition(1); });
  const std::pair<int, const char*> objects[] = {
      {8, "Mirrors_of_Kordo"}, {7, "Chromed_ball"}, {6, "Pocket_watch"}};
  for (const auto& [r, object] : objects) {
    if (gen.radio[static_cast<size_t>(r)]->Tag != 1) continue;
    pictures.Run([&] { osci.ShowOsciPosition(2); });
    pendulum.PendulumObject = QString::fromLatin1(object);
  }

  // The pass has shown new pictures; debug mode keeps the zones visible until the first press.
  for (InstrumentPanel* panel : std::initializer_list<InstrumentPanel*>{forms.PulsForm, forms.GipnForm,
                                                                        forms.OsciTimeForm, &osci})
    pictures.Run([&] { panel->DrawZonesInDebug(); });
  pictures.Finish();
}

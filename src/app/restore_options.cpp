#include "app/restore_options.h"

#include "app/forms.h"
#include "panels/amp_form.h"
#include "panels/freq_eq_form.h"
#include "panels/gipn_form.h"
#include "panels/osci_time_form.h"
#include "panels/puls_form.h"
#include "shell/ini_file.h"

void RestoreOptions(Forms& forms) {
  IniFile& ini = forms.Ini();
  forms.AmpForm->Amplitude = ini.ReadInteger("OPTIONS", "Amplitude", 4);
  forms.AmpForm->ShowAmplitude(forms.AmpForm->Amplitude);
  forms.FreqEqForm->Frequency = ini.ReadInteger("OPTIONS", "Frequency", 14);
  forms.FreqEqForm->ShowFrequency(forms.FreqEqForm->Frequency);
  forms.GipnForm->RelaxSwitch = ini.ReadBool("OPTIONS", "RelaxSwitch", false);
  forms.OsciTimeForm->OsciTimeType = ini.ReadInteger("OPTIONS", "OsciTimeType", 2);
  forms.PulsForm->PulseType = ini.ReadInteger("OPTIONS", "PulseType", 1);
}

#pragma once

class Forms;

// Brings the options that several panels share back from the settings file,
// once every panel exists.
void RestoreOptions(Forms& forms);

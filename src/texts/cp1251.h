#pragma once

// The Windows Cyrillic code page, the 8-bit character set of the reading
// texts. Bytes below 0x80 are ASCII.
char16_t Cp1251ToUnicode(unsigned char byte);
// The byte for a UTF-16 code unit, or -1 when the code page has none.
int UnicodeToCp1251(char16_t unit);

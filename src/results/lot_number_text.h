#pragma once
// Numbers of the lot file: the general form with up to 15 significant digits
// (the text FormatGeneral15 gives, byte for byte), made fast enough for a
// file of a billion characters.
namespace torv {

// Writes the number at out (room for 32 characters) and returns the end.
char* AppendGeneral15(char* out, double value);

}  // namespace torv

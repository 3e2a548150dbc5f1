// Bytes from the user's files turned into text that can be shown.
#pragma once

#include <string>
#include <string_view>

// The bytes as UTF-8: valid UTF-8 sequences stay as they are (our own texts, files written
// in UTF-8), every other byte is the character that it is in the Windows code page 1252,
// the one track files were written in (Latin-1 from 0xA0 up).
std::string TexteDepuisOctets(std::string_view octets);

// The text with its ASCII letters, and only those, in lower or upper case: names in track
// files are compared and cut without regard to the letter case of the plain alphabet.
std::string MinusculesAscii(std::string texte);
std::string MajusculesAscii(std::string texte);

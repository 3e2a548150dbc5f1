// Bytes from the user's files turned into text that can be shown.
#pragma once

#include <string>
#include <string_view>

// The bytes as UTF-8: valid UTF-8 sequences stay as they are (our own texts, files written
// in UTF-8), every other byte is the character that it is in the Windows code page 1252,
// the one track files were written in (Latin-1 from 0xA0 up).
std::string TexteDepuisOctets(std::string_view octets);

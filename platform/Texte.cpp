// Mixed UTF-8 and code page 1252 bytes to UTF-8.
#include "Texte.h"

#include <cstdint>

namespace {

// Code page 1252 from 0x80 to 0x9F (five codes have no character); above, Latin-1.
constexpr char16_t Cp1252[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// The length of the valid UTF-8 sequence of two to four bytes at `i`, or 0.
std::size_t SequenceUTF8(std::string_view s, std::size_t i) {
    // Bytes are read as unsigned: where char is signed, those from 0x80 up would be negative and
    // the comparisons would fail.
    const auto o = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char b = o(0);
    std::size_t n;
    char32_t u, minimum;
    if ((b & 0xE0) == 0xC0)
        n = 2, u = b & 0x1F, minimum = 0x80;
    else if ((b & 0xF0) == 0xE0)
        n = 3, u = b & 0x0F, minimum = 0x800;
    else if ((b & 0xF8) == 0xF0)
        n = 4, u = b & 0x07, minimum = 0x10000;
    else
        return 0;
    // A sequence cut off by the end of the text is not valid, and this test keeps the loop below
    // inside `s`.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((o(k) & 0xC0) != 0x80) return 0;
        u = u << 6 | (o(k) & 0x3F);
    }
    // `minimum` rejects forms longer than needed: C0 80 decodes to 0, below 0x80. Surrogates and
    // values above 0x10FFFF are refused too.
    if (u < minimum || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return 0;
    return n;
}

// Writes two or three bytes, so `u` must lie between 0x80 and 0xFFFF, which holds for the table
// and for the Latin-1 bytes. 0xE9 gives C3 A9 and 0x20AC gives E2 82 AC.
void AjouterUTF8(std::string& s, char32_t u) {
    if (u < 0x800) {
        s += static_cast<char>(0xC0 | (u >> 6));
    } else {
        s += static_cast<char>(0xE0 | (u >> 12));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    }
    s += static_cast<char>(0x80 | (u & 0x3F));
}

} // namespace

// Bytes from 0x80 up are left alone, so UTF-8 sequences stay whole and the result does not depend
// on the locale.
std::string MinusculesAscii(std::string texte) {
    for (char& c : texte)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return texte;
}

std::string MajusculesAscii(std::string texte) {
    for (char& c : texte)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return texte;
}

// Valid UTF-8 is tried first at each byte and copied unchanged; only a byte that starts no valid
// sequence is read as code page 1252. So C3 A9 stays as it is, while a lone E9 becomes C3 A9.
std::string TexteDepuisOctets(std::string_view octets) {
    std::string s;
    s.reserve(octets.size());
    for (std::size_t i = 0; i < octets.size(); ++i) {
        const auto b = static_cast<unsigned char>(octets[i]);
        if (b < 0x80) {
            s += static_cast<char>(b);
        } else if (const std::size_t n = SequenceUTF8(octets, i)) {
            s.append(octets, i, n);
            // The loop's own ++i accounts for the last byte of the sequence.
            i += n - 1;
        } else {
            AjouterUTF8(s, b < 0xA0 ? Cp1252[b - 0x80] : b);
        }
    }
    return s;
}

// Number conversions and the exact rounding that the race rules use.
#pragma once

#include <cstdint>
#include <string>

// Text to 32-bit integer, with the run-time's syntax: leading blanks, then either an
// optional sign and decimal digits, or one of the prefixes "$", "x", "X", "0x", "0X" and
// hexadecimal digits (values from 80000000 are negative); nothing after the last digit.
// Throws EConvertError("'<texte>' n'est pas une valeur entière correcte") otherwise.
std::int32_t StrToInt(const std::string& texte);

// Upper-case hexadecimal of the value taken as unsigned, at least `chiffres` digits.
std::string IntToHex(std::uint32_t valeur, int chiffres);

// The nearest integer to the exact product n x f (not the product first rounded to a
// double), halves to even. f must be finite and the result must fit in 64 bits, which
// holds for any 32-bit n and any factor made from a 32-bit count of hundredths.
std::int64_t ArrondiProduit(std::int64_t n, double f);

// The low 32 bits of a value as a signed number: the wrap-around of 32-bit arithmetic.
constexpr std::int32_t Enveloppe32(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

// The first i of [debut, fin) for which `vrai(i)` holds, or fin when none does; `vrai` must
// be false then true along the range (a bisection, for runs of samples along a segment).
template <class FPredicat>
std::int64_t PremierVrai(std::int64_t debut, std::int64_t fin, FPredicat vrai) {
    while (debut < fin) {
        const std::int64_t milieu = debut + (fin - debut) / 2;
        if (vrai(milieu))
            fin = milieu;
        else
            debut = milieu + 1;
    }
    return debut;
}

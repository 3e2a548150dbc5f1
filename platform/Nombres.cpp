// Hexadecimal formatting and exact rounding of an integer times a double.
#include "Nombres.h"

#include <cmath>
#include <cstdio>

std::string IntToHex(std::uint32_t valeur, int chiffres) {
    char tampon[16];
    if (chiffres < 1) chiffres = 1;
    if (chiffres > 8) chiffres = 8;
    std::snprintf(tampon, sizeof tampon, "%0*X", chiffres, valeur);
    return tampon;
}

std::int64_t ArrondiProduit(std::int64_t n, double f) {
    if (n == 0 || f == 0.0) return 0;
    // f = m x 2^e exactly, with m an integer of at most 53 bits.
    int e = 0;
    const double fraction = std::frexp(f, &e);
    const auto m = static_cast<std::int64_t>(std::ldexp(fraction, 53));
    e -= 53;
    // The exact product n x m x 2^e, as a 128-bit integer scaled by 2^e.
    __int128 p = static_cast<__int128>(n) * m;
    if (e >= 0) return static_cast<std::int64_t>(p << e);
    if (e <= -127) return 0; // |n x f| < 2^-63: far below one half
    const int d = -e;
    const bool negatif = p < 0;
    unsigned __int128 a =
        negatif ? -static_cast<unsigned __int128>(p) : static_cast<unsigned __int128>(p);
    unsigned __int128 entier = a >> d;
    const unsigned __int128 reste = a & ((static_cast<unsigned __int128>(1) << d) - 1);
    const unsigned __int128 moitie = static_cast<unsigned __int128>(1) << (d - 1);
    if (reste > moitie || (reste == moitie && (entier & 1))) ++entier;
    const auto r = static_cast<__int128>(entier);
    return static_cast<std::int64_t>(negatif ? -r : r);
}

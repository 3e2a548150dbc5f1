// StrToInt: the run-time's text-to-integer conversion, whose syntax track files rely on.
#include "Erreurs.h"
#include "Nombres.h"

namespace {

// Turns a text into a signed 32-bit integer, or throws EConvertError quoting the whole text.
// Leading spaces are skipped, then a prefix selects hexadecimal, and anything else is decimal with
// an optional sign. Digits must run to the end, so a trailing space is refused, and so is a sign
// before a hexadecimal prefix.
int ValeurHexa(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

[[noreturn]] void Malforme(const std::string& texte) {
    throw EConvertError("'" + texte + "' n'est pas une valeur entière correcte");
}

} // namespace

std::int32_t StrToInt(const std::string& texte) {
    std::size_t i = 0;
    const std::size_t n = texte.size();
    while (i < n && texte[i] == ' ')
        ++i;
    if (i == n) Malforme(texte);

    std::size_t apresPrefixe = 0;
    if (texte[i] == '$' || texte[i] == 'x' || texte[i] == 'X')
        apresPrefixe = i + 1;
    else if (texte[i] == '0' && i + 1 < n && (texte[i + 1] == 'x' || texte[i + 1] == 'X'))
        apresPrefixe = i + 2;

    if (apresPrefixe != 0) {
        if (apresPrefixe == n) Malforme(texte);
        std::uint32_t valeur = 0;
        int significatifs = 0;
        for (std::size_t j = apresPrefixe; j < n; ++j) {
            const int v = ValeurHexa(texte[j]);
            if (v < 0) Malforme(texte);
            // Leading zeros are free: "$0000000001" is 1, while nine significant digits would
            // overflow 32 bits.
            if (significatifs > 0 || v != 0) ++significatifs;
            if (significatifs > 8) Malforme(texte);
            valeur = valeur << 4 | static_cast<std::uint32_t>(v);
        }
        // The bits are kept as they are: "$FFFFFFFF" gives -1.
        return static_cast<std::int32_t>(valeur);
    }

    bool negatif = false;
    if (texte[i] == '+' || texte[i] == '-') {
        negatif = texte[i] == '-';
        ++i;
    }
    if (i == n) Malforme(texte);
    std::int64_t valeur = 0;
    for (; i < n; ++i) {
        const char c = texte[i];
        if (c < '0' || c > '9') Malforme(texte);
        valeur = valeur * 10 + (c - '0');
        // Lets 2147483648 through for "-2147483648"; the test after the sign refuses it when
        // positive. Checking at each digit also keeps the 64-bit value from overflowing.
        if (valeur > 2147483648LL) Malforme(texte);
    }
    if (negatif) valeur = -valeur;
    if (valeur > 2147483647LL) Malforme(texte);
    return static_cast<std::int32_t>(valeur);
}

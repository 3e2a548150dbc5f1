// Fuzz target: the text-to-integer conversion against a reference parser written apart.
#include "Erreurs.h"
#include "Nombres.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The same syntax, written the other way round: find where the digits start, classify
// the whole rest, then compute the value with saturation in 64 bits.
std::optional<std::int32_t> Reference(const std::string& s) {
    std::size_t debut = s.find_first_not_of(' ');
    if (debut == std::string::npos) return std::nullopt;
    const std::string t = s.substr(debut);
    auto chiffresDans = [](const std::string& u, const std::string& alphabet) {
        return !u.empty() && u.find_first_not_of(alphabet) == std::string::npos;
    };
    for (const char* prefixe : {"0x", "0X", "$", "x", "X"}) {
        const std::string p = prefixe;
        if (t.compare(0, p.size(), p) != 0) continue;
        const std::string chiffres = t.substr(p.size());
        if (!chiffresDans(chiffres, "0123456789abcdefABCDEF")) return std::nullopt;
        const std::size_t premierNonNul = chiffres.find_first_not_of('0');
        const std::string utiles =
            premierNonNul == std::string::npos ? "0" : chiffres.substr(premierNonNul);
        if (utiles.size() > 8) return std::nullopt;
        const unsigned long v = std::strtoul(utiles.c_str(), nullptr, 16);
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    }
    bool negatif = false;
    std::string chiffres = t;
    if (t[0] == '+' || t[0] == '-') {
        negatif = t[0] == '-';
        chiffres = t.substr(1);
    }
    if (!chiffresDans(chiffres, "0123456789")) return std::nullopt;
    long long v = 0;
    for (char c : chiffres) {
        v = v * 10 + (c - '0');
        if (v > 10'000'000'000LL) v = 10'000'000'000LL; // far out of range either way
    }
    if (negatif) v = -v;
    if (v < -2147483648LL || v > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const std::string texte(reinterpret_cast<const char*>(donnees), taille);
    const std::optional<std::int32_t> attendu = Reference(texte);
    try {
        const std::int32_t v = StrToInt(texte);
        if (!attendu || *attendu != v) std::abort();
    } catch (const EConvertError& e) {
        if (attendu) std::abort();
        // A NUL byte of the text is shown as "\0" (what() is read as a C string).
        std::string attenduMessage;
        for (const char c : "'" + texte + "' n'est pas une valeur entière correcte")
            attenduMessage += c == '\0' ? std::string("\\0") : std::string(1, c);
        if (std::string(e.what()) != attenduMessage) std::abort();
    }
    return 0;
}

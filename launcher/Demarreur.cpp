// Track listing and the launcher's choices, without any window.
#include "Demarreur.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Minuscules(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool ExtensionCircuit(const std::string& nom) {
    if (nom.size() < 4) return false;
    const std::string ext = Minuscules(nom.substr(nom.size() - 4));
    return ext == ".pcr" || ext == ".cir";
}

} // namespace

std::vector<std::string> ListerFichiersCircuits(const std::string& dossier) {
    std::vector<std::string> noms;
    std::error_code erreur;
    fs::directory_iterator it(dossier, erreur), fin;
    for (; !erreur && it != fin; it.increment(erreur)) {
        const std::string nom = it->path().filename().string();
        std::error_code e2;
        // Symbolic links count for what they point to, as the file test does.
        if (ExtensionCircuit(nom) && fs::is_regular_file(it->path(), e2)) noms.push_back(nom);
    }
    std::stable_sort(noms.begin(), noms.end(), [](const std::string& a, const std::string& b) {
        const std::string ma = Minuscules(a), mb = Minuscules(b);
        return ma != mb ? ma < mb : a < b;
    });
    return noms;
}

std::optional<std::string> CircuitChoisi(const std::vector<std::string>& circuits, int selection) {
    if (circuits.empty()) return std::nullopt;
    if (selection >= 0 && selection < static_cast<int>(circuits.size()))
        return circuits[static_cast<std::size_t>(selection)];
    return circuits.front();
}

int NombreDansBornes(const std::string& texte, int minimum, int maximum) {
    std::size_t i = 0;
    while (i < texte.size() && texte[i] == ' ')
        ++i;
    std::size_t fin = texte.size();
    while (fin > i && texte[fin - 1] == ' ')
        --fin;
    std::string t = texte.substr(i, fin - i);
    bool negatif = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negatif = t[0] == '-';
        t.erase(0, 1);
    }
    if (t.empty() || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return minimum;
    // Any run of digits is at least 0; long ones are simply large.
    const std::size_t chiffres = t.find_first_not_of('0');
    if (chiffres == std::string::npos) return std::clamp(0, minimum, maximum);
    if (negatif) return minimum;
    if (t.size() - chiffres > 9) return maximum;
    return std::clamp(std::stoi(t.substr(chiffres)), minimum, maximum);
}

int NombreJoueurs(const std::string& texte) {
    return NombreDansBornes(texte, 1, 8);
}

bool CircuitExiste(const std::string& dossier, const std::string& nom) {
    std::error_code e;
    return !nom.empty() && fs::is_regular_file(fs::path(dossier) / nom, e);
}

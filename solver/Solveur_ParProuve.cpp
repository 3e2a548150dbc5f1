// The proof's file: its text, its reading as outside input, and the checks that make it the
// proved par of a track.
#include "Solveur_ParProuve.h"

#include "Fichiers.h"
#include "Texte.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

// Writes a proof as eight lines of text in a fixed order, reads such text back strictly, and
// decides whether it holds for a given track. LireParProuve drives the reading side: it loads the
// file, has LirePreuve check the form and ranges of each line, then has RefusParProuve compare the
// fingerprints and replay the lap with the track's own rules. An error travels back as text that
// becomes the refusal's message.
constexpr const char* EntetePreuve = "preuve virolac 1";

// The whole text must be the number: "12x" is refused, and so is an empty text. On such a refusal
// n may already hold 12, so it counts only when the result is true.
bool Entier(std::string_view v, long long& n) {
    const auto [fin, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    return ec == std::errc{} && fin == v.data() + v.size();
}

// Capitals are refused because fingerprints are later compared as plain text, where one value must
// have one spelling.
bool Hexadecimal64(const std::string& v) {
    return v.size() == 64 && std::all_of(v.begin(), v.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

} // namespace

std::string TextePreuve(const TFichierPreuve& p) {
    std::ostringstream s;
    s << EntetePreuve << '\n'
      << "piste " << p.Piste << '\n'
      << "zones " << p.Zones << '\n'
      << "depart " << p.Depart << '\n'
      << "borne " << p.Borne << '\n'
      << "ligne";
    for (const TPoint& c : p.Clics)
        s << ' ' << c.X << ',' << c.Y;
    char secondes[32];
    std::snprintf(secondes, sizeof secondes, "%.1f", p.Secondes);
    s << '\n' << "etats " << p.Etats << '\n' << "secondes " << secondes << '\n';
    return s.str();
}

std::optional<TFichierPreuve> LirePreuve(const std::string& texte, std::string& erreur) {
    const char* cles[] = {"", "piste", "zones", "depart", "borne", "ligne", "etats", "secondes"};
    // n counts lines from 0 and the message from 1, so the clicks, at index 5 of cles, are
    // reported as "ligne 6".
    const auto faute = [&](std::size_t n, const std::string& pourquoi) {
        erreur = "ligne " + std::to_string(n + 1) + " : " + pourquoi;
        return std::nullopt;
    };
    std::vector<std::string> lignes;
    std::istringstream flux(texte);
    for (std::string l; std::getline(flux, l);) {
        // Tested before storing, so a long text is dropped at its ninth line; the newline that
        // ends the eighth does not count as another line.
        if (lignes.size() == std::size(cles)) return faute(std::size(cles), "ligne de trop");
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lignes.push_back(l);
    }
    if (lignes.empty() || lignes[0] != EntetePreuve)
        return faute(0, std::string("« ") + EntetePreuve + " » attendu");
    TFichierPreuve p;
    for (std::size_t n = 1; n < std::size(cles); ++n) {
        if (n >= lignes.size()) return faute(n, "le fichier s'arrête avant sa fin");
        const std::string& l = lignes[n];
        const std::string cle = cles[n];
        // The key must be followed by a space or the line's end, so "pistes" does not pass for
        // "piste". A bare "ligne" is accepted and means no known lap.
        if (l.rfind(cle, 0) != 0 || (l.size() > cle.size() && l[cle.size()] != ' '))
            return faute(n, "« " + cle + " » attendu");
        const std::string v = l.size() > cle.size() ? l.substr(cle.size() + 1) : "";
        long long k = 0;
        if (cle == "piste" || cle == "zones") {
            if (!Hexadecimal64(v))
                return faute(n, "empreinte SHA-256 attendue (64 chiffres hexadécimaux)");
            (cle == "piste" ? p.Piste : p.Zones) = v;
        } else if (cle == "depart") {
            if (!Entier(v, k) || k < 1 || k > 8) return faute(n, "départ de 1 à 8 attendu");
            p.Depart = static_cast<int>(k);
        } else if (cle == "borne") {
            if (!Entier(v, k) || k < 0 || k > 100000) return faute(n, "nombre de coups attendu");
            p.Borne = static_cast<int>(k);
        } else if (cle == "ligne") {
            std::istringstream clics(v);
            for (std::string c; clics >> c;) {
                const auto virgule = c.find(',');
                long long x = 0, y = 0;
                // Splitting at the first comma refuses "3,4,5", since "4,5" is not a whole number.
                // The ranges keep the later casts to int exact, and the count is tested before the
                // click is added.
                if (virgule == std::string::npos || !Entier(c.substr(0, virgule), x) ||
                    !Entier(c.substr(virgule + 1), y) || x < -100000 || x > 100000 || y < -100000 ||
                    y > 100000 || p.Clics.size() >= 100000)
                    return faute(n,
                                 "clic « " + TexteDepuisOctets(c) + " » illisible (x,y attendu)");
                p.Clics.push_back({static_cast<int>(x), static_cast<int>(y)});
            }
        } else if (cle == "etats") {
            if (!Entier(v, k) || k < 0) return faute(n, "nombre d'états attendu");
            p.Etats = static_cast<std::size_t>(k);
        } else {
            double s = -1;
            const auto [fin, ec] = std::from_chars(v.data(), v.data() + v.size(), s);
            // Written as !(s >= 0) so that NaN, which from_chars can read, is refused too;
            // isfinite then stops infinity.
            if (ec != std::errc{} || fin != v.data() + v.size() || !(s >= 0) || !std::isfinite(s))
                return faute(n, "nombre de secondes attendu");
            p.Secondes = s;
        }
    }
    // A known lap of 20 moves contradicts a bound of 21, while 20 against 20 is accepted. Index 4
    // makes the message point to the "borne" line.
    if (!p.Clics.empty() && p.Borne > static_cast<int>(p.Clics.size()))
        return faute(4, "borne au-delà du tour connu");
    return p;
}

std::string CheminParProuve(const std::string& fichierPiste) {
    // Only the last extension changes: "a/b.txt" gives "a/b.par". Tracks in one folder that differ
    // only by extension therefore share one proof path.
    return std::filesystem::path(fichierPiste).replace_extension(".par").string();
}

std::string RefusParProuve(const TFichierPreuve& preuve, const TEmpreintePreuve& empreinte,
                           const TCarteSolveur& carte) {
    if (preuve.Piste != empreinte.Piste || preuve.Zones != empreinte.Zones)
        return "c'est la preuve d'une autre piste (ou de cette piste avant qu'elle ne change)";
    if (preuve.Depart != 1)
        return "c'est la preuve du départ " + std::to_string(preuve.Depart) +
               ", pas celle du départ 1";
    if (!preuve.Finie())
        return "cette preuve n'est pas finie (au moins " + std::to_string(preuve.Borne) +
               " coups prouvés" +
               (preuve.Clics.empty()
                    ? std::string(", aucun tour connu)")
                    : ", tour connu de " + std::to_string(preuve.Clics.size()) + " coups)");
    // The lap replayed under the engine's rules: every click inside its circle, the lap
    // completed by the last one and not before.
    TEtatVoiture e = carte.EtatDepart(1);
    for (std::size_t k = 0; k < preuve.Clics.size(); ++k) {
        if (!TCarteSolveur::Valide(e, preuve.Clics[k]))
            return "ligne 6 : le coup " + std::to_string(k + 1) + " du tour n'est pas valide";
        e = carte.Jouer(e, preuve.Clics[k]);
        // Both sides must agree at every move: with three clicks, Tours must be 0 after the first
        // two and nonzero after the third. A lap that ends early is refused like one that never
        // ends.
        if ((e.Tours != 0) != (k + 1 == preuve.Clics.size()))
            return "ligne 6 : ce tour ne finit pas la course à son dernier coup";
    }
    return {};
}

TParProuve LireParProuve(const std::string& chemin, const TEmpreintePreuve& empreinte,
                         const TCarteSolveur& carte) {
    TParProuve r;
    const std::string nom = TexteDepuisOctets(chemin);
    std::string contenu;
    const TResultatLecture lu = LireFichierBinaire(chemin, contenu, TailleMaxPreuve);
    if (lu == TResultatLecture::Introuvable) return r;
    // Set before the checks, so each early return below is a refusal; a file that was not found
    // has already left with the default state and no message.
    r.Etat = TParProuve::Refuse;
    if (lu != TResultatLecture::Lu) {
        r.Message = nom + " : " + TexteDepuisOctets(RaisonLecture(chemin, lu, TailleMaxPreuve));
        return r;
    }
    std::string erreur;
    const std::optional<TFichierPreuve> preuve = LirePreuve(contenu, erreur);
    if (!preuve) {
        r.Message = nom + ", " + erreur;
        return r;
    }
    const std::string refus = RefusParProuve(*preuve, empreinte, carte);
    if (!refus.empty()) {
        // A refusal that names a line is joined with a comma, as reading errors are: "x.par, ligne
        // 6 : ...". The others follow a colon.
        r.Message = nom + (refus.rfind("ligne ", 0) == 0 ? ", " : " : ") + refus;
        return r;
    }
    r.Etat = TParProuve::Valide;
    r.Preuve = *preuve;
    return r;
}

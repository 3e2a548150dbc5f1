// Player names and colours, computer levels, standings and the end of a race.
#include "Course_Classement.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Turns a race's state and its list of players into names, places, an ending and the French
// sentences that report them. Typed names are split into UTF-8 characters by one decoder, on which
// both the validity check and the clean-up rest. Every sentence about a player goes through
// NomComplet, which falls back on a numbered default name. TexteClassement ranks the players
// itself, while TexteResultat needs the TFinCourse that CourseTerminee returned for the same race.
// Nothing is kept between calls, and the race is only read.
constexpr std::array<const char*, 3> NomsNiveaux = {"Débutant", "Pilote", "Champion"};
constexpr std::array<const char*, 8> NomsCouleurs = {"rouge",   "bleu",       "vert", "jaune",
                                                     "magenta", "vert foncé", "cyan", "orange"};

// "1 tour", "3 tours": the count and its noun.
std::string Compte(int n, const char* nom) {
    // French keeps the singular for zero: 0 gives "0 tour", 2 gives "2 tours".
    return std::to_string(n) + " " + nom + (n > 1 ? "s" : "");
}

} // namespace

const char* NomNiveau(TNiveau niveau) {
    // The level's value is the index, unchecked, so the table must follow the order of TNiveau;
    // NiveauDeNom casts the index back on the same footing.
    return NomsNiveaux[static_cast<std::size_t>(niveau)];
}

std::optional<TNiveau> NiveauDeNom(std::string_view nom) {
    for (std::size_t i = 0; i < NomsNiveaux.size(); ++i)
        if (nom == NomsNiveaux[i]) return static_cast<TNiveau>(i);
    return std::nullopt;
}

TEnteteRejeu EnteteCourse(int nbJoueurs, int nbOrdinateurs, TNiveau niveau, int toursAFaire) {
    TEnteteRejeu entete;
    entete.ToursAFaire = toursAFaire;
    const int n = std::max(nbJoueurs, 0);
    // Computers take the last seats: 4 cars with 1 computer start them at index 3; 2 cars with 5
    // computers give -3, raised to 0, so every car is one. Negative counts act as 0.
    const int premierOrdinateur = std::max(n - std::max(nbOrdinateurs, 0), 0);
    for (int k = 0; k < n; ++k)
        entete.Joueurs.push_back(k >= premierOrdinateur ? TJoueurCourse{true, niveau, {}}
                                                        : TJoueurCourse{});
    return entete;
}

std::string NomJoueur(int joueur, bool ordinateur) {
    return std::string(ordinateur ? "Ordinateur " : "Joueur ") + std::to_string(joueur + 1);
}

std::string NomJoueur(const TEnteteRejeu& entete, int joueur) {
    if (joueur < 0 || joueur >= static_cast<int>(entete.Joueurs.size()))
        return NomJoueur(joueur, false);
    const TJoueurCourse& j = entete.Joueurs[static_cast<std::size_t>(joueur)];
    return j.Nom.empty() ? NomJoueur(joueur, j.Ordinateur) : j.Nom;
}

namespace {

// The characters of a UTF-8 text (code points), or nothing when it is not valid UTF-8.
std::optional<std::vector<std::string_view>> Caracteres(std::string_view texte) {
    // The views point into `texte`, whose bytes must outlive the result.
    std::vector<std::string_view> caracteres;
    std::size_t i = 0;
    while (i < texte.size()) {
        const auto c = static_cast<unsigned char>(texte[i]);
        // The lead byte gives the length in bytes; a continuation byte met here (0x80 to 0xBF)
        // gives 0 and is refused.
        const std::size_t n = c < 0x80             ? 1
                              : (c & 0xE0) == 0xC0 ? 2
                              : (c & 0xF0) == 0xE0 ? 3
                              : (c & 0xF8) == 0xF0 ? 4
                                                   : 0;
        if (n == 0 || i + n > texte.size()) return std::nullopt;
        // The shift leaves the lead byte's payload bits: 0x1F for 2 bytes, 0x0F for 3, 0x07 for 4.
        // So C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9, "é".
        std::uint32_t point = n == 1 ? c : c & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const auto suite = static_cast<unsigned char>(texte[i + k]);
            if ((suite & 0xC0) != 0x80) return std::nullopt;
            point = point << 6 | (suite & 0x3F);
        }
        // Overlong forms, surrogates and points beyond Unicode are not UTF-8.
        constexpr std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // `minimum` is indexed by length: C0 80 decodes to 0, below 0x80, and is refused.
        if (point < minimum[n] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return std::nullopt;
        caracteres.push_back(texte.substr(i, n));
        i += n;
    }
    return caracteres;
}

bool Controle(std::string_view c) {
    // C0, DEL and C1 (U+0080 to U+009F, written C2 80 to C2 9F).
    const auto o = static_cast<unsigned char>(c[0]);
    return (c.size() == 1 && (o < 0x20 || o == 0x7F)) ||
           (c.size() == 2 && o == 0xC2 && static_cast<unsigned char>(c[1]) < 0xA0);
}

} // namespace

bool NomJoueurValide(std::string_view nom) {
    const auto caracteres = Caracteres(nom);
    // The limit counts characters, not bytes. Ruling out the empty name here is also what allows
    // front() and back() below.
    if (!caracteres || caracteres->empty() || caracteres->size() > LongueurNomMax) return false;
    if (nom.front() == ' ' || nom.back() == ' ') return false;
    return std::none_of(caracteres->begin(), caracteres->end(), Controle);
}

std::string NomSaisi(std::string_view saisie, int joueur, bool ordinateur) {
    const auto caracteres = Caracteres(saisie);
    if (!caracteres) return {};
    std::vector<std::string_view> gardes;
    // Control characters go before the trimming, so that spaces hidden behind a leading tab still
    // count as leading.
    for (std::string_view c : *caracteres)
        if (!Controle(c)) gardes.push_back(c);
    std::size_t debut = 0, fin = gardes.size();
    while (debut < fin && gardes[debut] == " ")
        ++debut;
    // Cut after the leading spaces are skipped, so they don't use up the limit, and before the
    // trailing ones are, since the cut may itself end on a space.
    fin = std::min(fin, debut + LongueurNomMax);
    while (fin > debut && gardes[fin - 1] == " ")
        --fin;
    std::string nom;
    for (std::size_t k = debut; k < fin; ++k)
        nom += gardes[k];
    // Only this seat's own default is dropped: "Joueur 2" typed at index 1 gives an empty name,
    // but at index 0 it is kept.
    return nom == NomJoueur(joueur, ordinateur) ? std::string() : nom;
}

bool AvecNoms(const TEnteteRejeu& entete) {
    return std::any_of(entete.Joueurs.begin(), entete.Joueurs.end(),
                       [](const TJoueurCourse& j) { return !j.Nom.empty(); });
}

const char* NomCouleur(int joueur) {
    if (joueur < 0 || joueur >= static_cast<int>(NomsCouleurs.size())) return "blanc";
    return NomsCouleurs[static_cast<std::size_t>(joueur)];
}

std::string NomComplet(const TEnteteRejeu& entete, int joueur) {
    return NomJoueur(entete, joueur) + " (" + NomCouleur(joueur) + ")";
}

std::vector<TPlace> Classement(const TPartieCourse& partie) {
    std::vector<TPlace> places;
    for (int k = 0; k < partie.NombreJoueurs(); ++k) {
        const TJoueurInfos& j = partie.Joueur(k);
        // Positions starts with the starting point, hence one less for the moves.
        places.push_back(TPlace{k, j.Tours, j.CheckpointsPasses + 1,
                                static_cast<int>(j.Positions.size()) - 1, 1});
    }
    auto avance = [](const TPlace& p) { return std::pair(p.Tours, p.ProchainCheckpoint); };
    // Stability keeps tied players in turn order.
    std::stable_sort(places.begin(), places.end(),
                     [&](const TPlace& a, const TPlace& b) { return avance(a) > avance(b); });
    // Each player is compared with the one before: laps and checkpoints (2,1), (2,1), (1,3) give
    // places 1, 1, 3.
    for (std::size_t i = 1; i < places.size(); ++i)
        places[i].Place = avance(places[i]) == avance(places[i - 1]) ? places[i - 1].Place
                                                                     : static_cast<int>(i) + 1;
    return places;
}

TFinCourse CourseTerminee(const TPartieCourse& partie, int toursAFaire,
                          const std::vector<bool>& horsJeu) {
    const auto hors = [&](int k) {
        return static_cast<std::size_t>(k) < horsJeu.size() && horsJeu[static_cast<std::size_t>(k)];
    };
    TFinCourse fin;
    // Without this, `tousHors` would stay true and a race with no players would count as ended.
    if (partie.NombreJoueurs() == 0) return fin;
    bool tousHors = true;
    std::optional<std::size_t> positions;
    bool tourComplet = true;
    for (int k = 0; k < partie.NombreJoueurs(); ++k) {
        const TJoueurInfos& j = partie.Joueur(k);
        // Tested before the stopped players are skipped, so one who made the laps and then stopped
        // still wins.
        if (toursAFaire > 0 && j.Tours >= toursAFaire) fin.Gagnants.push_back(k);
        if (hors(k)) continue;
        tousHors = false;
        // The round is over when every player still playing has played as many moves.
        if (!positions) positions = j.Positions.size();
        // Stopped players are left out, or their frozen count would keep the round open for good.
        // With 6, 6 and 5 positions the round waits for the third player.
        tourComplet &= j.Positions.size() == *positions;
    }
    fin.PlusPersonne = tousHors;
    fin.Terminee = tousHors || (tourComplet && !fin.Gagnants.empty());
    // Winners found in mid-round are discarded, so the caller sees none until the round closes.
    if (!fin.Terminee) return TFinCourse{};
    for (int k : fin.Gagnants)
        fin.Coups = std::max(fin.Coups, static_cast<int>(partie.Joueur(k).Positions.size()) - 1);
    return fin;
}

std::string TexteResultat(const TEnteteRejeu& entete, const TFinCourse& fin) {
    if (!fin.Terminee) return {};
    if (fin.Gagnants.empty()) return "Course terminée : plus aucune voiture ne peut faire de tour.";
    const std::string coups = Compte(fin.Coups, "coup");
    if (fin.Gagnants.size() == 1)
        return "Victoire : " + NomComplet(entete, fin.Gagnants.front()) + " en " + coups + ".";
    std::string noms;
    for (std::size_t i = 0; i < fin.Gagnants.size(); ++i) {
        // Three winners read "A, B et C".
        if (i > 0) noms += i + 1 == fin.Gagnants.size() ? " et " : ", ";
        noms += NomComplet(entete, fin.Gagnants[i]);
    }
    return "Ex aequo : " + noms + ", en " + coups + ".";
}

std::string TexteClassement(const TPartieCourse& partie, const TEnteteRejeu& entete) {
    std::string texte;
    for (const TPlace& p : Classement(partie))
        texte += std::to_string(p.Place) + ". " + NomComplet(entete, p.Joueur) + " : " +
                 Compte(p.Tours, "tour") + ", " + Compte(p.Coups, "coup") + "\n";
    return texte;
}

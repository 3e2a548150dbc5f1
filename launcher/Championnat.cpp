// Points by place, the champion, the tracks of a grade and the championship file.
#include "Championnat.h"

#include "Course_Rejeu.h"
#include "EcritureEnsemble.h"
#include "Fichiers.h"

#include <algorithm>
#include <charconv>

namespace {

// Scores a championship and turns it to and from its text file. Places from a race's standings
// become points, kept race by race and added up when the totals or the champion's line are asked
// for, so no running total has to be kept in step. Reading splits the text into lines and takes
// them in a fixed order through one cursor, throwing EChampionnatRefuse as soon as something
// doesn't fit. Saving names the replays before it builds the text, which holds those names, then
// hands them all to one EcrireEnsemble call.
constexpr int PointsParPlace[] = {10, 8, 6, 5, 4, 3, 2, 1};

// The player's number of a line (1-based) and what follows it.
std::optional<int> Entier(std::string_view texte, int minimum, int maximum) {
    // Nine digits at most fit an int, so the conversion below cannot overflow. A leading zero is
    // refused unless it is the whole text: "0" passes, "07" does not.
    if (texte.empty() || texte.size() > 9 || (texte.size() > 1 && texte.front() == '0'))
        return std::nullopt;
    int valeur = 0;
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
    // from_chars stops at the first character it can't use without reporting an error: "12a" gives
    // 12 with fin on the "a". Comparing fin with the end refuses such a text.
    if (erreur != std::errc() || fin != texte.data() + texte.size()) return std::nullopt;
    if (valeur < minimum || valeur > maximum) return std::nullopt;
    return valeur;
}

// Splits at every space and keeps empty words: "a  b" gives "a", "" and "b", and an empty line
// gives one empty word. The result therefore has at least one word, which lets AnalyserChampionnat
// call front() unchecked. The words are views into the line's text, which must outlive them.
std::vector<std::string_view> Mots(std::string_view ligne) {
    std::vector<std::string_view> mots;
    std::size_t debut = 0;
    // With <=, a space at the end of the line yields a last empty word, so "tours 1 " counts three
    // words and fails the test for two.
    while (debut <= ligne.size()) {
        const std::size_t espace = ligne.find(' ', debut);
        mots.push_back(
            ligne.substr(debut, espace == std::string_view::npos ? espace : espace - debut));
        if (espace == std::string_view::npos) break;
        debut = espace + 1;
    }
    return mots;
}

// A bare file name: no folder, not hidden, no control character.
bool NomSimple(std::string_view nom) {
    // Callers join the name to a folder, so both kinds of slash are refused, and the leading dot
    // rules out "." and "..". The cast to unsigned char keeps the bytes of accented UTF-8 letters
    // from counting as negative, hence below 0x20.
    return !nom.empty() && nom.size() <= 255 && nom.front() != '.' &&
           nom.find('/') == std::string_view::npos && nom.find('\\') == std::string_view::npos &&
           std::none_of(nom.begin(), nom.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// ligne counts from 1. As this doesn't return, callers may read an optional right after "if (!x)
// Refuser(...)".
[[noreturn]] void Refuser(int ligne, const std::string& texte) {
    throw EChampionnatRefuse("ligne " + std::to_string(ligne) + " : " + texte);
}

std::string SansDossier(const std::string& chemin) {
    const std::size_t barre = chemin.rfind('/');
    return barre == std::string::npos ? chemin : chemin.substr(barre + 1);
}

// A bare name gives ".", so adding "/" and a name still makes a relative path. "/coupe.vch" gives
// an empty text, which the added "/" turns back into the root.
std::string Dossier(const std::string& chemin) {
    const std::size_t barre = chemin.rfind('/');
    return barre == std::string::npos ? std::string(".") : chemin.substr(0, barre);
}

} // namespace

// Places 1 to 8 map to indexes 0 to 7. Anything else is worth 0, so PointsDesPlaces can ask for
// places past the eighth when a tie runs over the end.
int PointsDeLaPlace(int place) {
    return place >= 1 && place <= 8 ? PointsParPlace[place - 1] : 0;
}

// Places 1, 2, 3, 3 give 10, 8, 5, 5: the two tied players hold places 3 and 4, worth 6 + 5 = 11,
// and 11 / 2 is 5.
std::vector<int> PointsDesPlaces(const std::vector<int>& places) {
    std::vector<int> points(places.size(), 0);
    for (std::size_t j = 0; j < places.size(); ++j) {
        const int p = places[j];
        const auto egaux = std::count(places.begin(), places.end(), p);
        int somme = 0;
        for (int k = 0; k < egaux; ++k)
            somme += PointsDeLaPlace(p + k);
        // egaux is at least 1, since the player's own place is counted, so the division is
        // defined.
        points[j] = somme / static_cast<int>(egaux);
    }
    return points;
}

// A player missing from the standings keeps the last place. With four players and two missing,
// both have place 4, and PointsDesPlaces gives them (5 + 4) / 2 = 4 points. joueurs must not be
// negative, as it sizes the vector.
std::vector<int> PlacesDuClassement(const std::vector<TPlace>& classement, int joueurs) {
    std::vector<int> places(static_cast<std::size_t>(joueurs), joueurs);
    for (const TPlace& p : classement)
        if (p.Joueur >= 0 && p.Joueur < joueurs)
            places[static_cast<std::size_t>(p.Joueur)] = p.Place;
    return places;
}

// The header's player list sets the size. A race with fewer points than players adds nothing for
// the others, and points beyond the list are ignored.
std::vector<int> TChampionnat::Totaux() const {
    std::vector<int> totaux(Entete.Joueurs.size(), 0);
    for (const TCourseChampionnat& c : Courses)
        for (std::size_t j = 0; j < totaux.size() && j < c.Points.size(); ++j)
            totaux[j] += c.Points[j];
    return totaux;
}

std::string TexteChampion(const TChampionnat& championnat) {
    const std::vector<int> totaux = championnat.Totaux();
    // Without players, max_element would return the end, which must not be dereferenced.
    if (totaux.empty()) return {};
    // Before the first race the best total is 0 and is shared, so several players would all be
    // listed as tied.
    const int meilleur = *std::max_element(totaux.begin(), totaux.end());
    std::vector<std::string> noms;
    for (std::size_t j = 0; j < totaux.size(); ++j)
        if (totaux[j] == meilleur)
            noms.push_back(NomJoueur(championnat.Entete, static_cast<int>(j)));
    std::string liste;
    // The last of several names is joined by " et " and those between by a comma: three names read
    // "A, B et C".
    for (std::size_t k = 0; k < noms.size(); ++k)
        liste += (k == 0 ? "" : k + 1 == noms.size() ? " et " : ", ") + noms[k];
    return std::string(noms.size() > 1 ? "Champions ex aequo : " : "Champion : ") + liste + ", " +
           std::to_string(meilleur) + " point" + (meilleur > 1 ? "s" : "");
}

std::string NiveauPiste(const std::string& cheminPiste) {
    std::string octets;
    // A file over 1 MiB or one that can't be read gives the same empty grade as a file without the
    // line.
    if (LireFichierBinaire(CheminNatif(cheminPiste), octets, 1u << 20) != TResultatLecture::Lu)
        return {};
    constexpr std::string_view marque = "; Niveau : ";
    std::size_t debut = 0;
    while (debut < octets.size()) {
        std::size_t fin = octets.find('\n', debut);
        // A last line without a line feed runs to the end of the text; debut then passes the size
        // and the loop stops.
        if (fin == std::string::npos) fin = octets.size();
        std::string_view ligne(octets.data() + debut, fin - debut);
        if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
        // The first line starting with the mark wins, and the rest of it is returned as it stands,
        // trailing spaces included, for PistesDuNiveau to compare exactly.
        if (ligne.starts_with(marque)) return std::string(ligne.substr(marque.size()));
        debut = fin + 1;
    }
    return {};
}

// The count is tested before NiveauPiste, so no more track files are read once four are chosen. An
// empty niveau matches tracks without a grade.
std::vector<std::string> PistesDuNiveau(const std::string& dossier,
                                        const std::vector<std::string>& pistes,
                                        const std::string& niveau) {
    std::vector<std::string> choisies;
    for (const std::string& p : pistes)
        if (choisies.size() < 4 && NiveauPiste(dossier + "/" + p) == niveau) choisies.push_back(p);
    return choisies;
}

// The order of lines and words must stay the one AnalyserChampionnat expects, as it accepts no
// other.
std::string TexteChampionnat(const TChampionnat& c) {
    std::string t = std::string(SignatureChampionnat) + " 1\n";
    t += "tours " + std::to_string(c.Entete.ToursAFaire) + "\n";
    t += "joueurs " + std::to_string(c.Entete.Joueurs.size()) + "\n";
    for (std::size_t j = 0; j < c.Entete.Joueurs.size(); ++j) {
        const TJoueurCourse& joueur = c.Entete.Joueurs[j];
        t += "joueur " + std::to_string(j + 1) +
             (joueur.Ordinateur ? std::string(" ordinateur ") + NomNiveau(joueur.Niveau)
                                : std::string(" personne"));
        // The space goes with the name: left at the end of an unnamed player's line, it would be
        // read as one more word, hence as a name.
        if (!joueur.Nom.empty()) t += " " + joueur.Nom;
        t += "\n";
    }
    t += "pistes " + std::to_string(c.Pistes.size()) + "\n";
    for (const std::string& p : c.Pistes)
        t += "piste " + p + "\n";
    for (std::size_t k = 0; k < c.Courses.size(); ++k) {
        t += "course " + std::to_string(k + 1);
        for (int p : c.Courses[k].Points)
            t += " " + std::to_string(p);
        t += " " + c.Courses[k].Rejeu + "\n";
    }
    return t + "fin\n";
}

TChampionnat AnalyserChampionnat(std::string_view contenu) {
    if (contenu.size() > TailleMaxChampionnat)
        throw EChampionnatRefuse("le fichier dépasse " + std::to_string(TailleMaxChampionnat) +
                                 " octets");
    std::vector<std::string_view> lignes;
    std::size_t debut = 0;
    while (debut < contenu.size()) {
        std::size_t fin = contenu.find('\n', debut);
        // Each line must end with a line feed, so a file cut in mid-line is refused here; one cut
        // between two lines is caught by suivante.
        if (fin == std::string_view::npos)
            throw EChampionnatRefuse("le fichier est coupé : sa dernière ligne n'a pas de fin");
        std::string_view l = contenu.substr(debut, fin - debut);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lignes.push_back(l);
        debut = fin + 1;
    }
    // n is the index of the next line to take, and so also the 1-based number of the line just
    // taken: hence Refuser(n) and lignes[n - 1] below.
    std::size_t n = 0;
    const auto suivante = [&](const char* attendu) -> std::vector<std::string_view> {
        if (n >= lignes.size())
            throw EChampionnatRefuse(std::string("le fichier est coupé : « ") + attendu +
                                     " » manque");
        const std::vector<std::string_view> mots = Mots(lignes[n]);
        ++n;
        if (mots.front() != attendu)
            Refuser(static_cast<int>(n), std::string("« ") + attendu + " » attendu");
        return mots;
    };
    const int ligneSignature = 1;
    {
        if (lignes.empty() || lignes[0] != std::string(SignatureChampionnat) + " 1")
            Refuser(ligneSignature, "ce n'est pas un championnat Virolac (version 1)");
        ++n;
    }
    TChampionnat c;
    auto mots = suivante("tours");
    // The range starts at 1: 0, which the launcher's field uses for an endless race, is refused.
    const auto tours = mots.size() == 2 ? Entier(mots[1], 1, ToursAFaireMax) : std::nullopt;
    if (!tours) Refuser(static_cast<int>(n), "le nombre de tours doit aller de 1 à 99");
    c.Entete.ToursAFaire = *tours;
    mots = suivante("joueurs");
    const auto joueurs = mots.size() == 2 ? Entier(mots[1], 1, TDeparts::Nombre) : std::nullopt;
    if (!joueurs) Refuser(static_cast<int>(n), "le nombre de joueurs doit aller de 1 à 8");
    for (int j = 1; j <= *joueurs; ++j) {
        mots = suivante("joueur");
        const std::string_view ligne = lignes[n - 1];
        // An empty optional differs from any number, so this one comparison refuses both an
        // unreadable number and a player out of order.
        if (mots.size() < 3 || Entier(mots[1], 1, 8) != j)
            Refuser(static_cast<int>(n), "le joueur " + std::to_string(j) + " est attendu");
        TJoueurCourse joueur;
        std::size_t nom = 3;
        if (mots[2] == "ordinateur") {
            const auto niveau = mots.size() > 3 ? NiveauDeNom(mots[3]) : std::nullopt;
            if (!niveau) Refuser(static_cast<int>(n), "niveau d'ordinateur inconnu");
            joueur.Ordinateur = true;
            joueur.Niveau = *niveau;
            nom = 4;
        } else if (mots[2] != "personne")
            Refuser(static_cast<int>(n), "« personne » ou « ordinateur » attendu");
        // The name is cut from the line rather than joined from the words, so its own spaces
        // survive. In "joueur 1 personne Alice B", the three words and their spaces take 7 + 2 + 9
        // = 18 characters, and the name starts at offset 18.
        if (mots.size() > nom) {
            std::size_t position = 0;
            for (std::size_t k = 0; k < nom; ++k)
                position += mots[k].size() + 1;
            joueur.Nom = std::string(ligne.substr(position));
            if (!NomJoueurValide(joueur.Nom))
                Refuser(static_cast<int>(n), "nom de joueur invalide");
        }
        c.Entete.Joueurs.push_back(joueur);
    }
    mots = suivante("pistes");
    const auto pistes = mots.size() == 2 ? Entier(mots[1], 1, PistesMaxChampionnat) : std::nullopt;
    if (!pistes)
        Refuser(static_cast<int>(n),
                "le nombre de pistes doit aller de 1 à " + std::to_string(PistesMaxChampionnat));
    for (int k = 0; k < *pistes; ++k) {
        suivante("piste");
        // The name may hold spaces, so it is taken from the line. suivante has checked the first
        // word, so what follows "piste" is empty or starts with a space, which substr(1) drops.
        const std::string_view nom = lignes[n - 1].substr(std::string_view("piste").size());
        if (nom.size() < 2 || !NomSimple(nom.substr(1)))
            Refuser(static_cast<int>(n),
                    "nom de piste invalide (un fichier du dossier des pistes)");
        c.Pistes.emplace_back(nom.substr(1));
    }
    // A championship under way has fewer races than tracks, so zero races is fine. Any other line
    // ends the loop and must then be "fin".
    while (n < lignes.size() && lignes[n].starts_with("course ")) {
        mots = suivante("course");
        if (static_cast<int>(c.Courses.size()) >= *pistes)
            Refuser(static_cast<int>(n), "plus de courses que de pistes");
        // The 3 stands for "course", the race's number and the replay: with two players, "course 1
        // 10 8 soiree-1.vlr" has 5 words. Numbers must run 1, 2, 3 without a gap.
        if (mots.size() != static_cast<std::size_t>(*joueurs) + 3 ||
            Entier(mots[1], 1, PistesMaxChampionnat) != static_cast<int>(c.Courses.size()) + 1)
            Refuser(static_cast<int>(n), "la course " + std::to_string(c.Courses.size() + 1) +
                                             " est attendue avec les points de chaque joueur "
                                             "et son rejeu");
        TCourseChampionnat course;
        for (int j = 0; j < *joueurs; ++j) {
            // First place is worth 10 and a tie shares an average, so no race gives more.
            const auto p = Entier(mots[static_cast<std::size_t>(j) + 2], 0, 10);
            if (!p) Refuser(static_cast<int>(n), "des points vont de 0 à 10");
            course.Points.push_back(*p);
        }
        course.Rejeu = std::string(mots.back());
        if (!NomSimple(course.Rejeu) || !course.Rejeu.ends_with(ExtensionRejeu))
            Refuser(static_cast<int>(n), "nom de rejeu invalide (un fichier .vlr du même dossier)");
        c.Courses.push_back(std::move(course));
    }
    suivante("fin");
    // n lines are taken by now, so the first unexpected one is n + 1. Even an empty line after
    // "fin" is refused.
    if (n != lignes.size()) Refuser(static_cast<int>(n) + 1, "rien n'est attendu après « fin »");
    return c;
}

TChampionnat LireChampionnat(const std::string& chemin) {
    std::string contenu;
    const TResultatLecture r = LireFichierBinaire(chemin, contenu, TailleMaxChampionnat);
    if (r != TResultatLecture::Lu)
        throw EChampionnatRefuse(RaisonLecture(chemin, r, TailleMaxChampionnat));
    TChampionnat c = AnalyserChampionnat(contenu);
    for (TCourseChampionnat& course : c.Courses) {
        std::string octets;
        // A replay that can't be read leaves Octets empty instead of refusing the championship:
        // the points are in the file itself.
        if (LireFichierBinaire(Dossier(chemin) + "/" + course.Rejeu, octets, TailleMaxRejeu) ==
            TResultatLecture::Lu)
            course.Octets = std::move(octets);
    }
    return c;
}

void EcrireChampionnat(const std::string& chemin, TChampionnat& championnat) {
    std::string base = SansDossier(chemin);
    if (base.ends_with(ExtensionChampionnat))
        base.resize(base.size() - std::string_view(ExtensionChampionnat).size());
    std::vector<TFichierEnsemble> fichiers;
    // The work is done on a copy, assigned back after EcrireEnsemble returns, so an exception
    // leaves the caller's championship with its former names.
    TChampionnat ecrit = championnat;
    for (std::size_t k = 0; k < ecrit.Courses.size(); ++k) {
        TCourseChampionnat& course = ecrit.Courses[k];
        if (course.Octets.empty()) continue; // a replay not known keeps its name
        // The number is the race's position, not a count of known replays: for "soiree.vch", the
        // second race is "soiree-2.vlr" even when the first one's bytes are unknown.
        course.Rejeu = base + "-" + std::to_string(k + 1) + ExtensionRejeu;
        fichiers.push_back({Dossier(chemin) + "/" + course.Rejeu, course.Octets});
    }
    fichiers.push_back({chemin, TexteChampionnat(ecrit)});
    EcrireEnsemble(fichiers);
    championnat = std::move(ecrit);
}

std::string AvecExtensionChampionnat(const std::string& nom) {
    const std::string_view e = ExtensionChampionnat;
    if (nom.size() >= e.size()) {
        std::string fin = nom.substr(nom.size() - e.size());
        // The ending is compared in lower case, so "Coupe.VCH" is kept as it is. tolower needs an
        // unsigned char value, as a negative one is undefined.
        std::transform(fin.begin(), fin.end(), fin.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        if (fin == e) return nom;
    }
    return nom + std::string(e);
}

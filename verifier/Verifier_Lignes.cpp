// The track file's lines and keys: its numbers, what a line replaces, what the file never says.
#include "Verifier_Lignes.h"

#include "Erreurs.h"
#include "Nombres.h"
#include "Texte.h"
#include "Verifier_Images.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

const std::array<const char*, 6> Cles{"nom", "image", "zones", "effet", "nb_checkpoints", "depart"};

// Compares the bytes exactly, so "Nom" is not a key; AnalyserLigne uses this to tell a wrong case
// from an unknown word.
bool EstCle(const std::string& mot) {
    return std::find(Cles.begin(), Cles.end(), mot) != Cles.end();
}

void Remplace(TVerification& verif, int n, const std::string& cle) {
    auto [it, nouveau] = verif.LigneCle.emplace(cle, n);
    if (!nouveau) {
        verif.Constat(n, TGravite::Avertissement, "remplacement",
                      "«" + cle + "» remplace celui de la ligne " + std::to_string(it->second));
        it->second = n;
    }
}

// The game takes the text after the LAST occurrence of "key ": a value that holds it
// again loses its beginning.
void Tronque(TVerification& verif, int n, const std::string& sep, const std::string& t) {
    // For "nom Le nom court" the first cut gives "Le nom court" and the last one "court", so the
    // warning shows both what was written and what is kept.
    const std::string premier = TexteApres(sep, t), dernier = TexteApresDernier(sep, t);
    if (premier != dernier)
        verif.Constat(n, TGravite::Avertissement, "texte-tronque",
                      "le jeu ne garde que " + Guillemets(dernier) + " : «" + sep +
                          "» apparaît aussi dans " + Guillemets(premier));
}

// One number in the run-time's syntax; every malformed one is reported with the
// game's own text, and the check goes on.
std::optional<std::int32_t> Nombre(TVerification& verif, int n, const std::string& item,
                                   const std::string& ou) {
    // A failure is turned into a finding and an empty result, so the caller can go on to the other
    // numbers of the same line and report them too.
    try {
        return StrToInt(item);
    } catch (const EConvertError& e) {
        // The game's text, with the item made readable.
        const std::string texte = e.what();
        // The exception's text starts with the item between quotes. Skipping the item's size plus
        // 2 keeps only the rest, behind a readable copy of the item; the min keeps substr within a
        // shorter text.
        std::string message =
            "'" + TexteLisible(item) + "'" + texte.substr(std::min(texte.size(), item.size() + 2));
        message += " (" + ou + ")";
        // The empty case comes first because back() needs at least one character. "12 " is then
        // reported as a trailing blank and "12 5" as more than one number.
        if (item.empty())
            message += " : nombre manquant ou deux blancs de suite";
        else if (item.back() == ' ')
            message += " : blanc en trop en fin de ligne";
        else if (item.find(' ') != std::string::npos)
            message += " : un seul nombre attendu ici";
        verif.Constat(n, TGravite::Erreur, "nombre-malforme", message);
        verif.Arret(n);
        return std::nullopt;
    }
}

// Reads colour, kind and three values. The first four are cut off one at a time at a blank; the
// fifth takes all that is left, so extra text on the line makes it malformed.
void Effet(TVerification& verif, int n, const std::string& t) {
    // Zeroed, so a number that cannot be read leaves 0 in its field.
    TEffet e{};
    std::string reste = TexteApres("effet ", t);
    static const std::array<const char*, 4> noms{"couleur", "genre", "valeur 1", "valeur 2"};
    std::array<std::int32_t TEffet::*, 4> champs{&TEffet::Couleur, &TEffet::Genre, &TEffet::Valeur1,
                                                 &TEffet::Valeur2};
    bool complet = true;
    for (std::size_t k = 0; k < champs.size(); ++k) {
        // From "255 1 0 0 100" the item is "255" and the rest becomes "1 0 0 100". Two blanks in a
        // row give an empty item, which Nombre reports as a missing number.
        const std::string item = TexteAvant(" ", reste);
        if (auto v = Nombre(verif, n, item, std::string("effet, ") + noms[k]))
            e.*champs[k] = *v;
        else
            complet = false;
        reste = TexteApres(item + " ", reste);
    }
    if (auto v = Nombre(verif, n, reste, "effet, valeur 3"))
        e.Valeur3 = *v;
    else
        complet = false;
    // The entry is added even when a number was malformed, so the checks on colours still see it
    // with its line.
    verif.Effets.push_back({e, n});
    // The index is taken after the push. Writing over an earlier index for the same colour is what
    // makes the last entry win in EffetDe. An index is stored rather than a pointer because Effets
    // may move as it grows.
    verif.DernierEffet[static_cast<TCouleur>(e.Couleur)] = verif.Effets.size() - 1;
    verif.Circuit.Effets.push_back(e);
    // The range checks below would otherwise judge zeros that the file did not write.
    if (!complet) return;
    // A kind's values out of the ranges that the rules use.
    if (e.Genre < geObstacle || e.Genre > geCheckpoint)
        verif.Constat(n, TGravite::Avertissement, "genre-inconnu",
                      "genre " + std::to_string(e.Genre) +
                          " : seuls 1 (obstacle), 2 (adhérence), 3 (vitesse) et 4 (checkpoint) "
                          "ont un effet");
    if (e.Genre == geAdherence && (e.Valeur1 < 0 || e.Valeur1 > 255))
        verif.Constat(n, TGravite::Avertissement, "adherence-coups",
                      "adhérence pour " + std::to_string(e.Valeur1) +
                          " coups : le compte va de 0 à 255");
    if (e.Genre == geVitesse && e.Valeur3 <= 0)
        verif.Constat(n, TGravite::Avertissement, "vitesse-facteur",
                      "facteur de vitesse " + std::to_string(e.Valeur3) +
                          " % : la voiture perd son élan ou repart en arrière");
}

void Depart(TVerification& verif, int n, const std::string& t) {
    std::string reste = TexteApres("depart ", t);
    const std::string indice = TexteAvant(" ", reste);
    // For "depart 2 100 200" the slot is "2" and the rest "100 200", which the next two calls
    // split at its blank into x and y.
    reste = TexteApres(indice + " ", reste);
    // The three numbers are read before anything is decided, so each bad one gets its own finding.
    const auto x = Nombre(verif, n, TexteAvant(" ", reste), "depart, x");
    const auto y = Nombre(verif, n, TexteApres(" ", reste), "depart, y");
    const auto k = Nombre(verif, n, indice, "depart, numéro");
    if (!k) return;
    // Must come before the table is indexed: LigneDepart has nine entries, with index 0 left for
    // no slot.
    if (*k < 1 || *k > TDeparts::Nombre) {
        verif.Constat(n, TGravite::Erreur, "depart-hors-plage",
                      "Numéro de départ incorrect : " + std::to_string(*k) + " (de 1 à " +
                          std::to_string(TDeparts::Nombre) + ")");
        verif.Arret(n);
        return;
    }
    // A reference into the table: the message below needs the old line, so the new one is written
    // only afterwards.
    int& avant = verif.LigneDepart[static_cast<std::size_t>(*k)];
    if (avant != 0)
        verif.Constat(n, TGravite::Avertissement, "remplacement",
                      "«depart " + std::to_string(*k) + "» remplace celui de la ligne " +
                          std::to_string(avant));
    avant = n;
    // A coordinate that could not be read keeps its earlier value, although the slot already
    // counts as set.
    if (x) verif.Circuit.Departs[*k].X = *x;
    if (y) verif.Circuit.Departs[*k].Y = *y;
}

} // namespace

// Lines are the game's own, numbered as an editor numbers them: a CR, an LF or a CR LF
// pair ends one, and the file ends at the first 0x1A.
std::vector<TLigne> DecouperLignes(TVerification& verif, const std::string& contenu) {
    std::vector<TLigne> lignes;
    ParcourirLignes(contenu, [&](std::string_view l) {
        // The number is the position plus 1, so 0 stays free to mean that a finding belongs to no
        // line.
        lignes.push_back({static_cast<int>(lignes.size()) + 1, std::string(l)});
    });
    verif.DerniereLigne = lignes.empty() ? 1 : lignes.back().numero;
    // Only an end mark with real content after it is reported; blanks, tabs, line ends and further
    // 0x1A bytes do not count as lost text.
    const std::size_t fin = contenu.find('\x1A');
    if (fin != std::string::npos &&
        contenu.find_first_not_of(" \r\n\x1A\t", fin + 1) != std::string::npos) {
        // On the line after the last one read when the 0x1A begins a line.
        const bool enDebut = fin == 0 || contenu[fin - 1] == '\n' || contenu[fin - 1] == '\r';
        const int ligne = static_cast<int>(lignes.size()) + (enDebut ? 1 : 0);
        verif.Constat(std::max(1, ligne), TGravite::Erreur, "octet-1a",
                      "octet 0x1A (fin de fichier DOS) : le jeu arrête la lecture ici et ignore "
                      "tout ce qui suit");
    }
    return lignes;
}

// Sorts out the lines that the game ignores, each with the likeliest cause, before it hands the
// rest to the code of their key. Findings do not end the analysis, so the caller can pass the
// lines after a stop as well.
void AnalyserLigne(TVerification& verif, const TLigne& l) {
    const std::string t = RetirerCommentaire(l.texte);
    if (t.empty()) return;
    const int n = l.numero;
    // Tested before the key is cut, because the text before the first blank would be empty here.
    if (t[0] == ' ') {
        verif.Constat(n, TGravite::Avertissement, "blanc-en-tete",
                      "la ligne commence par un blanc : le jeu l'ignore");
        return;
    }
    // Without a blank the whole line is the word to test, so "nom" alone is told apart from an
    // unknown word.
    const bool sansBlanc = t.find(' ') == std::string::npos;
    const std::string cle = sansBlanc ? t : TexteAvant(" ", t);
    if (sansBlanc && EstCle(cle)) {
        verif.Constat(n, TGravite::Avertissement, "cle-sans-texte",
                      "clé «" + cle + "» sans rien après elle : le jeu ignore la ligne");
        return;
    }
    if (!EstCle(cle)) {
        // For "nom", a tab and "Piste", the word holds the tab and the part before it is a key.
        // Without a tab the find gives npos and the whole word is kept, which lets the next test
        // recognise "NOM" by its lower case.
        const std::string avantTab = cle.substr(0, cle.find('\t'));
        if (cle.find('\t') != std::string::npos && EstCle(avantTab))
            verif.Constat(n, TGravite::Avertissement, "tabulation-apres-cle",
                          "tabulation après la clé «" + avantTab +
                              "» : seul un blanc la sépare du reste ; le jeu ignore la ligne");
        else if (EstCle(MinusculesAscii(avantTab)))
            verif.Constat(n, TGravite::Avertissement, "cle-majuscule",
                          "clé " + Guillemets(avantTab) +
                              " : les clés s'écrivent en minuscules («" +
                              MinusculesAscii(avantTab) + "») ; le jeu ignore la ligne");
        else
            verif.Constat(n, TGravite::Avertissement, "cle-inconnue",
                          "clé inconnue " + Guillemets(cle) + " : le jeu ignore la ligne");
        return;
    }
    if (cle == "nom") {
        verif.Circuit.Nom = TexteApresDernier("nom ", t);
        Remplace(verif, n, cle);
        Tronque(verif, n, "nom ", t);
    } else if (cle == "image" || cle == "zones") {
        // Recorded before the image is read, so a line whose image fails still counts as present
        // and VerifierAbsences does not report it as missing.
        Remplace(verif, n, cle);
        Tronque(verif, n, cle + " ", t);
        // The result is stored even when it is null, so a later line that fails removes the image
        // of an earlier one.
        auto bitmap = LireImage(verif, n, TexteApresDernier(cle + " ", t), cle == "zones");
        (cle == "image" ? verif.Circuit.Image : verif.Circuit.Zones) = std::move(bitmap);
    } else if (cle == "effet") {
        Effet(verif, n, t);
    } else if (cle == "nb_checkpoints") {
        Remplace(verif, n, cle);
        // Cleared first: after a malformed line NbCheckpoints still holds the earlier count, and
        // this flag tells that the last line gave none.
        verif.NbLu = false;
        if (auto v = Nombre(verif, n, TexteApres(" ", t), "nb_checkpoints")) {
            verif.Circuit.NbCheckpoints = *v;
            verif.NbLu = true;
        }
    } else {
        // EstCle has passed and the five other keys are handled above, so only "depart" is left.
        Depart(verif, n, t);
    }
}

void VerifierAbsences(TVerification& verif) {
    if (verif.PremierArret != 0 && verif.PremierArret < verif.DerniereLigne)
        verif.Constat(verif.PremierArret, TGravite::Note, "arret-chargement",
                      "le jeu arrête le chargement à cette erreur et ne lit pas les lignes " +
                          std::to_string(verif.PremierArret + 1) + " à " +
                          std::to_string(verif.DerniereLigne));
    if (!verif.LigneCle.count("image"))
        verif.Constat(0, TGravite::Erreur, "image-manquante",
                      "aucune ligne «image» : la piste n'a pas d'image de fond (ou garde celle de "
                      "la piste chargée avant)");
    if (!verif.LigneCle.count("zones"))
        verif.Constat(0, TGravite::Erreur, "image-manquante",
                      "aucune ligne «zones» : la piste n'a pas de carte des zones (ou garde celle "
                      "de la piste chargée avant)");
    if (!verif.LigneCle.count("nb_checkpoints"))
        verif.Constat(0, TGravite::Erreur, "nb-checkpoints",
                      "aucune ligne «nb_checkpoints» : 0 checkpoint par tour, aucun tour ne peut "
                      "être compté");
}

// The track description reader: line splitting, comments, keys and the loader's state.
#include "Course_ChargementCircuit.h"

#include "Erreurs.h"
#include "Fichiers.h"
#include "Nombres.h"

#include <limits>
#include <string_view>

TRenseignementCircuit CircuitCharge;
std::string RepertoireCircuit;
std::int32_t CompteurEffets = 0;

namespace {

// Every search below is byte for byte. An empty separator never occurs, as with the
// run-time's search (and so no loop below can spin on it).
std::size_t Chercher(std::string_view sep, std::string_view texte, std::size_t depuis = 0) {
    if (sep.empty()) return std::string_view::npos;
    return texte.find(sep, depuis);
}

std::string_view Avant(std::string_view sep, std::string_view texte) {
    const std::size_t p = Chercher(sep, texte);
    return p == std::string_view::npos ? std::string_view{} : texte.substr(0, p);
}

std::string_view Apres(std::string_view sep, std::string_view texte) {
    const std::size_t p = Chercher(sep, texte);
    return p == std::string_view::npos ? std::string_view{} : texte.substr(p + sep.size());
}

// Cutting the text after the first occurrence again and again comes to searching onward
// from the end of each occurrence: the same result without copying, so linear in the text.
std::string_view ApresDernier(std::string_view sep, std::string_view texte) {
    std::size_t p = Chercher(sep, texte);
    if (p == std::string_view::npos) return {};
    std::size_t debut = 0;
    while (p != std::string_view::npos) {
        debut = p + sep.size();
        p = Chercher(sep, texte, debut);
    }
    return texte.substr(debut);
}

// The line without its comment and without one trailing blank.
std::string_view SansCommentaire(std::string_view ligne) {
    const std::size_t p = ligne.find(';');
    if (p != std::string_view::npos) ligne = ligne.substr(0, p);
    if (!ligne.empty() && ligne.back() == ' ') ligne.remove_suffix(1);
    return ligne;
}

std::int32_t Nombre(std::string_view texte) {
    return StrToInt(std::string(texte));
}

// The text after "item + one blank" in `reste`, where item is the text before the first
// blank of `reste`: that is always simply the text after the first blank (empty when there
// is none), found without building the item's copy.
std::string_view ApresItem(std::string_view reste) {
    return Apres(" ", reste);
}

TPoint& Depart(std::int32_t numero) {
    if (numero < 1 || numero > TDeparts::Nombre)
        throw EReadError("Numéro de départ incorrect : " + std::to_string(numero) + " (de 1 à " +
                         std::to_string(TDeparts::Nombre) + ")");
    return CircuitCharge.Departs[numero];
}

void LigneEffet(std::string_view ligne) {
    TEffetsListe& effets = CircuitCharge.Effets;
    // Entries beyond the counter (left by an earlier load) go; a new entry starts at 0.
    effets.resize(static_cast<std::size_t>(CompteurEffets) + 1);
    TEffet& effet = effets[static_cast<std::size_t>(CompteurEffets)];
    std::string_view reste = Apres("effet ", ligne);
    for (std::int32_t TEffet::*champ :
         {&TEffet::Couleur, &TEffet::Genre, &TEffet::Valeur1, &TEffet::Valeur2}) {
        const std::string_view item = Avant(" ", reste);
        effet.*champ = Nombre(item);
        reste = ApresItem(reste);
    }
    effet.Valeur3 = Nombre(reste);
    ++CompteurEffets;
}

void LigneDepart(std::string_view ligne) {
    std::string_view reste = Apres("depart ", ligne);
    const std::string_view numero = Avant(" ", reste);
    reste = ApresItem(reste);
    // Each coordinate is converted before the slot number, and stored at once: a bad y
    // leaves the x already set.
    const std::int32_t x = Nombre(Avant(" ", reste));
    Depart(Nombre(numero)).X = x;
    const std::int32_t y = Nombre(Apres(" ", reste));
    Depart(Nombre(numero)).Y = y;
}

// Directory of a track file name: before its last "\" (or "/", the local separator),
// kept as written.
std::string RepertoireDuCircuit(const std::string& nomFichier) {
    const std::size_t p = nomFichier.find_last_of("\\/");
    return p == std::string::npos ? std::string{} : nomFichier.substr(0, p);
}

} // namespace

void ParcourirLignes(std::string_view contenu, const std::function<void(std::string_view)>& ligne) {
    // 0x1A ends the file; the bytes before it on its line still form a line.
    const std::size_t fin = contenu.find('\x1A');
    if (fin != std::string_view::npos) contenu = contenu.substr(0, fin);
    std::size_t p = 0;
    while (p < contenu.size()) {
        const std::size_t bout = contenu.find_first_of("\r\n", p);
        if (bout == std::string_view::npos) {
            ligne(contenu.substr(p));
            break;
        }
        ligne(contenu.substr(p, bout - p));
        p = bout + 1;
        if (contenu[bout] == '\r' && p < contenu.size() && contenu[p] == '\n') ++p;
    }
}

std::vector<std::string_view> DecouperLignes(std::string_view contenu) {
    std::vector<std::string_view> lignes;
    ParcourirLignes(contenu, [&](std::string_view l) { lignes.push_back(l); });
    return lignes;
}

std::string TexteAvant(const std::string& separateur, const std::string& texte) {
    return std::string(Avant(separateur, texte));
}

std::string TexteApres(const std::string& separateur, const std::string& texte) {
    return std::string(Apres(separateur, texte));
}

std::string TexteApresDernier(const std::string& separateur, const std::string& texte) {
    return std::string(ApresDernier(separateur, texte));
}

std::int32_t CompterOccurrences(const std::string& separateur, const std::string& texte) {
    std::int32_t n = 0;
    for (std::size_t p = Chercher(separateur, texte); p != std::string::npos;
         p = Chercher(separateur, texte, p + separateur.size()))
        if (n < std::numeric_limits<std::int32_t>::max()) ++n;
    return n;
}

std::string RepertoireDe(const std::string& separateur, const std::string& chemin) {
    // Before the last of the non-overlapping occurrences counted from the left.
    std::size_t derniere = std::string::npos;
    for (std::size_t p = Chercher(separateur, chemin); p != std::string::npos;
         p = Chercher(separateur, chemin, p + separateur.size()))
        derniere = p;
    return derniere == std::string::npos ? std::string{} : chemin.substr(0, derniere);
}

std::string RetirerCommentaire(const std::string& ligne) {
    return std::string(SansCommentaire(ligne));
}

void AnalyserLigne(const std::string& ligne) {
    if (ligne.empty()) return;
    const std::string_view cle = Avant(" ", ligne);
    if (cle == "nom") {
        CircuitCharge.Nom = std::string(ApresDernier("nom ", ligne));
    } else if (cle == "image") {
        CircuitCharge.Image = ChargerImage(std::string(ApresDernier("image ", ligne)));
    } else if (cle == "zones") {
        CircuitCharge.Zones = ChargerImage(std::string(ApresDernier("zones ", ligne)));
    } else if (cle == "effet") {
        LigneEffet(ligne);
    } else if (cle == "nb_checkpoints") {
        CircuitCharge.NbCheckpoints = Nombre(Apres(" ", ligne));
    } else if (cle == "depart") {
        LigneDepart(ligne);
    }
}

std::string MessageCircuitTropGros(const std::string& nomFichier) {
    return "Le fichier " + nomFichier + " est trop gros pour une piste (plus de " +
           std::to_string(TailleMaxCircuit >> 20) + " Mo)";
}

TRenseignementCircuit ChargerCircuit(const std::string& nomFichier) {
    std::string contenu;
    switch (LireFichierBinaire(CheminNatif(nomFichier), contenu, TailleMaxCircuit)) {
    case TResultatLecture::Lu:
        break;
    case TResultatLecture::Introuvable:
        throw EInOutError("Fichier introuvable");
    case TResultatLecture::Refuse:
        throw EInOutError("Accès refusé");
    case TResultatLecture::TropLong:
        throw EInOutError(MessageCircuitTropGros(nomFichier));
    case TResultatLecture::ErreurLecture:
        throw EInOutError("Erreur de lecture du fichier " + nomFichier);
    }
    RepertoireCircuit = RepertoireDuCircuit(nomFichier);
    CompteurEffets = 0;
    TLecteurImages images;
    const TChargementImages chargement(images);
    ParcourirLignes(contenu, [](std::string_view ligne) {
        AnalyserLigne(std::string(SansCommentaire(ligne)));
    });
    return CircuitCharge;
}

void ReinitialiserChargeur() {
    CircuitCharge = TRenseignementCircuit{};
    RepertoireCircuit.clear();
    CompteurEffets = 0;
}

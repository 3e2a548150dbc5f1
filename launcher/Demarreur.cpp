// Track listing and the launcher's choices, without any window.
#include "Demarreur.h"

#include "Course_ChargementCircuit.h"
#include "Erreurs.h"
#include "Fichiers.h"
#include "Texte.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Works byte by byte; the cast to unsigned char matters because tolower is undefined for negative
// values, which bytes above 0x7F would give where char is signed.
std::string Minuscules(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool ExtensionCircuit(const std::string& nom) {
    // Without this test, size() - 4 would wrap around for a shorter name and substr would throw. A
    // file named just ".pcr" still passes.
    if (nom.size() < 4) return false;
    const std::string ext = Minuscules(nom.substr(nom.size() - 4));
    return ext == ".pcr" || ext == ".cir";
}

} // namespace

std::vector<std::string> ListerFichiersCircuits(const std::string& dossier) {
    std::vector<std::string> noms;
    std::error_code erreur;
    // With the error code, a folder that is missing or cannot be read gives an empty list instead
    // of an exception. An error in the middle of the walk ends it, and the names gathered so far
    // are kept.
    fs::directory_iterator it(dossier, erreur), fin;
    for (; !erreur && it != fin; it.increment(erreur)) {
        const std::string nom = it->path().filename().string();
        // Separate from erreur, so that one entry whose type cannot be read is skipped without
        // ending the loop.
        std::error_code e2;
        // Symbolic links count for what they point to, as the file test does.
        if (ExtensionCircuit(nom) && fs::is_regular_file(it->path(), e2)) noms.push_back(nom);
    }
    // The folder is walked in no particular order. PlaceDansLaListe searches with the same
    // comparison, so the two must stay in step.
    std::stable_sort(noms.begin(), noms.end(), AvantDansLaListe);
    return noms;
}

bool AvantDansLaListe(const std::string& a, const std::string& b) {
    const std::string ma = Minuscules(a), mb = Minuscules(b);
    // The byte comparison separates names that differ only in case: "A.pcr" comes before "a.pcr"
    // because 'A' is 65 and 'a' is 97. Only identical names compare as equal.
    return ma != mb ? ma < mb : a < b;
}

// A binary search, so `noms` must already be sorted by AvantDansLaListe. "b.pcr" in {"a.pcr",
// "c.pcr"} gives 1, an empty list gives 0, and a name already there gives the place just after it.
std::size_t PlaceDansLaListe(const std::vector<std::string>& noms, const std::string& nom) {
    return static_cast<std::size_t>(
        std::upper_bound(noms.begin(), noms.end(), nom, AvantDansLaListe) - noms.begin());
}

TApercuPiste LireApercuPiste(const std::string& dossier, const std::string& fichier) {
    TApercuPiste apercu;
    const std::string chemin = (fs::path(dossier) / fichier).string();
    // Looked at before it is opened: a file the loader would refuse for its size is not read.
    const auto identite = IdentiteFichier(chemin);
    if (!identite || identite->Taille > TailleMaxCircuit) return apercu;
    std::string contenu;
    if (LireFichierBinaire(chemin, contenu, TailleMaxCircuit) != TResultatLecture::Lu)
        return apercu;
    // Set before the picture is tried: from here on, a failure with the image still leaves the
    // name and the fiche usable.
    apercu.Lisible = true;
    std::string nom, image;
    // Each matching line overwrites the one before, which is how the last "nom" and "image" lines
    // win.
    ParcourirLignes(contenu, [&](std::string_view l) {
        const std::string ligne = RetirerCommentaire(std::string(l));
        const std::string cle = TexteAvant(" ", ligne);
        if (cle == "nom") nom = TexteApresDernier("nom ", ligne);
        if (cle == "image") image = TexteApresDernier("image ", ligne);
    });
    // Converted first, because CouperTexte counts characters by their UTF-8 lead bytes.
    apercu.Nom = CouperTexte(TexteDepuisOctets(nom), LongueurNomApercu);
    apercu.Fiche = LireFichePiste(contenu);
    // The game's rule: the text after the first "." of the name as written decides.
    const std::string extension = MajusculesAscii(TexteApres(".", image));
    if (extension != "BMP" && extension != "GIF") return apercu;
    try {
        TLecteurImages lecteur;
        // With an empty folder the name is used alone, since a leading "/" would make it an
        // absolute path.
        const TImageCircuit lue =
            lecteur.Lire(dossier.empty() ? image : dossier + "/" + image, extension == "GIF");
        if (FormatCorrect(lue.Bitmap.get())) apercu.Image = lue.Bitmap;
    } catch (const std::exception&) {
        // An image that cannot be read: the name alone.
    }
    return apercu;
}

// Cuts only where a character starts, so no UTF-8 sequence is split. "été" cut to 2 characters:
// the lead bytes at 0 and 2 are counted, the one at 3 finds vus at 2, and the first three bytes
// are returned as "ét…". A text of exactly `caracteres` characters comes back unchanged.
std::string CouperTexte(std::string_view texte, std::size_t caracteres) {
    std::size_t vus = 0;
    for (std::size_t i = 0; i < texte.size(); ++i) {
        // A character starts at every byte that does not continue a UTF-8 sequence.
        if ((static_cast<unsigned char>(texte[i]) & 0xC0) == 0x80) continue;
        if (vus++ == caracteres) return std::string(texte.substr(0, i)) + "…";
    }
    return std::string(texte);
}

std::string LigneFiche(const TFichePiste& fiche) {
    std::vector<std::string> parties;
    if (!fiche.Niveau.empty()) {
        // The grade is not empty here and the limit is above zero, so niveau[0] below exists.
        std::string niveau = CouperTexte(fiche.Niveau, 30);
        // "facile" reads "Facile"; a grade in another alphabet stays as written.
        if (niveau[0] >= 'a' && niveau[0] <= 'z') niveau[0] = static_cast<char>(niveau[0] - 32);
        parties.push_back(niveau);
    }
    if (fiche.Par)
        parties.push_back("par " + std::to_string(fiche.Par->Coups) + " coups" +
                          (fiche.Par->Prouve ? ", prouvé" : ""));
    if (!fiche.Description.empty()) parties.push_back(CouperTexte(fiche.Description, 120));
    // The separator is added only once the line holds something, so an absent grade, par or
    // description leaves no stray dot.
    std::string ligne;
    for (const std::string& partie : parties)
        ligne += (ligne.empty() ? "" : " · ") + partie;
    return ligne;
}

std::optional<std::string> CircuitChoisi(const std::vector<std::string>& circuits, int selection) {
    if (circuits.empty()) return std::nullopt;
    // A negative selection, such as the -1 Qt gives for no current row, or one past the end falls
    // through to the first track.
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
    // Between 1 and 8, " +12 " is trimmed, loses its sign and is clamped to 8, while "007" skips
    // its zeros and gives 7. "3 4" keeps its inner space, fails the digit test and gives 1.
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
    // Only zeros: "0" and "-0" both count as 0, which the range 1 to 8 brings up to 1.
    if (chiffres == std::string::npos) return std::clamp(0, minimum, maximum);
    if (negatif) return minimum;
    // Nine digits reach at most 999999999, which fits a 32-bit int, so stoi below cannot overflow
    // and throw.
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

std::string DossierCourant() {
    std::error_code e;
    // When the current folder cannot be determined, this gives an empty string.
    return fs::current_path(e).string();
}

void RevenirAuDossier(const std::string& dossier) {
    std::error_code e;
    // A failed change is ignored and leaves the process where it was. The current folder belongs
    // to the whole process, so relative paths in every thread follow it.
    fs::current_path(dossier, e);
}

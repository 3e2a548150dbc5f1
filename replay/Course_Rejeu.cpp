// Replay files: the track's footprint, the writer and the reader of the ".vlr" text.
#include "Course_Rejeu.h"

#include "Course_ChargementCircuit.h"
#include "Course_FichiersCircuit.h"
#include "EcritureSure.h"
#include "ImageLecture.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>

namespace {

// Counted in bytes, without the line end.
constexpr std::size_t LongueurMaxLigne = 512;
// Counted in characters shown, an escaped byte being one, so a quotation can take more bytes than
// this.
constexpr std::size_t LongueurCitation = 40;

[[noreturn]] void Refus(int ligne, const std::string& message) {
    throw ERejeuRefuse(ligne, message);
}

// The length of the valid UTF-8 sequence at the start of the text, or 0.
std::size_t SequenceUtf8(std::string_view t) {
    // The text must not be empty, as its first byte is read at once. The cast matters where char
    // is signed: bytes from 0x80 up would compare as negative.
    const auto o = [&](std::size_t i) { return static_cast<unsigned char>(t[i]); };
    const unsigned char c = o(0);
    if (c < 0x80) return 1;
    // The first byte gives the length: 0xC3 announces two bytes, 0xE2 three. Continuation bytes,
    // 0xC0, 0xC1 and anything above 0xF4 begin no sequence and give 0.
    const std::size_t n = c >= 0xC2 && c <= 0xDF   ? 2
                          : c >= 0xE0 && c <= 0xEF ? 3
                          : c >= 0xF0 && c <= 0xF4 ? 4
                                                   : 0;
    // The length is checked before the following bytes are read, so a sequence cut by the end of
    // the text gives 0.
    if (n == 0 || t.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((o(i) & 0xC0) != 0x80) return 0;
    return n;
}

// A piece of the file quoted in a message: « ... », cut short, bytes that are not
// printable UTF-8 written \xNN, so that a hostile file cannot garble the message.
std::string Cite(std::string_view t) {
    std::string s = "« ";
    std::size_t montres = 0;
    // Each turn takes a whole UTF-8 sequence or one escaped byte, so the cut never falls inside a
    // character.
    while (!t.empty() && montres < LongueurCitation) {
        const auto c = static_cast<unsigned char>(t[0]);
        const std::size_t n = SequenceUtf8(t);
        // A byte that begins no sequence is escaped alone and reading resumes at the next one. The
        // byte 0x1B comes out as \x1B: its high half picks "1", its low half "B".
        if (n == 0 || c < 0x20 || c == 0x7F) {
            static const char hex[] = "0123456789ABCDEF";
            s += "\\x";
            s += hex[c >> 4];
            s += hex[c & 0xF];
            t.remove_prefix(1);
        } else {
            s.append(t.substr(0, n));
            t.remove_prefix(n);
        }
        ++montres;
    }
    if (!t.empty()) s += "…";
    return s + " »";
}

bool CommencePar(std::string_view t, std::string_view debut) {
    return t.substr(0, debut.size()) == debut;
}

// A whole decimal number: an optional "-" and digits, nothing else, within [min, max].
std::int64_t Entier(std::string_view t, std::int64_t min, std::int64_t max, int ligne,
                    const char* quoi) {
    // The digits are checked before the conversion, so a failure after that can only be one of
    // range, and the two messages stay distinct: "12x" is not a number, while twenty-five nines
    // are out of bounds. A lone "-" leaves no digits and is refused; leading zeros are accepted.
    const std::string_view chiffres = !t.empty() && t[0] == '-' ? t.substr(1) : t;
    if (chiffres.empty() ||
        !std::all_of(chiffres.begin(), chiffres.end(), [](char c) { return c >= '0' && c <= '9'; }))
        Refus(ligne, std::string(quoi) + " n'est pas un nombre entier : " + Cite(t));
    std::int64_t v = 0;
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc{} || v < min || v > max)
        Refus(ligne, std::string(quoi) + " hors limites : " + Cite(t) + " (de " +
                         std::to_string(min) + " à " + std::to_string(max) + ")");
    return v;
}

// The lines of a replay, one at a time, each checked for its end, length and bytes.
class TLignes {
  public:
    // Keeps a view, not a copy: the contents must outlive this object and the lines it returns.
    explicit TLignes(std::string_view contenu) : contenu_(contenu) {}
    bool Fin() const { return pos_ >= contenu_.size(); }
    int Numero() const { return numero_; }

    // The next line without its end ("\n", or "\r\n").
    std::string_view Suivante(const char* attendu) {
        // Counted before any check, so that a refusal names the line being read, or the one that
        // is missing. The first line is 1.
        ++numero_;
        if (Fin()) Refus(numero_, std::string("fichier tronqué : ") + attendu + " manque");
        const std::string_view reste = contenu_.substr(pos_);
        // The search covers 514 bytes at most: the 512 allowed, a carriage return and the line
        // feed. A large file without line ends is therefore not scanned to its end.
        const std::size_t regarde = std::min(reste.size(), LongueurMaxLigne + 2);
        const void* lf = std::memchr(reste.data(), '\n', regarde);
        if (lf == nullptr) {
            // With 514 bytes or more left and no line feed in the window, the line is too long.
            // With fewer, the whole rest was searched and the file simply stops inside a line.
            if (reste.size() > LongueurMaxLigne + 1)
                Refus(numero_, "ligne trop longue (plus de " + std::to_string(LongueurMaxLigne) +
                                   " octets)");
            Refus(numero_, "fichier tronqué : la ligne n'est pas terminée");
        }
        const std::size_t longueur = static_cast<const char*>(lf) - reste.data();
        std::string_view ligne = reste.substr(0, longueur);
        pos_ += longueur + 1;
        if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
        // The window leaves room for a carriage return, so 513 bytes of text followed by a bare
        // line feed get this far and are refused here.
        if (ligne.size() > LongueurMaxLigne)
            Refus(numero_,
                  "ligne trop longue (plus de " + std::to_string(LongueurMaxLigne) + " octets)");
        // Tabs and a carriage return inside the line are refused too. Bytes from 0x80 up pass, as
        // names may be UTF-8. The column is counted in bytes from 1.
        for (std::size_t i = 0; i < ligne.size(); ++i) {
            const auto c = static_cast<unsigned char>(ligne[i]);
            if (c < 0x20 || c == 0x7F)
                Refus(numero_, "caractère de contrôle en colonne " + std::to_string(i + 1) + " : " +
                                   Cite(ligne));
        }
        return ligne;
    }

  private:
    std::string_view contenu_;
    std::size_t pos_ = 0;
    int numero_ = 0;
};

// The text after "cle " on a line that must begin with it.
std::string_view Apres(std::string_view ligne, std::string_view cle, int numero) {
    // The blank after the key is required, so "tours3" is not taken for "tours". Nothing after the
    // blank gives an empty text, left to the caller to judge.
    if (!CommencePar(ligne, cle) || ligne.size() <= cle.size() || ligne[cle.size()] != ' ')
        Refus(numero, "« " + std::string(cle) + " » attendu, trouvé " + Cite(ligne));
    return ligne.substr(cle.size() + 1);
}

// Items separated by exactly one blank; `nombre` of them, the last one taking the rest
// of the line when `resteLibre` (a file name may hold blanks).
std::vector<std::string_view> Items(std::string_view t, std::size_t nombre, bool resteLibre,
                                    int numero, std::string_view ligne) {
    // With two items and a free rest, "abc ma piste" gives "abc" and "ma piste". The loop stops
    // one short of the count, so whatever remains is the last item and the list is never empty.
    std::vector<std::string_view> items;
    while (items.size() + 1 < nombre) {
        const std::size_t blanc = t.find(' ');
        if (blanc == std::string_view::npos) break;
        items.push_back(t.substr(0, blanc));
        t.remove_prefix(blanc + 1);
    }
    items.push_back(t);
    // Two blanks in a row leave an empty item: "1  20 30" cut in three gives "1", an empty one and
    // "20 30". Without a free rest, a blank in the last item means one item too many.
    const bool blancEnTrop =
        std::any_of(items.begin(), items.end(), [](std::string_view i) { return i.empty(); }) ||
        (!resteLibre && items.back().find(' ') != std::string_view::npos);
    if (items.size() != nombre || blancEnTrop)
        Refus(numero, std::to_string(nombre) +
                          " éléments séparés chacun par un seul blanc attendus : " + Cite(ligne));
    return items;
}

bool EstSha256(std::string_view t) {
    return t.size() == 64 && std::all_of(t.begin(), t.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Only the images may carry the mark of an absent file in place of a hash; the track itself must
// have one.
void VerifierSha(std::string_view sha, int numero, bool absentePermise) {
    if (EstSha256(sha) || (absentePermise && sha == ImageAbsente)) return;
    Refus(numero, "empreinte SHA-256 incorrecte (64 chiffres hexadécimaux en minuscules "
                  "attendus) : " +
                      Cite(sha));
}

// "aucune" gives an image with an empty name, the case TexteImage writes that way. The hash comes
// first in the file, the name first in the structure.
TImagePiste LireImage(std::string_view ligne, const char* cle, int numero) {
    const std::string_view reste = Apres(ligne, cle, numero);
    if (reste == "aucune") return {};
    const auto items = Items(reste, 2, true, numero, ligne);
    VerifierSha(items[0], numero, true);
    return TImagePiste{std::string(items[1]), std::string(items[0])};
}

std::string TexteImage(const char* cle, const TImagePiste& image) {
    if (image.Nom.empty()) return std::string(cle) + " aucune\n";
    return std::string(cle) + " " + image.Sha256 + " " + image.Nom + "\n";
}

} // namespace

// Writes the lines in the one order AnalyserRejeu accepts; a line added or moved here needs the
// same change there.
std::string TexteRejeu(const TEmpreintePiste& piste, const TEnteteRejeu& donne,
                       const std::vector<TCoupJoue>& coups) {
    // Names as a reader takes them: never a line it would refuse.
    TEnteteRejeu entete = donne;
    // Works on a copy, so the caller's header keeps the names as given. The index and the kind of
    // driver go with the name because both decide a player's default name.
    for (std::size_t k = 0; k < entete.Joueurs.size(); ++k)
        entete.Joueurs[k].Nom =
            NomSaisi(entete.Joueurs[k].Nom, static_cast<int>(k), entete.Joueurs[k].Ordinateur);
    // Asked after the names are settled, so the version matches what the lines below hold. Without
    // names the older version is written.
    const int version = AvecNoms(entete) ? VersionRejeu : VersionRejeuSansNoms;
    std::string t = std::string(SignatureRejeu) + " " + std::to_string(version) + "\n";
    t += "piste " + piste.Sha256 + " " + piste.Fichier + "\n";
    t += TexteImage("image", piste.Image);
    t += TexteImage("zones", piste.Zones);
    t += "joueurs " + std::to_string(entete.Joueurs.size()) + "\n";
    for (std::size_t k = 0; k < entete.Joueurs.size(); ++k) {
        const TJoueurCourse& j = entete.Joueurs[k];
        // Players are numbered from 1 in the file and from 0 in memory. The name goes last because
        // it may contain blanks, and the reader takes it to the end of the line.
        t += "joueur " + std::to_string(k + 1) +
             (j.Ordinateur ? std::string(" ordinateur ") + NomNiveau(j.Niveau) : " personne") +
             (j.Nom.empty() ? "" : " " + j.Nom) + "\n";
    }
    t += "tours " + std::to_string(entete.ToursAFaire) + "\n";
    // Only the player and the click are written. Where the car stopped, the effects and the laps
    // are not: they have to be worked out again by playing the clicks.
    for (const TCoupJoue& c : coups)
        t += "coup " + std::to_string(c.Joueur + 1) + " " + std::to_string(c.Clic.X) + " " +
             std::to_string(c.Clic.Y) + "\n";
    // The count lets the reader tell a file with moves lost or added from a whole one.
    t += "fin " + std::to_string(coups.size()) + "\n";
    return t;
}

void EcrireRejeu(const std::string& chemin, const TEmpreintePiste& piste,
                 const TEnteteRejeu& entete, const TJournalCourse& journal,
                 TRemplacement remplacement) {
    EcrireFichierSur(chemin, TexteRejeu(piste, entete, journal.Coups()), remplacement);
}

// The footprint is taken from the track file as it is at the time of saving; a caller that already
// holds one uses the overload above.
void EcrireRejeu(const std::string& chemin, const std::string& fichierPiste,
                 const TEnteteRejeu& entete, const TJournalCourse& journal) {
    EcrireRejeu(chemin, EmpreintePiste(fichierPiste), entete, journal);
}

// Capitals are accepted, so "course.VLR" comes back unchanged, while "course" gains the extension.
// Only A to Z are lowered, which leaves the bytes of accented letters alone.
std::string AvecExtensionRejeu(const std::string& nom) {
    const std::string ext = ExtensionRejeu;
    if (nom.size() >= ext.size()) {
        std::string fin = nom.substr(nom.size() - ext.size());
        std::transform(fin.begin(), fin.end(), fin.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
        if (fin == ext) return nom;
    }
    return nom + ext;
}

// Reads the lines in a fixed order and throws at the first that does not fit, so a replay returned
// is complete. Only the text is checked: whether the clicks are moves on the track is not asked
// here.
TRejeu AnalyserRejeu(std::string_view contenu) {
    if (contenu.empty()) Refus(0, "fichier vide : ce n'est pas un rejeu de Virolac");
    // Another kind of file is told so before any detail of its bytes.
    const std::string signature = std::string(SignatureRejeu) + " ";
    if (!CommencePar(contenu, signature))
        Refus(1, "ce n'est pas un rejeu de Virolac : la première ligne doit être « " + signature +
                     std::to_string(VersionRejeuSansNoms) + " »");
    TLignes lignes(contenu);
    TRejeu r;
    const std::string_view premiere = lignes.Suivante("la signature");
    const auto version = Entier(premiere.substr(signature.size()), 0, 1'000'000, 1, "la version");
    if (version != VersionRejeu && version != VersionRejeuSansNoms)
        Refus(1, "version " + std::to_string(version) +
                     " non prise en charge (ce programme lit les versions " +
                     std::to_string(VersionRejeuSansNoms) + " et " + std::to_string(VersionRejeu) +
                     ")");
    // In the version without names, a name after the driver is refused and not ignored.
    const bool avecNoms = version >= VersionRejeu;

    std::string_view ligne = lignes.Suivante("la ligne « piste »");
    // The name takes the rest of the line, so it may contain blanks.
    const auto piste = Items(Apres(ligne, "piste", LignePiste), 2, true, LignePiste, ligne);
    VerifierSha(piste[0], LignePiste, false);
    const std::string_view nom = piste[1];
    // Both kinds of slash are refused whatever the platform, with "." and "..", so the name cannot
    // lead to another folder once joined to a path.
    if (nom.find_first_of("/\\") != std::string_view::npos || nom == "." || nom == "..")
        Refus(LignePiste,
              "le nom de la piste doit être un nom de fichier sans dossier : " + Cite(nom));
    r.Piste.Sha256 = piste[0];
    r.Piste.Fichier = nom;
    r.Piste.Image = LireImage(lignes.Suivante("la ligne « image »"), "image", LigneImage);
    r.Piste.Zones = LireImage(lignes.Suivante("la ligne « zones »"), "zones", LigneZones);

    ligne = lignes.Suivante("la ligne « joueurs »");
    // The upper bound is the number of start points, the same as in NouvellePartie, which would
    // silently cut a larger number down.
    const auto nbJoueurs = Entier(Apres(ligne, "joueurs", lignes.Numero()), 1, TDeparts::Nombre,
                                  lignes.Numero(), "le nombre de joueurs");
    for (int k = 1; k <= nbJoueurs; ++k) {
        ligne = lignes.Suivante("une ligne « joueur »");
        const int n = lignes.Numero();
        // The number is part of the expected key, so the players must come as 1, 2, 3 with none
        // missing or repeated.
        const std::string attendu = "joueur " + std::to_string(k);
        const std::string_view genre = Apres(ligne, attendu, n);
        // The driver, then in version 2 the player's own name, if any, to the line's end.
        TJoueurCourse j;
        std::optional<std::string_view> nom;
        if (avecNoms && CommencePar(genre, "personne ")) {
            nom = genre.substr(9);
        } else if (CommencePar(genre, "ordinateur ")) {
            std::string_view niveau = genre.substr(11);
            // The first blank ends the level, and the name after it may hold others. In the
            // version without names the whole rest is the level, so a name there gives an unknown
            // level.
            if (const std::size_t blanc = niveau.find(' '); avecNoms && blanc != niveau.npos) {
                nom = niveau.substr(blanc + 1);
                niveau = niveau.substr(0, blanc);
            }
            const auto lu = NiveauDeNom(niveau);
            if (!lu) Refus(n, "niveau inconnu " + Cite(niveau) + " (Débutant, Pilote ou Champion)");
            // Replaces the whole player, so it has to come before the name is stored.
            j = TJoueurCourse{true, *lu, {}};
        } else if (genre != "personne") {
            Refus(n, std::string(avecNoms ? "« personne [NOM] » ou « ordinateur NIVEAU [NOM] »"
                                          : "« personne » ou « ordinateur NIVEAU »") +
                         " attendu, trouvé " + Cite(genre));
        }
        // Done once the driver is known, since the default name compared below differs between
        // persons and computers.
        if (nom) {
            if (!NomJoueurValide(*nom))
                Refus(n, "nom de joueur incorrect : " + Cite(*nom) + " (de 1 à " +
                             std::to_string(LongueurNomMax) +
                             " caractères, sans blanc au début ni à la fin)");
            // The default name written out is no name of the player's own.
            if (*nom != NomJoueur(k - 1, j.Ordinateur)) j.Nom = *nom;
        }
        r.Entete.Joueurs.push_back(j);
    }
    ligne = lignes.Suivante("la ligne « tours »");
    // Zero is allowed and means a race without a lap target, for which GarderRecords keeps
    // nothing.
    r.Entete.ToursAFaire =
        static_cast<int>(Entier(Apres(ligne, "tours", lignes.Numero()), 0, ToursAFaireMax,
                                lignes.Numero(), "le nombre de tours"));

    // Each turn consumes a line, so the loop ends at "fin" or with a refusal; a file cut before
    // "fin" is refused by Suivante.
    for (;;) {
        ligne = lignes.Suivante("la ligne « fin »");
        const int n = lignes.Numero();
        if (CommencePar(ligne, "fin ")) {
            const auto annonce =
                Entier(ligne.substr(4), 0, std::numeric_limits<std::int32_t>::max(), n,
                       "le nombre de coups");
            // The lower bound of 0 above makes the cast to an unsigned type exact.
            if (static_cast<std::size_t>(annonce) != r.Coups.size())
                Refus(n, "« fin » annonce " + std::to_string(annonce) + " coups, le fichier en a " +
                             std::to_string(r.Coups.size()));
            break;
        }
        if (!CommencePar(ligne, "coup "))
            Refus(n, "« coup » ou « fin » attendu, trouvé " + Cite(ligne));
        const auto items = Items(ligne.substr(5), 3, false, n, ligne);
        TClicRejeu clic;
        // The bound by the number of players keeps the index within the list and within a byte.
        // Whether it was that player's turn is not checked here.
        clic.Joueur =
            static_cast<std::uint8_t>(Entier(items[0], 1, nbJoueurs, n, "le numéro du joueur") - 1);
        // Any 32-bit point is accepted, negative or off the board included, as this reader does
        // not know the board.
        constexpr std::int64_t min = std::numeric_limits<std::int32_t>::min();
        constexpr std::int64_t max = std::numeric_limits<std::int32_t>::max();
        clic.Point.X = static_cast<std::int32_t>(Entier(items[1], min, max, n, "x"));
        clic.Point.Y = static_cast<std::int32_t>(Entier(items[2], min, max, n, "y"));
        // Kept so that a move can still be traced to its line once the text is gone.
        clic.Ligne = n;
        r.Coups.push_back(clic);
    }
    // Even an empty line after "fin" is refused; only the line end of "fin" itself may close the
    // file.
    if (!lignes.Fin()) Refus(lignes.Numero() + 1, "rien ne doit suivre la ligne « fin »");
    return r;
}

// Two kinds of failure come out: ERejeuIllisible when the file cannot be read, ERejeuRefuse when
// its size or contents are not those of a replay.
TRejeu LireRejeu(const std::string& chemin) {
    std::string contenu;
    switch (LireFichierBinaire(chemin, contenu, TailleMaxRejeu)) {
    case TResultatLecture::Lu:
        break;
    case TResultatLecture::Introuvable:
        throw ERejeuIllisible("Fichier introuvable : " + chemin);
    case TResultatLecture::Refuse:
        throw ERejeuIllisible("Accès refusé : " + chemin);
    case TResultatLecture::TropLong:
    case TResultatLecture::ErreurLecture:
        // Also a file above the limit: say which, since only that one is the file's fault.
        std::error_code e;
        // The error_code form does not throw: if the size cannot be had, the plain read error
        // below is reported.
        const auto taille = std::filesystem::file_size(chemin, e);
        if (!e && taille > TailleMaxRejeu)
            Refus(0, "fichier trop grand pour un rejeu (" + std::to_string(taille) +
                         " octets, au plus " + std::to_string(TailleMaxRejeu) + ")");
        throw ERejeuIllisible("Erreur de lecture du fichier " + chemin);
    }
    return AnalyserRejeu(contenu);
}

// The records file: read line by line as outside input, the best of each track and lap
// target, and the records that a race's end keeps.
#include "Course_Records.h"

#include "EcritureSure.h"
#include "ErreursSysteme.h"
#include "Fichiers.h"

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <sys/stat.h>

namespace {

// Splits on tabs and keeps empty pieces, so the number of fields can be checked exactly: "a", tab,
// tab, "b" gives three fields, the middle one empty, and an empty line gives one empty field. The
// pieces are views into the line and hold only as long as its text does.
std::vector<std::string_view> Champs(std::string_view ligne) {
    std::vector<std::string_view> champs;
    std::size_t debut = 0;
    for (;;) {
        const std::size_t tab = ligne.find('\t', debut);
        champs.push_back(ligne.substr(debut, tab == std::string_view::npos ? tab : tab - debut));
        if (tab == std::string_view::npos) return champs;
        debut = tab + 1;
    }
}

// Nine digits at most keep the value below the limit of a 32-bit int. A leading zero is refused,
// so a number has one spelling, and "0" alone is refused with it.
std::optional<int> Entier(std::string_view texte, int minimum, int maximum) {
    if (texte.empty() || texte.size() > 9 || texte.front() == '0') return std::nullopt;
    int valeur = 0;
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
    // from_chars stops at the first character it cannot use, so "12x" would read as 12 without the
    // check that it reached the end.
    if (erreur != std::errc() || fin != texte.data() + texte.size()) return std::nullopt;
    if (valeur < minimum || valeur > maximum) return std::nullopt;
    return valeur;
}

// Capital hex digits are refused because Meilleur and Remplacer compare hashes as plain text: the
// same hash in another case would count as another track.
bool Sha256Valide(std::string_view s) {
    return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The length is bounded before the cast to int and before Qt parses the text. Only validity is
// asked: the record keeps the date as it was written.
bool DateValide(std::string_view s) {
    if (s.empty() || s.size() > 40) return false;
    return QDateTime::fromString(QString::fromLatin1(s.data(), static_cast<int>(s.size())),
                                 Qt::ISODate)
        .isValid();
}

// A bare name of the folder of replays: no folder, no hidden file, a ".vlr" file.
bool NomRejeuValide(std::string_view s) {
    // Five characters are one before the four of the extension, which also keeps the substr at the
    // end from starting before the text.
    if (s.size() < 5 || s.size() > 200 || s.front() == '.') return false;
    // No slash is in this set, so the name stays inside the folder it is joined to. Everything
    // NomRejeuLibre puts in a name must belong to it, or the line written for a record would not
    // be read back as one.
    if (!std::all_of(s.begin(), s.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                   c == '-' || c == '_' || c == '.';
        }))
        return false;
    return s.substr(s.size() - 4) == ExtensionRejeu;
}

// Bound on the moves accepted from a line; a line above it is kept as text but counts as no
// record.
constexpr int CoupsMax = 1000000;

// The first free name of the folder for a record's replay.
std::string NomRejeuLibre(const std::string& dossier, const TRecord& r) {
    // A person's 3 laps in 33 moves give the first twelve hex digits of the hash, then "-3t-33c-",
    // then what the loop below keeps of the date.
    std::string base = r.Sha256.substr(0, 12) + "-" + std::to_string(r.Tours) + "t-" +
                       (r.Ordinateur ? "ordinateur-" : "") + std::to_string(r.Coups) + "c-";
    // Dashes, colons and the zone letter of the date are dropped; a colon would fail
    // NomRejeuValide.
    for (char c : r.Date)
        if ((c >= '0' && c <= '9') || c == 'T') base += c;
    // The first try has no number; the next ones add "-1", "-2" and so on before the extension.
    for (int k = 0;; ++k) {
        const std::string nom =
            base + (k == 0 ? std::string() : "-" + std::to_string(k)) + ExtensionRejeu;
        if (!Existe(dossier + "/" + nom)) return nom;
    }
}

// For "/a/b" this makes "/a", then "/a/b". Starting at 1 skips the root slash, and the end of the
// text counts as the end of a level.
void CreerDossier(const std::string& dossier) {
    // Each missing level of the path, made for the user alone.
    for (std::size_t p = 1; p <= dossier.size(); ++p) {
        if (p != dossier.size() && dossier[p] != '/') continue;
        const std::string partie = dossier.substr(0, p);
        // EEXIST is how levels already there are passed over; their permissions are left alone.
        // Any other error stops at the level that failed, which the message names.
        if (::mkdir(partie.c_str(), 0700) != 0 && errno != EEXIST)
            throw EFCreateError("Impossible de créer le dossier " + partie + " : " +
                                TexteErreurSysteme(errno));
    }
}

} // namespace

// The order of the fields is the one AnalyserLigneRecord expects. Nothing is escaped, so no field
// may hold a tab or a line end: a tab in the name would make seven fields and the line would no
// longer be read as a record.
std::string LigneRecord(const TRecord& r) {
    std::string ligne = r.Ordinateur ? std::string(MarqueOrdinateur) + "\t" : std::string();
    ligne += r.Sha256 + "\t" + std::to_string(r.Tours) + "\t" + std::to_string(r.Coups) + "\t" +
             r.Date + "\t" + r.Rejeu + "\t" + r.Nom;
    return ligne;
}

std::optional<TRecord> AnalyserLigneRecord(std::string_view ligne) {
    std::vector<std::string_view> c = Champs(ligne);
    TRecord r;
    // Taking the marker off first leaves the same six fields for both kinds. It cannot be mistaken
    // for a hash, which has 64 characters.
    if (!c.empty() && c.front() == MarqueOrdinateur) {
        r.Ordinateur = true;
        c.erase(c.begin());
    }
    // The count is checked before anything is indexed, as c[0] to c[5] are read below.
    if (c.size() != 6 || !Sha256Valide(c[0])) return std::nullopt;
    const auto tours = Entier(c[1], 1, ToursAFaireMax);
    const auto coups = Entier(c[2], 1, CoupsMax);
    if (!tours || !coups || !DateValide(c[3]) || !NomRejeuValide(c[4]) || !NomJoueurValide(c[5]))
        return std::nullopt;
    r.Sha256 = c[0];
    r.Tours = *tours;
    r.Coups = *coups;
    r.Date = c[3];
    r.Rejeu = c[4];
    r.Nom = c[5];
    return r;
}

// Only the two bounds refuse the whole file. A line that is no record still gets its entry, with
// its text alone, which is what lets Texte write it back in its place.
TRecords TRecords::Analyser(std::string_view contenu) {
    if (contenu.size() > TailleMaxRecords)
        throw ERecordsIllisibles("le fichier des records dépasse " +
                                 std::to_string(TailleMaxRecords) + " octets");
    TRecords records;
    std::size_t debut = 0;
    // A final line end adds no empty line, since debut then equals the size. Text after the last
    // line end still counts as a line.
    while (debut < contenu.size()) {
        std::size_t fin = contenu.find('\n', debut);
        if (fin == std::string_view::npos) fin = contenu.size();
        if (records.lignes_.size() >= LignesMaxRecords)
            throw ERecordsIllisibles("le fichier des records dépasse " +
                                     std::to_string(LignesMaxRecords) + " lignes");
        std::string_view ligne = contenu.substr(debut, fin - debut);
        // The text is copied before the carriage return is taken off, so a line that came with one
        // is written back with it, while the parser sees the line without it.
        TLigneRecords l{std::string(ligne), std::nullopt};
        if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
        l.Record = AnalyserLigneRecord(ligne);
        records.lignes_.push_back(std::move(l));
        debut = fin + 1;
    }
    return records;
}

// A missing file is the normal state before the first record. Other failures must throw and not
// give an empty set: GarderRecords rewrites the whole file from what is read here, and would wipe
// the records it could not read.
TRecords TRecords::Lire(const std::string& chemin) {
    std::string contenu;
    const TResultatLecture r = LireFichierBinaire(chemin, contenu, TailleMaxRecords);
    if (r == TResultatLecture::Introuvable) return {};
    if (r != TResultatLecture::Lu)
        throw ERecordsIllisibles("le fichier des records ne peut pas être lu : " +
                                 RaisonLecture(chemin, r, TailleMaxRecords));
    return Analyser(contenu);
}

// The file may hold several lines for one track, target and kind, so all are looked at. The strict
// comparison leaves a tie to the earlier line.
std::optional<TRecord> TRecords::Meilleur(const std::string& sha256, int tours,
                                          bool ordinateur) const {
    std::optional<TRecord> meilleur;
    for (const TLigneRecords& l : lignes_)
        if (l.Record && l.Record->Sha256 == sha256 && l.Record->Tours == tours &&
            l.Record->Ordinateur == ordinateur && (!meilleur || l.Record->Coups < meilleur->Coups))
            meilleur = l.Record;
    return meilleur;
}

void TRecords::Remplacer(const TRecord& record) {
    const auto meme = [&](const TLigneRecords& l) {
        return l.Record && l.Record->Sha256 == record.Sha256 && l.Record->Tours == record.Tours &&
               l.Record->Ordinateur == record.Ordinateur;
    };
    // Text and record are set together, so that Meilleur and Texte give the same answer.
    const TLigneRecords nouvelle{LigneRecord(record), record};
    const auto premiere = std::find_if(lignes_.begin(), lignes_.end(), meme);
    if (premiere == lignes_.end()) {
        lignes_.push_back(nouvelle);
        return;
    }
    *premiere = nouvelle;
    // Further lines with the same key go, leaving one. The search starts after the first match
    // because none can come before it, and lines without a record never match.
    lignes_.erase(std::remove_if(premiere + 1, lignes_.end(), meme), lignes_.end());
}

std::string TRecords::Texte() const {
    std::string texte;
    for (const TLigneRecords& l : lignes_)
        texte += l.Texte + "\n";
    return texte;
}

// An empty path means no data folder: GarderRecords reports it, TexteRecordPiste shows nothing.
std::string CheminRecords() {
    const std::string dossier = DossierDonneesVirolac();
    return dossier.empty() ? std::string() : dossier + "/records.txt";
}

std::string DossierRejeuxRecords() {
    const std::string dossier = DossierDonneesVirolac();
    return dossier.empty() ? std::string() : dossier + "/records";
}

std::string MaintenantIso() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
}

// Picks at most one candidate among the persons and one among the computers, compares each with
// the file, writes the replays, then the file. Failures derived from std::exception in the reading
// and writing come back as a text.
TIssueRecords GarderRecords(const TEmpreintePiste& piste, const TEnteteRejeu& entete,
                            const TJournalCourse& journal, const TFinCourse& fin,
                            const std::string& maintenant) {
    TIssueRecords issue;
    // A race without a lap target, not finished, without winners or without moves touches no file
    // and gives no text.
    if (entete.ToursAFaire <= 0 || !fin.Terminee || fin.Gagnants.empty() || fin.Coups <= 0)
        return issue;
    std::vector<TRecord> candidats;
    for (bool ordinateur : {false, true})
        for (int g : fin.Gagnants) {
            // A winner beyond the players of the header counts as a person.
            const bool estOrdinateur =
                g < static_cast<int>(entete.Joueurs.size()) && entete.Joueurs[g].Ordinateur;
            if (estOrdinateur != ordinateur) continue;
            // The replay's name stays empty until the record is known to fall, as NomRejeuLibre
            // has to look in the folder.
            candidats.push_back(TRecord{ordinateur,
                                        piste.Sha256,
                                        entete.ToursAFaire,
                                        fin.Coups,
                                        maintenant,
                                        {},
                                        NomJoueur(entete, g)});
            break; // the first of the winners in turn order holds it
        }
    if (candidats.empty()) return issue;
    try {
        const std::string chemin = CheminRecords();
        if (chemin.empty())
            throw ERecordsIllisibles("ni XDG_DATA_HOME ni HOME ne donnent de dossier de données");
        TRecords records = TRecords::Lire(chemin);
        bool change = false;
        std::vector<std::string> textes;
        for (TRecord& r : candidats) {
            const std::optional<TRecord> avant = records.Meilleur(r.Sha256, r.Tours, r.Ordinateur);
            // Equalling a record does not take it: with 33 moves kept, 33 leaves it and 32
            // replaces it.
            if (avant && avant->Coups <= r.Coups) continue;
            const std::string dossier = DossierRejeuxRecords();
            CreerDossier(dossier);
            r.Rejeu = NomRejeuLibre(dossier, r);
            // The replay is written before the records file, so a failure here leaves that file as
            // it was and no line names a replay that was not written. Replacement is forbidden
            // because the name could be taken after NomRejeuLibre found it free.
            EcrireRejeu(dossier + "/" + r.Rejeu, piste, entete, journal, TRemplacement::Interdit);
            records.Remplacer(r);
            change = true;
            std::string t = std::string(r.Ordinateur ? "Nouveau record des ordinateurs"
                                                     : "Nouveau record de la piste") +
                            " : " + std::to_string(r.Coups) + " coups (" + r.Nom + ")";
            if (avant)
                t += ", le précédent : " + std::to_string(avant->Coups) + " (" + avant->Nom + ")";
            textes.push_back(t + ".");
        }
        // One rewrite serves both candidates. The texts are handed over only once it has
        // succeeded, so no record is announced that was not saved.
        if (change) EcrireFichierSur(chemin, records.Texte());
        issue.Textes = std::move(textes);
    } catch (const std::exception& e) {
        issue.Textes.push_back(std::string("Le record n'a pas pu être enregistré : ") + e.what());
    }
    return issue;
}

// The record is found by the hash of the track's bytes: a renamed track keeps it, an edited one
// has none. Only persons' records are asked for, and a failure gives no text since a tooltip has
// nowhere to report it.
std::string TexteRecordPiste(const std::string& cheminPiste, int tours) {
    try {
        std::string octets;
        if (LireFichierBinaire(CheminNatif(cheminPiste), octets, TailleMaxHachee) !=
            TResultatLecture::Lu)
            return {};
        const std::string chemin = CheminRecords();
        if (chemin.empty()) return {};
        const std::optional<TRecord> r =
            TRecords::Lire(chemin).Meilleur(Sha256(octets), tours, false);
        if (!r) return {};
        return "record " + std::to_string(r->Coups) + " coups, " + r->Nom;
    } catch (const std::exception&) {
        return {};
    }
}

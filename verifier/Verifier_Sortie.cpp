// Report formats and the command line: arguments, progress on stderr, exit status.
#include "Verifier_Sortie.h"

#include "Course_ChargementCircuit.h"
#include "Course_FichiersCircuit.h"
#include "ImageEcriture.h"
#include "SortiesCommande.h"
#include "Texte.h"
#include "Verifier_Preuve.h"
#include "Verifier_Trace.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>
#include <signal.h>
#include <sstream>

// Turns the checker's reports into plain text or JSON and runs its command line. The arguments are
// parsed first, then checked for combinations that don't go together, and only then does any
// search begin. From there --preuve takes its own path, through a wrapper that lets Ctrl+C stop
// the proof. Otherwise the tracks are checked in turn, their reports go out together, and the
// picture of the lap comes last. Reports and help go to `sortie`, progress and refusals to
// `erreurs`, so that the JSON stays parseable. A wrong command line or a failed write gives status
// 2.
const char* NomGravite(TGravite gravite) {
    switch (gravite) {
    case TGravite::Erreur:
        return "erreur";
    case TGravite::Avertissement:
        return "avertissement";
    case TGravite::Note:
        break;
    }
    // Reached by Note's break, and by a value outside the enumeration, so that every path returns
    // a name.
    return "note";
}

namespace {

// The files that checking `fichier` reads: the track file and every image its lines name.
std::vector<TIdentiteFichier> EntreesCircuit(const std::string& fichier) {
    // A file that has no identity to give is left out. When the track itself can't be read, the
    // list holds at most the track, as the image names come from its content.
    std::vector<TIdentiteFichier> entrees;
    if (const auto piste = IdentiteFichier(fichier)) entrees.push_back(*piste);
    std::string contenu;
    if (LireFichierBinaire(fichier, contenu, TailleMaxCircuit) == TResultatLecture::Lu)
        for (const TImageNommee& image : ImagesNommees(contenu))
            if (const auto i = IdentiteFichier(CheminImageCircuit(fichier, image.Nom)))
                entrees.push_back(*i);
    return entrees;
}

// A JSON string's inside: always UTF-8, whatever bytes a file name holds.
std::string Echapper(const std::string& s) {
    std::string r;
    for (const char c : TexteDepuisOctets(s)) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
        // character below 0x20; the cast prevents that.
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            r += '\\';
            r += c;
        } else if (b < 0x20) {
            // Six characters for the escape and one for the closing zero: 7 of the 8 bytes.
            char tampon[8];
            std::snprintf(tampon, sizeof tampon, "\\u%04x", b);
            r += tampon;
        } else {
            r += c;
        }
    }
    return r;
}

// The search's memory, in MiB: about what a machine gives one program by default.
constexpr long long MemoireParDefaut = 1024, MemoireMin = 16, MemoireMax = 1 << 20;

// Ctrl+C during a proof: the search stops at once and keeps what it proved. Temporary files
// are removed as the proof's save ends, not by the signal.
std::atomic<bool> arretPreuve{false};
// Only stores into an atomic, since a signal handler may do very little: no allocation, no stream,
// no lock. The search sees the change through options.Arret.
extern "C" void ArreterPreuve(int) {
    arretPreuve = true;
}

// Runs the proof with SIGINT diverted to ArreterPreuve, and puts the caller's handling back on
// both ways out, return and exception. `options` is taken by value because its Arret is replaced
// here by the address of the flag.
int Prouver(const std::string& fichier, TOptionsPreuve options, std::ostream& sortie,
            std::ostream& erreurs) {
    // The empty braces set every field to zero, sa_flags included, so only the handler and the
    // mask remain to be filled in.
    struct sigaction action {
    }, avant{};
    action.sa_handler = ArreterPreuve;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &avant);
    arretPreuve = false;
    options.Arret = &arretPreuve;
    int code = 2;
    try {
        code = ProuverPar(fichier, options, sortie, erreurs);
    } catch (...) {
        ::sigaction(SIGINT, &avant, nullptr);
        throw;
    }
    ::sigaction(SIGINT, &avant, nullptr);
    return code;
}

// Goes to `sortie` with status 0 when help is asked for, and to `erreurs` after a refused command
// line.
const char* Usage =
    "usage : virolac-verifier [--json] [--detail] [--temps N] [--memoire N] [--tous-departs] "
    "[--trace IMAGE.png] FICHIER...\n"
    "       virolac-verifier --preuve [--memoire N] [--dossier DOSSIER] FICHIER\n"
    "  --json           les constats en tableau JSON (avec les clics du tour idéal)\n"
    "  --detail         une note par couleur de la carte des zones\n"
    "  --temps N        durée maximale de la recherche d'un tour, en secondes (10 par défaut, "
    "0 : pas de recherche)\n"
    "  --memoire N      mémoire que la recherche peut prendre, en Mio (1024 par défaut)\n"
    "  --tous-departs   le par depuis chacun des huit départs (une recherche par départ)\n"
    "  --trace IMAGE    l'image de la piste avec le tour idéal dessiné (un seul FICHIER)\n"
    "  --preuve         prouve le par du départ 1 sans limite de temps, dans la mémoire donnée\n"
    "                   (trois quarts de celle de la machine par défaut) ; Ctrl+C l'arrête ;\n"
    "                   prouvé, il est gardé à côté de la piste (NOM.par)\n"
    "  --dossier D      où la preuve garde ce qu'elle a prouvé, pour la reprendre\n"
    "                   (NOM.preuve dans le dossier courant par défaut)\n";

} // namespace

// A finding reads "piste.txt:12: erreur: ...", and the "12:" is dropped when Ligne is 0 or less,
// the finding then having no line of its own. Notes are printed but not counted in the closing
// totals.
std::string RapportTexte(const std::vector<TRapportCircuit>& rapports) {
    std::ostringstream s;
    int erreurs = 0, avertissements = 0;
    for (const TRapportCircuit& r : rapports) {
        for (const TConstat& c : r.Constats) {
            s << TexteDepuisOctets(r.Fichier) << ':';
            if (c.Ligne > 0) s << c.Ligne << ':';
            s << ' ' << NomGravite(c.Gravite) << ": " << TexteDepuisOctets(c.Message) << '\n';
        }
        erreurs += r.Nombre(TGravite::Erreur);
        avertissements += r.Nombre(TGravite::Avertissement);
    }
    s << erreurs << " erreur(s), " << avertissements << " avertissement(s)\n";
    return s.str();
}

// One flat array for all tracks: each finding repeats its file's name, and a track without
// findings does not appear. With no finding at all the result is "[]".
std::string RapportJSON(const std::vector<TRapportCircuit>& rapports) {
    std::ostringstream s;
    s << '[';
    // Spans both loops, so that the comma falls between findings of different tracks too, and it
    // picks the closing form after them.
    bool premier = true;
    for (const TRapportCircuit& r : rapports)
        for (const TConstat& c : r.Constats) {
            s << (premier ? "\n" : ",\n") << "  {\"fichier\": \"" << Echapper(r.Fichier)
              << "\", \"ligne\": ";
            if (c.Ligne > 0)
                s << c.Ligne;
            else
                s << "null";
            // Code is written without escaping: it must stay free of quotes, backslashes and
            // control characters.
            s << ", \"gravite\": \"" << NomGravite(c.Gravite) << "\", \"code\": \"" << c.Code
              << "\", \"message\": \"" << Echapper(c.Message) << '"';
            if (c.Code == "par" && r.Par) {
                // The lap itself: its length, whether it is proved, and its clicks.
                s << ", \"coups\": " << *r.Par
                  << ", \"prouve\": " << (r.ParProuve ? "true" : "false")
                  << ", \"au_moins\": " << r.ParMinimum << ", \"clics\": [";
                for (std::size_t k = 0; k < r.LigneIdeale.size(); ++k)
                    s << (k ? ", " : "") << '[' << r.LigneIdeale[k].X << ", " << r.LigneIdeale[k].Y
                      << ']';
                s << ']';
            }
            s << '}';
            premier = false;
        }
    s << (premier ? "]\n" : "\n]\n");
    return s.str();
}

// An unreadable track gives 2 whatever the others hold, hence the immediate return, while an error
// only sets 1 and lets the loop go on. Warnings and notes leave 0.
int CodeSortie(const std::vector<TRapportCircuit>& rapports) {
    int code = 0;
    for (const TRapportCircuit& r : rapports) {
        if (r.Illisible) return 2;
        if (r.Nombre(TGravite::Erreur) > 0) code = 1;
    }
    return code;
}

int ExecuterVerificateur(const std::vector<std::string>& arguments, std::ostream& sortie,
                         std::ostream& erreurs) {
    TOptionsVerification options;
    // Replaces the 256 MiB default of TOptionsRecherche: 1024 << 20 is 1 GiB.
    options.Recherche.OctetsMax = std::size_t{MemoireParDefaut} << 20;
    bool json = false, preuve = false;
    std::string trace, dossier;
    std::vector<std::string> fichiers;
    std::set<std::string> donnees; // the options seen so far
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // An option's value is skipped by the ++i of its own branch, so it never reaches this
        // test, even when it begins with a dash. "--" is left out because it ends the options.
        if (a.size() > 1 && a[0] == '-' && a != "--" && !donnees.insert(a).second) {
            erreurs << "virolac-verifier : l'option " << a << " est donnée deux fois\n" << Usage;
            return 2;
        }
        if (a == "--json") {
            json = true;
        } else if (a == "--detail") {
            options.Detail = true;
        } else if (a == "--temps") {
            // Stays at -1 when the value is missing or malformed, so that the single range test
            // below refuses these cases as well.
            double secondes = -1;
            if (i + 1 < arguments.size()) {
                const std::string& v = arguments[++i];
                const auto [fin, ec] = std::from_chars(v.data(), v.data() + v.size(), secondes);
                // The whole argument must be consumed: "10s" parses as 10 but leaves `fin` on the
                // "s", and is refused.
                if (ec != std::errc{} || fin != v.data() + v.size()) secondes = -1;
            }
            // from_chars also accepts "nan" and "inf". The negated comparison catches the first,
            // as any comparison with NaN is false, and isfinite the second.
            if (!(secondes >= 0) || !std::isfinite(secondes)) {
                erreurs << "virolac-verifier : --temps attend un nombre de secondes positif\n"
                        << Usage;
                return 2;
            }
            options.Recherche.Duree = std::chrono::duration<double>(secondes);
            // Zero is a valid value that turns the search off.
            options.ChercherTour = secondes > 0;
        } else if (a == "--memoire") {
            long long mio = -1;
            if (i + 1 < arguments.size()) {
                const std::string& v = arguments[++i];
                const auto [fin, ec] = std::from_chars(v.data(), v.data() + v.size(), mio);
                if (ec != std::errc{} || fin != v.data() + v.size()) mio = -1;
            }
            if (mio < MemoireMin || mio > MemoireMax) {
                erreurs << "virolac-verifier : --memoire attend un nombre de Mio entre "
                        << MemoireMin << " et " << MemoireMax << '\n'
                        << Usage;
                return 2;
            }
            // The range was checked before the shift: 512 gives 536870912 bytes, and the upper
            // limit 2^40.
            options.Recherche.OctetsMax = static_cast<std::size_t>(mio) << 20;
        } else if (a == "--tous-departs") {
            options.TousDeparts = true;
        } else if (a == "--trace") {
            if (i + 1 >= arguments.size()) {
                erreurs << "virolac-verifier : --trace attend le nom d'une image PNG\n" << Usage;
                return 2;
            }
            trace = arguments[++i];
        } else if (a == "--preuve") {
            preuve = true;
        } else if (a == "--dossier") {
            // An empty name is refused because an empty `dossier` means below that the option was
            // not given, and in TOptionsPreuve that the default folder applies.
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                erreurs << "virolac-verifier : --dossier attend le nom d'un dossier\n" << Usage;
                return 2;
            }
            dossier = arguments[++i];
        } else if (a == "--aide" || a == "--help" || a == "-h") {
            sortie << Usage;
            return 0;
        } else if (a.size() > 1 && a[0] == '-' && a != "--") {
            erreurs << "virolac-verifier : option inconnue " << TexteDepuisOctets(a) << '\n'
                    << Usage;
            return 2;
        } else if (a == "--") {
            // Everything after "--" is a file name, even with a leading dash.
            fichiers.insert(fichiers.end(), arguments.begin() + static_cast<long>(i) + 1,
                            arguments.end());
            break;
        } else {
            // A lone "-" lands here too, as an ordinary file name.
            fichiers.push_back(a);
        }
    }
    if (fichiers.empty()) {
        erreurs << Usage;
        return 2;
    }
    if (!dossier.empty() && !preuve) {
        erreurs << "virolac-verifier : --dossier ne vaut qu'avec --preuve\n" << Usage;
        return 2;
    }
    if (preuve) {
        // Looks at the options seen rather than at their values, so "--temps 10" is refused even
        // though it equals the default.
        for (const char* autre : {"--json", "--detail", "--temps", "--tous-departs", "--trace"})
            if (donnees.count(autre)) {
                erreurs << "virolac-verifier : --preuve ne va pas avec " << autre << '\n' << Usage;
                return 2;
            }
        if (fichiers.size() != 1) {
            erreurs << "virolac-verifier : --preuve ne vaut que pour un seul fichier\n" << Usage;
            return 2;
        }
        TOptionsPreuve o;
        // The search's 1024 MiB default does not apply to a proof: without --memoire, it takes its
        // own share of the machine's memory.
        o.OctetsMax =
            donnees.count("--memoire") ? options.Recherche.OctetsMax : MemoirePreuveParDefaut();
        o.Dossier = dossier;
        return Prouver(fichiers.front(), o, sortie, erreurs);
    }
    if (!trace.empty() && fichiers.size() != 1) {
        erreurs << "virolac-verifier : --trace ne vaut que pour un seul fichier\n" << Usage;
        return 2;
    }
    // The picture's name is checked before the search, which may take long: never over the
    // track or its images, never a folder.
    std::optional<TSortieCommande> sortieTrace;
    if (!trace.empty()) {
        try {
            const std::vector<TSortieCommande> sorties = ExaminerSorties({trace});
            RefuserEntrees(sorties, EntreesCircuit(fichiers.front()));
            // Kept until the lap is known, and written only after the report has gone out.
            sortieTrace = sorties.front();
        } catch (const std::exception& e) {
            erreurs << "virolac-verifier : " << TexteDepuisOctets(e.what()) << '\n';
            return 2;
        }
    }
    std::vector<TRapportCircuit> rapports;
    for (const std::string& f : fichiers) {
        if (options.ChercherTour)
            erreurs << TexteDepuisOctets(f) << " : recherche du par (au plus "
                    << options.Recherche.Duree.count()
                    << (options.TousDeparts ? " s par départ)\n" : " s)\n");
        rapports.push_back(VerifierCircuit(f, options));
    }
    // The flush forces the write now, so that a failure shows in the stream's state tested just
    // below.
    sortie << (json ? RapportJSON(rapports) : RapportTexte(rapports)) << std::flush;
    // A report that its reader no longer takes (a pipe closed, a full disk) is a failed
    // write, and no picture follows it.
    if (!sortie) {
        erreurs << "virolac-verifier : Impossible d'écrire dans la sortie standard\n";
        return 2;
    }
    if (!trace.empty()) {
        // --trace was refused unless there is exactly one file, so the first report is the one to
        // draw.
        const TRapportCircuit& r = rapports.front();
        if (!r.Par) {
            erreurs << "virolac-verifier : pas de tour trouvé, " << TexteDepuisOctets(trace)
                    << " n'est pas écrite\n";
            // A picture that was asked for and not written is at least a failure: 0 becomes 1,
            // while the 2 of an unreadable track stays.
            return std::max(CodeSortie(rapports), 1);
        }
        try {
            EcrireSortie(*sortieTrace,
                         OctetsPNG(ImageLigneIdeale(r.Circuit, r.LigneIdeale), trace));
        } catch (const std::exception& e) {
            erreurs << "virolac-verifier : " << TexteDepuisOctets(e.what()) << '\n';
            return 2;
        }
    }
    return CodeSortie(rapports);
}

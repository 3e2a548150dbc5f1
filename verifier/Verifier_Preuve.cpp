// The proof command: the file of a proof, its progress lines, its passes kept as they end.
#include "Verifier_Preuve.h"

#include "Course_PisteLue.h"
#include "EcritureSure.h"
#include "Fichiers.h"
#include "Solveur.h"
#include "Texte.h"
#include "VerifierCircuit.h"
#include "Verifier_Etat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <limits>
#include <mutex>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace {

using Horloge = std::chrono::steady_clock;

// Adds half a Mio before the shift, so the result is rounded to the nearest: 1.5 Mio gives 2, and
// anything under half a Mio gives 0.
std::string Mio(std::size_t octets) {
    return std::to_string((octets + (std::size_t{1} << 19)) >> 20) + " Mio";
}

// What the passes of this run showed, for the estimate of what remains.
struct TPasseVue {
    // The proved bound once the pass had ended, not the threshold that it tried.
    int Borne;
    std::size_t Etats, Octets;
    // Counted from the start of the solver's work: Estimation subtracts two successive values to
    // get the time of one pass.
    double Secondes;
};

// "reste : 3 passe(s), environ 2 h et 9000 Mio": the last growth of states between two
// passes, assumed to hold for every pass left.
std::string Estimation(const std::vector<TPasseVue>& passes, std::size_t ligne,
                       std::size_t octetsMax) {
    // ligne is the length of the known lap, 0 when there is none; without it nothing tells where
    // the passes end.
    if (ligne == 0) return "reste : inconnu (aucun tour connu)";
    const TPasseVue& d = passes.back();
    // Each pass is taken to raise the bound by one, so a lap of 40 and a bound of 37 leave 3
    // passes.
    const int restantes = static_cast<int>(ligne) - d.Borne;
    if (restantes <= 0) return "reste : rien";
    std::string s = "reste : " + std::to_string(restantes) + " passe(s)";
    // The first passes are small and grow wildly: no guess from them.
    if (passes.size() < 2 || passes[passes.size() - 2].Etats < 1'000'000) return s;
    const TPasseVue& a = passes[passes.size() - 2];
    // Kept at 1 or more, so a last pass smaller than the one before does not promise ever smaller
    // ones.
    const double q = std::max(1.0, static_cast<double>(d.Etats) / static_cast<double>(a.Etats));
    // Sums a geometric series: a last pass of 10 s with q = 2 and 3 passes left gives 20 + 40 + 80
    // = 140 s. The 1e9 limit ends the loop early when the sum has become too large to matter.
    double temps = 0, terme = d.Secondes - a.Secondes;
    for (int k = 0; k < restantes && temps < 1e9; ++k)
        temps += terme *= q;
    // Unlike the time, memory is not summed over the passes: 1000 Mio with q = 2 and 3 passes left
    // gives 8000 Mio.
    const double octets = static_cast<double>(d.Octets) * std::pow(q, restantes);
    s += ", environ ";
    if (temps < 3600)
        s += DureePreuve(temps);
    else if (temps < 1000 * 3600.0)
        s += std::to_string(std::lround(temps / 3600)) + " h";
    else
        s += "plus de 1000 h";
    // The test comes before the cast, as converting a double too large for size_t is undefined.
    s += octets < 1e15 ? " et " + Mio(static_cast<std::size_t>(octets)) : " et plus d'un Pio";
    if (octets > static_cast<double>(octetsMax))
        s += " (plus que le budget de " + Mio(octetsMax) + ")";
    return s;
}

// The progress line printed every few seconds while a pass runs.
class TVeilleur {
  public:
    // Keeps references to the stream, the stop flag and the progress record, which must all
    // outlive this object.
    TVeilleur(std::ostream& erreurs, std::chrono::duration<double> intervalle,
              const std::atomic<bool>* arretExterne, std::atomic<bool>& arret, double avant,
              const TProgressionSolveur& progression)
        : erreurs_(erreurs), progression_(progression), intervalle_(intervalle),
          externe_(arretExterne), arret_(arret), avant_(avant), debut_(Horloge::now()),
          passeDebut_(debut_) {
        // Started in the body, once the members that the thread uses are constructed.
        fil_ = std::thread([this] { Veiller(); });
    }
    // Raises the flag under the mutex, wakes the thread and waits for it. After that nothing else
    // writes to the stream or reads the solver's progress, and the members can be destroyed.
    ~TVeilleur() {
        {
            std::lock_guard<std::mutex> verrou(mutex_);
            fini_ = true;
        }
        condition_.notify_all();
        fil_.join();
    }
    TVeilleur(const TVeilleur&) = delete;
    TVeilleur& operator=(const TVeilleur&) = delete;
    // A line of the main thread, never cut by one of the watcher's.
    void Ecrire(const std::string& ligne) {
        std::lock_guard<std::mutex> verrou(mutex_);
        erreurs_ << ligne << '\n' << std::flush;
        // Called between passes, so the clock of the pass restarts here. Moving dernier_ as well
        // leaves a full interval before the next progress line.
        passeDebut_ = dernier_ = Horloge::now();
    }
    void Borne(int borne) {
        std::lock_guard<std::mutex> verrou(mutex_);
        borne_ = borne;
    }

  private:
    void Veiller() {
        std::unique_lock<std::mutex> verrou(mutex_);
        // Counts as a line printed at the start, so the first one comes only after a whole
        // interval.
        dernier_ = debut_;
        while (!fini_) {
            // The wait releases the mutex, which lets Ecrire and Borne in. It lasts about 100 ms
            // at most, so an outside stop is passed on quickly however long the interval is. A
            // spurious wake does no harm, because the flag and the time are tested again.
            condition_.wait_for(verrou, std::chrono::milliseconds(100));
            // The outside flag is only read and the inner one only set, so a stop once asked for
            // stays.
            if (externe_ && externe_->load()) arret_ = true;
            const auto maintenant = Horloge::now();
            if (fini_ || maintenant - dernier_ < intervalle_) continue;
            dernier_ = maintenant;
            // Takes the proved bound when the solver's threshold is still below it, so the line
            // does not announce a pass shorter than what is proved.
            const int seuil = std::max(borne_, progression_.Seuil.load());
            erreurs_ << "preuve : passe de " << seuil << " coups en cours depuis "
                     << DureePreuve(std::chrono::duration<double>(maintenant - passeDebut_).count())
                     << " (couche " << progression_.Profondeur.load() << ", "
                     << progression_.Etats.load() << " états, " << Mio(progression_.Octets.load())
                     << "), au moins " << borne_ << " coups prouvés, "
                     << DureePreuve(avant_ +
                                    std::chrono::duration<double>(maintenant - debut_).count())
                     << " en tout\n"
                     << std::flush;
        }
    }

    std::ostream& erreurs_;
    const TProgressionSolveur& progression_;
    std::chrono::duration<double> intervalle_;
    const std::atomic<bool>* externe_;
    std::atomic<bool>& arret_;
    // Seconds already spent before this object was made, earlier runs included; added to the total
    // shown.
    const double avant_;
    // Declared before passeDebut_, which the constructor initialises from it; members are built in
    // the order of their declaration.
    const Horloge::time_point debut_;
    Horloge::time_point passeDebut_, dernier_;
    // Like fini_ and the two times above, shared by both threads and touched under mutex_ once the
    // thread runs.
    int borne_ = 0;
    bool fini_ = false;
    std::mutex mutex_;
    std::condition_variable condition_;
    std::thread fil_;
};

// The finished proof as the track's proved par, beside it; a file of that name that is not a
// proof of this same track is left as it is.
void GarderParProuve(const std::string& fichier, const TFichierPreuve& preuve,
                     const std::string& gardee, std::ostream& erreurs) {
    const std::string chemin = CheminParProuve(fichier);
    const std::string lisible = TexteDepuisOctets(chemin);
    // Used as the return value of each refusal, so nothing is written after its message.
    const auto laisser = [&](const std::string& pourquoi) {
        erreurs << "virolac-verifier : " << lisible << " " << pourquoi
                << " : il n'est pas remplacé ; la preuve est gardée dans " << gardee << '\n';
    };
    // The error code form does not throw when the par file does not exist yet, and then answers
    // false. The comparison also catches a link or another spelling of the track's own path.
    std::error_code ec;
    if (chemin == fichier || std::filesystem::equivalent(chemin, fichier, ec))
        return laisser("est la piste elle-même");
    std::string contenu;
    const TResultatLecture lu = LireFichierBinaire(chemin, contenu, TailleMaxPreuve);
    if (lu == TResultatLecture::Lu) {
        std::string erreur;
        const std::optional<TFichierPreuve> avant = LirePreuve(contenu, erreur);
        if (!avant) return laisser("n'est pas un fichier de preuve (" + erreur + ")");
        // The three must agree: the track, its zone map and the start slot. Otherwise the old file
        // proves something else and is kept.
        if (avant->Piste != preuve.Piste || avant->Zones != preuve.Zones ||
            avant->Depart != preuve.Depart)
            return laisser("est la preuve d'une autre piste (ou de cette piste avant qu'elle ne "
                           "change)");
    } else if (lu != TResultatLecture::Introuvable) {
        return laisser("ne se lit pas (" +
                       TexteDepuisOctets(RaisonLecture(chemin, lu, TailleMaxPreuve)) + ")");
    }
    // Reached when there is no such file or when it is a proof of the same track. A failed write
    // is reported and no more, since the proof itself is already kept in its folder.
    try {
        EcrireFichierSur(chemin, TextePreuve(preuve));
    } catch (const std::exception& e) {
        erreurs << "virolac-verifier : " << TexteDepuisOctets(e.what())
                << " ; la preuve est gardée dans " << gardee << '\n';
        return;
    }
    erreurs << "par prouvé gardé dans " << lisible << '\n';
}

} // namespace

// Pairs the track's hash without its comments with that of its zone map, the same two values that
// ProuverPar stores in a proof. A TPisteLue that cannot be built throws, which ParProuveDe
// catches.
TEmpreintePreuve EmpreintePreuve(const std::string& fichierPiste) {
    const TPisteLue lue(fichierPiste);
    return {lue.Sha256SansCommentaires(), lue.Empreinte().Zones.Sha256};
}

TParProuve ParProuveDe(const std::string& fichierPiste, const TRenseignementCircuit& circuit) {
    TEmpreintePreuve empreinte;
    try {
        empreinte = EmpreintePreuve(fichierPiste);
    } catch (const std::exception&) {
        return {}; // no track to hold a proof
    }
    return LireParProuve(CheminParProuve(fichierPiste), empreinte, TCarteSolveur(circuit));
}

// Three quarters of the physical memory: 16 GiB give 12 GiB. If the system does not tell its pages
// or their size, 1 GiB is used.
std::size_t MemoirePreuveParDefaut() {
    const long pages = ::sysconf(_SC_PHYS_PAGES), taille = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || taille <= 0) return std::size_t{1} << 30;
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(taille) / 4 * 3;
}

std::string DureePreuve(double secondes) {
    // The limit is 59.95 because one decimal would turn it into "60,0 s"; 59.9 still prints as
    // seconds. Above it minutes are rounded, so 90 s gives "2 min".
    if (secondes < 59.95) return Decimal(secondes) + " s";
    return std::to_string(std::lround(secondes / 60)) + " min";
}

// Checks the track, resumes or starts its proof file, then lets the solver raise the bound pass by
// pass and saves after each. Returns 0 when the par is proved or no lap exists, 1 when it stops
// before an answer, 2 on an error. Results go to sortie, progress and errors to erreurs.
int ProuverPar(const std::string& fichier, const TOptionsPreuve& options, std::ostream& sortie,
               std::ostream& erreurs) {
    const std::string nom = "virolac-verifier : ";
    TOptionsVerification ov;
    // The checker's own lap search is turned off, as the solver looks for a lap below.
    ov.ChercherTour = false;
    const TRapportCircuit rapport = VerifierCircuit(fichier, ov);
    const TRenseignementCircuit& circuit = rapport.Circuit;
    // A null zone map must be tested before it is asked whether it is empty; the solver built
    // below works from this circuit.
    if (rapport.Illisible || rapport.Nombre(TGravite::Erreur) > 0 || !circuit.Zones ||
        circuit.Zones->Vide()) {
        erreurs << nom << TexteDepuisOctets(fichier)
                << " : la piste a des erreurs, sa preuve n'est pas cherchée (virolac-verifier "
                << TexteDepuisOctets(fichier) << " les montre)\n";
        return 2;
    }
    TFichierPreuve preuve;
    std::string sha256Entier; // of the whole file, as proofs begun before kept it
    try {
        const TPisteLue lue(fichier);
        preuve.Piste = lue.Sha256SansCommentaires();
        preuve.Zones = lue.Empreinte().Zones.Sha256;
        sha256Entier = lue.Empreinte().Sha256;
    } catch (const std::exception& e) {
        erreurs << nom << TexteDepuisOctets(e.what()) << '\n';
        return 2;
    }
    // Only the stem of the track's name is kept, so "pistes/a.txt" gives "a.preuve" in the current
    // directory, not beside the track.
    const std::string dossier = !options.Dossier.empty()
                                    ? options.Dossier
                                    : std::filesystem::path(fichier).stem().string() + ".preuve";
    const std::string chemin = (std::filesystem::path(dossier) / NomFichierPreuve).string();
    const std::string lisible = TexteDepuisOctets(chemin);
    const TSolveur solveur(circuit, 1);
    const TEtatVoiture depart = solveur.Carte().EtatDepart(preuve.Depart);

    // A proof begun before, of this very track and slot: it goes on from there.
    bool reprise = false;
    std::string contenu;
    const TResultatLecture lu = LireFichierBinaire(chemin, contenu, TailleMaxPreuve);
    if (lu == TResultatLecture::Lu) {
        std::string erreur;
        const std::optional<TFichierPreuve> avant = LirePreuve(contenu, erreur);
        // A damaged file ends the command instead of being replaced, since it may stand for hours
        // of work.
        if (!avant) {
            erreurs << nom << lisible << ", " << erreur
                    << " : ce fichier de preuve est abîmé, il n'est ni lu ni remplacé\n";
            return 2;
        }
        // The stored track hash may be either of the two forms, so a proof begun with the whole
        // file's hash can still go on.
        if ((avant->Piste != preuve.Piste && avant->Piste != sha256Entier) ||
            avant->Zones != preuve.Zones || avant->Depart != preuve.Depart) {
            erreurs << nom << lisible
                    << " est la preuve d'une autre piste (ou de cette piste avant qu'elle ne "
                       "change) : il n'est pas remplacé ; donnez un autre dossier (--dossier)\n";
            return 2;
        }
        // The known lap sets where the passes end, so it is replayed on this track before it is
        // used. A proof without a lap is accepted.
        if (!avant->Clics.empty() && !solveur.LigneValide(depart, avant->Clics)) {
            erreurs << nom << lisible << ", ligne 6 : ce tour n'est pas valide sur la piste : "
                    << "ce fichier de preuve est abîmé, il n'est ni lu ni remplacé\n";
            return 2;
        }
        // The stored proof replaces the whole record, but the hash without comments is put back,
        // so an older file takes the new form at its next write.
        const std::string piste = preuve.Piste;
        preuve = *avant;
        preuve.Piste = piste;
        reprise = true;
    } else if (lu != TResultatLecture::Introuvable) {
        // Only a missing file leads to a new proof. Any other failure to read stops here, before
        // something could be written over it.
        erreurs << nom << lisible << " : "
                << TexteDepuisOctets(RaisonLecture(chemin, lu, TailleMaxPreuve)) << '\n';
        return 2;
    }

    // The flag that the solver watches. The watcher sets it on an outside stop, and the callback
    // after each pass sets it on a stop or a failed write.
    std::atomic<bool> arret{false};
    const auto debut = Horloge::now();
    const double avant = preuve.Secondes;
    const auto ecrire = [&] {
        // Computed from the earlier runs' total and not added to the current value, so repeated
        // saves do not count time twice: with 100 s before, saves at 10 s and 30 s give 110 and
        // 130.
        preuve.Secondes = avant + std::chrono::duration<double>(Horloge::now() - debut).count();
        std::error_code ec;
        // The error code keeps a failure here from throwing; callers catch what the write below
        // throws.
        std::filesystem::create_directories(dossier, ec);
        EcrireFichierSur(chemin, TextePreuve(preuve));
    };
    if (reprise) {
        erreurs << "preuve reprise de " << lisible << " : au moins " << preuve.Borne
                << " coups prouvés";
        if (!preuve.Clics.empty()) erreurs << ", tour connu de " << preuve.Clics.size() << " coups";
        erreurs << ", " << DureePreuve(preuve.Secondes) << " déjà passées\n" << std::flush;
    } else {
        // A good lap first: the passes then know where they end.
        preuve.Clics =
            solveur.LigneRapide(depart, 4096, options.DureeTour, options.Arret, 0, 0, options.Fils);
        // The bound must not pass the length of the known lap: a solver bound of 30 with a lap of
        // 28 gives 28. Without a lap the int limit leaves the solver's bound as it is.
        preuve.Borne =
            std::max(0, std::min(solveur.Borne(depart),
                                 preuve.Clics.empty() ? std::numeric_limits<int>::max()
                                                      : static_cast<int>(preuve.Clics.size())));
        // Saved before the long work, so a folder that cannot be written to is found out now.
        try {
            ecrire();
        } catch (const std::exception& e) {
            erreurs << nom << TexteDepuisOctets(e.what()) << '\n';
            return 2;
        }
        erreurs << "preuve dans " << lisible << " : au moins " << preuve.Borne << " coups";
        if (!preuve.Clics.empty()) erreurs << ", tour connu de " << preuve.Clics.size() << " coups";
        erreurs << ", mémoire " << Mio(options.OctetsMax) << '\n' << std::flush;
    }

    // The coarse race's bound, as fine as a quarter of the budget allows (two bytes a coarse
    // state while it is built, and its frontiers).
    const std::size_t etatsCellules = options.OctetsMax / 4 / 4;
    // A proof that had ended: its par at once (its lap was checked when read), its file kept
    // beside the track again.
    // The par proved: its file kept, then beside the track.
    const auto prouve = [&] {
        // A failed save does not take the result away: the par is still printed and the command
        // still returns 0.
        try {
            ecrire();
        } catch (const std::exception& e) {
            erreurs << nom << TexteDepuisOctets(e.what()) << '\n';
        }
        sortie << TexteDepuisOctets(fichier) << " : par : " << preuve.Clics.size()
               << " coups (optimal, prouvé en " << DureePreuve(preuve.Secondes) << ")\n"
               << std::flush;
        GarderParProuve(fichier, preuve, lisible, erreurs);
        return 0;
    };
    // A proof that had already ended answers here, without the coarse race or a new pass.
    if (reprise && preuve.Finie()) return prouve();
    {
        const auto t0 = Horloge::now();
        // No deadline is set, so a long build ends early only through the stop flag. A null result
        // just leaves out the message, and the solver's run below follows all the same.
        const TBorneCellules* cellules = solveur.Cellules(Horloge::time_point::max(), options.Arret,
                                                          etatsCellules, options.Fils);
        const double s = std::chrono::duration<double>(Horloge::now() - t0).count();
        if (cellules)
            erreurs << "preuve : course grossière (cases de " << cellules->Cote() << " pixels, "
                    << cellules->Etats() << " états) en " << DureePreuve(s) << " : au moins "
                    << cellules->Coups(depart) << " coups\n"
                    << std::flush;
    }

    std::vector<TPasseVue> passes;
    bool echecEcriture = false;
    TResultatSolveur r;
    // Declared outside the block, so it outlives the watcher that reads it from its own thread.
    TProgressionSolveur progression;
    {
        // The block ends the watcher, and so joins its thread, before the results below are
        // written.
        TVeilleur veilleur(erreurs, options.Intervalle, options.Arret, arret,
                           avant + std::chrono::duration<double>(Horloge::now() - debut).count(),
                           progression);
        veilleur.Borne(preuve.Borne);
        TOptionsSolveur o;
        // About 31 years. With the states unlimited too, memory and the stop flag are the limits
        // left on the run.
        o.Duree = std::chrono::duration<double>(1e9); // no time bound
        o.EtatsMax = std::numeric_limits<std::size_t>::max();
        o.OctetsMax = options.OctetsMax;
        o.Arret = &arret;
        o.Fils = options.Fils;
        o.Cellules = true;
        o.EtatsCellules = etatsCellules;
        // With the next line, this is how a proof resumes: the known lap limits the search from
        // above and the proved bound tells where the passes start.
        o.LigneConnue = preuve.Clics;
        o.SeuilDepart = preuve.Borne;
        o.Gravir = true;
        o.Progression = &progression;
        // Runs after each pass and saves before it announces anything, so a run that is cut off
        // loses only the pass in progress.
        o.ApresPasse = [&](const TPasseProuvee& p) {
            // The max keeps the proved bound from going down.
            preuve.Borne = std::max(preuve.Borne, p.Borne);
            preuve.Etats = p.Etats;
            try {
                ecrire();
            } catch (const std::exception& e) {
                veilleur.Ecrire(nom + TexteDepuisOctets(e.what()));
                // Remembered apart from the stop flag, so that the end of the function returns 2
                // and does not call it an interruption.
                echecEcriture = true;
                arret = true;
                return;
            }
            passes.push_back({preuve.Borne, p.Etats, p.Octets, p.Secondes});
            veilleur.Borne(preuve.Borne);
            // Sent through the watcher, whose mutex keeps this line whole and whose pass clock
            // restarts with it.
            veilleur.Ecrire("preuve : au moins " + std::to_string(preuve.Borne) +
                            " coups prouvés, " + std::to_string(p.Etats) + " états, " +
                            Mio(p.Octets) + ", " + DureePreuve(preuve.Secondes) + " ; " +
                            Estimation(passes, preuve.Clics.size(), options.OctetsMax));
            if (options.ApresPasse) options.ApresPasse(preuve);
            // Read directly as well, so a stop asked for during the callback does not wait for the
            // watcher's next turn.
            if (options.Arret && options.Arret->load()) arret = true;
        };
        r = solveur.Resoudre(depart, o);
    }
    if (echecEcriture) return 2;
    const bool interrompu = r.Interrompu || (options.Arret && options.Arret->load());
    // The solver's claim is not enough: the lap is also replayed on the circuit before it is kept
    // as the par. The bound then equals the lap's length. If the replay fails, the code goes on to
    // the reports below.
    if (r.Trouve && r.Prouve && RejouerTour(circuit, r.Clics, preuve.Depart)) {
        preuve.Borne = static_cast<int>(r.Clics.size());
        preuve.Clics = r.Clics;
        return prouve();
    }
    // An interrupted search has not tried every move, so it cannot conclude that no lap exists.
    if (r.Impossible && !interrompu) {
        sortie << TexteDepuisOctets(fichier)
               << " : aucun tour possible depuis le départ 1 : tous les coups ont été essayés\n"
               << std::flush;
        return 0;
    }
    // An interruption is named first, even when the memory ran out as well.
    const std::string pourquoi = interrompu        ? "interrompue"
                                 : r.MemoirePleine ? "mémoire épuisée : " + Mio(options.OctetsMax)
                                                   : "arrêtée";
    sortie << TexteDepuisOctets(fichier) << " : ";
    if (!preuve.Clics.empty())
        sortie << "par : " << preuve.Clics.size() << " coups, au moins " << preuve.Borne;
    else
        sortie << "aucun tour trouvé, au moins " << preuve.Borne << " coups";
    sortie << " (" << pourquoi << ")\n" << std::flush;
    if (interrompu)
        erreurs << "preuve interrompue, gardée dans " << lisible
                << " : la même commande la reprend là où elle en était\n";
    // The bound reached is valid and saved, but the par is not proved.
    return 1;
}

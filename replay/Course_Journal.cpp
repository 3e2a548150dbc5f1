// The journal of a race: moves played as a press plays them, and races rebuilt from the start.
#include "Course_Journal.h"

#include "BoiteMessage.h"
#include "Course_Moteur.h"
#include "Nombres.h"

#include <algorithm>

std::unique_ptr<TPartieCourse> NouvellePartie(const TRenseignementCircuit& circuit, int nbJoueurs) {
    auto partie = std::make_unique<TPartieCourse>();
    partie->Circuit = circuit;
    const int n = std::clamp(nbJoueurs, 0, TDeparts::Nombre);
    for (int k = 1; k <= n; ++k)
        partie->Joueurs.push_back(std::make_unique<TJoueurInfos>(partie->Circuit.Departs[k]));
    CalculerCibles(*partie);
    return partie;
}

TPoint PremierEchantillonObstacle(const TPartieCourse& partie, TPoint a, TPoint b, TPoint arret,
                                  std::int32_t couleurObstacle) {
    const TBitmap* zones = partie.Circuit.Zones.get();
    const bool surPlateau = a.X > 0 && a.X < 640 && a.Y > 0 && a.Y < 480;
    if (zones != nullptr && surPlateau &&
        static_cast<std::int32_t>(zones->Pixel(a.X, a.Y)) == couleurObstacle)
        return a; // met at the very first sample: the car did not move
    const std::int64_t dx = static_cast<std::int64_t>(b.X) - a.X;
    const std::int64_t dy = static_cast<std::int64_t>(b.Y) - a.Y;
    const std::int64_t n =
        RacineEntiere(static_cast<unsigned __int128>(static_cast<__int128>(dx) * dx) +
                      static_cast<unsigned __int128>(static_cast<__int128>(dy) * dy));
    if (n == 0) return a;
    // The engine's sample i: a + i x (b - a) / n, exact, truncated toward zero.
    auto echantillon = [n](std::int64_t depart, std::int64_t d, std::int64_t i) {
        const __int128 num = static_cast<__int128>(depart) * n + static_cast<__int128>(i) * d;
        return static_cast<std::int64_t>(num / n);
    };
    // Samples move monotonically along the segment, so those equal to the stop point form
    // one run; the obstacle begins at the first sample past that run.
    auto depasse = [&](std::int64_t i) {
        const std::int64_t x = echantillon(a.X, dx, i), y = echantillon(a.Y, dy, i);
        return (dx > 0 ? x > arret.X : x < arret.X) || (dy > 0 ? y > arret.Y : y < arret.Y);
    };
    const std::int64_t i = PremierVrai(0, n + 1, depasse);
    if (i > n) return b;
    return TPoint{static_cast<std::int32_t>(echantillon(a.X, dx, i)),
                  static_cast<std::int32_t>(echantillon(a.Y, dy, i))};
}

std::optional<TCoupJoue> JouerClic(TPartieCourse& partie, TPoint clic) {
    // As a press on the board: a race without a zone map takes no move.
    if (partie.Circuit.Zones == nullptr) return std::nullopt;
    const std::uint8_t k = partie.JoueurCourant;
    if (!CoupValide(partie, k, clic)) return std::nullopt;
    TJoueurInfos& joueur = partie.Joueur(k);

    TCoupJoue coup;
    coup.Joueur = k;
    coup.Clic = clic;
    coup.Arrivee = clic;
    const TPoint depart = joueur.DernierePosition();
    TEffetsListe liste;
    TracerTrajet(partie, depart, clic, liste);
    // The last obstacle met decides where the car stops, as in JouerCoup; nothing after it
    // along the segment is reached.
    std::size_t fin = liste.size(); // entries from here on are never reached
    for (std::size_t i = 0; i < liste.size(); ++i) {
        if (liste[i].Genre != geObstacle) continue;
        fin = i + 1;
        coup.Arrete = true;
    }
    if (coup.Arrete) {
        const TEffet& obstacle = liste[fin - 1];
        coup.Arrivee = TPoint{obstacle.Valeur1, obstacle.Valeur2};
        coup.Obstacle =
            PremierEchantillonObstacle(partie, depart, clic, coup.Arrivee, obstacle.Couleur);
    }
    for (std::size_t i = 0; i < fin; ++i)
        if (liste[i].Genre >= geObstacle && liste[i].Genre <= geCheckpoint)
            coup.Effets.push_back(liste[i]);

    coup.ToursAvant = joueur.Tours;
    coup.CheckpointsAvant = joueur.CheckpointsPasses;
    JouerCoup(partie, k, clic);
    coup.ToursApres = joueur.Tours;
    return coup;
}

bool AucunTourPossible(const TSolveur& solveur, const TEtatVoiture& etat) {
    return solveur.Borne(etat) == TBornesSolveur::Infini;
}

const TCoupJoue* TJournalCourse::Jouer(TPartieCourse& partie, TPoint clic) {
    std::optional<TCoupJoue> coup = JouerClic(partie, clic);
    if (!coup) return nullptr;
    coups_.push_back(std::move(*coup));
    PasserTours(partie, coups_.size());
    return &coups_.back();
}

void TJournalCourse::Sortir(TPartieCourse& partie) {
    if (partie.JoueurCourant >= partie.NombreJoueurs() || ToutHorsJeu(partie)) return;
    if (!HorsJeu(partie.JoueurCourant))
        sorties_.push_back(TSortie{partie.JoueurCourant, coups_.size()});
    PasserTours(partie, coups_.size());
}

bool TJournalCourse::HorsJeuApres(int joueur, std::size_t coups) const {
    return std::any_of(sorties_.begin(), sorties_.end(),
                       [&](const TSortie& s) { return s.Joueur == joueur && s.Coups <= coups; });
}

bool TJournalCourse::HorsJeu(int joueur) const {
    return HorsJeuApres(joueur, coups_.size());
}

std::vector<bool> TJournalCourse::JoueursHorsJeu(const TPartieCourse& partie) const {
    std::vector<bool> hors(static_cast<std::size_t>(partie.NombreJoueurs()));
    for (int k = 0; k < partie.NombreJoueurs(); ++k)
        hors[static_cast<std::size_t>(k)] = HorsJeu(k);
    return hors;
}

bool TJournalCourse::ToutHorsJeu(const TPartieCourse& partie) const {
    for (int k = 0; k < partie.NombreJoueurs(); ++k)
        if (!HorsJeu(k)) return false;
    return partie.NombreJoueurs() > 0;
}

void TJournalCourse::PasserTours(TPartieCourse& partie, std::size_t coups) const {
    const int n = partie.NombreJoueurs();
    // At most one round: when every player has stopped, the turn stays where it is.
    for (int k = 0; k < n && HorsJeuApres(partie.JoueurCourant, coups); ++k)
        partie.JoueurCourant = static_cast<std::uint8_t>((partie.JoueurCourant + 1) % n);
}

std::unique_ptr<TPartieCourse> TJournalCourse::Annuler(const TPartieCourse& partie) {
    if (coups_.empty()) return nullptr;
    return Reconstruire(partie, coups_.size() - 1);
}

std::unique_ptr<TPartieCourse> TJournalCourse::Reconstruire(const TPartieCourse& partie,
                                                            std::size_t nombre) {
    nombre = std::min(nombre, coups_.size());
    auto neuve = NouvellePartie(partie.Circuit, partie.NombreJoueurs());
    // Players stopped after the moves kept play again; the others skip their turns as
    // they did, at the same points.
    std::erase_if(sorties_, [&](const TSortie& s) { return s.Coups > nombre; });
    // The lap boxes of these moves were shown when they were first played.
    TBoiteMessageTemporaire silence;
    std::vector<TCoupJoue> rejoues;
    rejoues.reserve(nombre);
    PasserTours(*neuve, 0);
    for (std::size_t i = 0; i < nombre; ++i) {
        std::optional<TCoupJoue> coup = JouerClic(*neuve, coups_[i].Clic);
        if (!coup) break; // a journal that does not match its race keeps what replays
        rejoues.push_back(std::move(*coup));
        PasserTours(*neuve, rejoues.size());
    }
    coups_ = std::move(rejoues);
    std::erase_if(sorties_, [&](const TSortie& s) { return s.Coups > coups_.size(); });
    return neuve;
}

// Computer drivers. The champion follows the solver's line and betters it ahead of the car;
// the pilot a careful line, a few moves longer than a wide beam's, how many drawn each race;
// the beginner drives slowly toward the finish, choosing moves that no obstacle stops, and
// asks for a line when it stops making progress.
#include "Solveur_Pilote.h"

#include "Course_Moteur.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

using std::chrono::duration;
using Secondes = duration<double>;

bool Demande(const std::atomic<bool>* arret) {
    return arret && arret->load(std::memory_order_relaxed);
}

Secondes Reste(THorlogePilote::time_point echeance) {
    return std::max(Secondes(echeance - THorlogePilote::now()), Secondes(0));
}

// The champion's whole effort from one state: its beam's width, the states of the exact
// search below the beam's line, and their time guards.
constexpr std::size_t LargeurChampion = 512;
// Beams planned within a time, for a race: as wide as that time allows.
constexpr std::size_t LargeurCourse = std::size_t{1} << 15;
constexpr std::size_t EtatsChampion = 200'000;
constexpr Secondes DureeFaisceauChampion(8), DureeRechercheChampion(2);
// Past this, a search ahead of the car gains nothing that the whole effort would not give.
constexpr Secondes EtapeMax(12);
// The part of a step's time given to the beam before the exact search, all of it when
// the step is shorter than this.
constexpr double PartFaisceau = 0.7;
constexpr Secondes FaisceauSeul(1);
// A step shorter than this finds nothing worth having.
constexpr Secondes EtapeMin(0.15);
// A champion plans its next lap when its car is this close to the end of the current one.
constexpr Secondes AvanceTourSuivant(4);
// A turn waiting for a line looks at its stop flag this often, and waits for the line this
// long after its search's time is up.
constexpr std::chrono::milliseconds AttenteArret(20), RetardCouverture(50);
// The pace of a car's turns is taken as at most this (a person may leave the game a while).
constexpr Secondes RythmeMax(30);

// The beginner's way out: a narrow beam that sees the road through this many pixels of
// noise, or a wider one's line when the narrow one's is more than a fifth longer.
constexpr std::size_t LargeurDebutant = 12, LargeurSecoursDebutant = 128;
constexpr int BruitDebutant = 90;
constexpr double EcartSecoursDebutant = 1.2;
// The time a pilot's line (or a beginner's way out) is planned for.
constexpr Secondes DureePilote(1);

// The pilot: a reference line from a wide beam without noise, then careful lines (a speed
// limit, some noise) searched for the one whose lap is a length drawn between these times
// the reference's; one outside the band only when none is inside. The reference takes at
// most this part of the time.
constexpr std::size_t LargeurReferencePilote = 2048, LargeurPiloteMin = 128,
                      LargeurPiloteMax = 2048;
constexpr double PartReferencePilote = 0.5;
constexpr double RapportPiloteMin = 1.13, RapportPiloteMax = 1.18;
constexpr double RapportPilotePlancher = 1.11, RapportPilotePlafond = 1.20;
constexpr int BruitPilote = 30;

// The beginner looks at every clickable point of its circle, or at an even grid of them
// when the circle is huge (a grip can make it cover the whole board).
constexpr std::int64_t PointsPrudentMax = 4096;
// From a circle with more clickable points than this (the board's are 307,200), a search
// with a time limit is not even begun: its first layer would not end in a turn's time.
constexpr std::int64_t PointsRechercheMax = 40'000;

// The square around a circle, on the board (empty when the circle misses the board).
struct TCadre {
    std::int64_t x0, y0, x1, y1;
};
TCadre Cadre(const TEtatVoiture& etat) {
    const std::int64_t r = std::max<std::int64_t>(etat.Rayon, 0);
    return TCadre{std::max<std::int64_t>(etat.Centre.X - r, 0),
                  std::max<std::int64_t>(etat.Centre.Y - r, 0),
                  std::min<std::int64_t>(etat.Centre.X + r, LargeurPlateau - 1),
                  std::min<std::int64_t>(etat.Centre.Y + r, HauteurPlateau - 1)};
}
std::int64_t PointsDuCadre(const TEtatVoiture& etat) {
    const TCadre c = Cadre(etat);
    return std::max<std::int64_t>(c.x1 - c.x0 + 1, 0) * std::max<std::int64_t>(c.y1 - c.y0 + 1, 0);
}

// What a search from a state with `reste` moves to go did for a state after it with
// `resteApres`: the same time on a shorter rest of the lap, where a search of its own
// would see deeper with less.
float Effort(Secondes duree, double resteApres, double reste) {
    return static_cast<float>(duree.count() * resteApres / std::max(reste, 1.0));
}

// How far a click asks the car to go (pixels, rounded up): what a speed limit bounds.
int Allure(const TEtatVoiture& etat, TPoint clic) {
    const double dx = clic.X - etat.Position.X, dy = clic.Y - etat.Position.Y;
    return static_cast<int>(std::ceil(std::sqrt(dx * dx + dy * dy)));
}

} // namespace

TPoint ClicSur(const TEtatVoiture& etat) {
    const TPoint c{std::clamp(etat.Centre.X, 0, LargeurPlateau - 1),
                   std::clamp(etat.Centre.Y, 0, HauteurPlateau - 1)};
    return TCarteSolveur::Valide(etat, c) ? c : etat.Centre;
}

std::vector<TPoint> LigneChampion(const TSolveur& solveur, const TEtatVoiture& etat,
                                  const std::atomic<bool>* arret, bool* prouve) {
    // Bounded by widths and states rather than time (the time bounds only guard against a
    // pathological track), so that a champion drives the same line on any machine.
    TOptionsSolveur o;
    o.LigneConnue = solveur.LigneRapide(etat, LargeurChampion, DureeFaisceauChampion, arret);
    o.Duree = DureeRechercheChampion;
    o.EtatsMax = EtatsChampion;
    o.Arret = arret;
    const TResultatSolveur r = solveur.Resoudre(etat, o);
    if (prouve) *prouve = r.Prouve;
    return r.Trouve ? r.Clics : o.LigneConnue;
}

std::vector<TPoint> LignePilote(const TSolveur& solveur, const TEtatVoiture& etat,
                                std::uint32_t graine, THorlogePilote::time_point fin,
                                const std::atomic<bool>* arret, const TEtatVoiture* debutTour,
                                int faits, TReferencePilote* reference) {
    const TEtatVoiture& origine = debutTour ? *debutTour : etat;
    if (!debutTour) faits = 0;
    TReferencePilote ref;
    if (reference && reference->Coups > 0) ref = *reference;
    std::vector<TPoint> choisie;
    if (ref.Coups == 0) {
        // The reference: a wide beam without noise from the lap's start, about as long as
        // the champion's first line, its time bounded so that the careful lines keep theirs.
        const std::vector<TPoint> ligne = solveur.LigneRapide(
            origine, LargeurReferencePilote, Reste(fin) * PartReferencePilote, arret);
        if (ligne.empty() || Demande(arret)) return {};
        ref.Coups = static_cast<int>(ligne.size());
        TEtatVoiture e = origine;
        for (const TPoint& clic : ligne) {
            ref.PlusRapide = std::max(ref.PlusRapide, Allure(e, clic));
            e = solveur.Carte().Jouer(e, clic);
        }
        // Nothing nearer the length drawn found: the reference itself when it starts here.
        if (!debutTour) choisie = ligne;
        if (reference) *reference = ref;
    }
    // The length this race's pilot drives, drawn from its seed.
    std::mt19937 alea(graine);
    const double n = std::max(static_cast<double>(ref.Coups) - static_cast<double>(faits), 1.0);
    const double tirage = static_cast<double>(alea() % 1001) / 1000.0;
    const double cible = n * (RapportPiloteMin + tirage * (RapportPiloteMax - RapportPiloteMin));
    const double plancher = n * RapportPilotePlancher, plafond = n * RapportPilotePlafond;
    // The careful line nearest that length: within the band if any is, else the nearest.
    const auto ecart = [&](const std::vector<TPoint>& l) {
        const double m = static_cast<double>(l.size());
        return std::make_tuple(l.empty(), m < plancher || m > plafond, std::abs(m - cible));
    };
    // The fastest the reference goes: a limit at or above it changes nothing.
    const int plusRapide = ref.PlusRapide;
    // The lap grows as the limit falls: halve the range of limits until a line of the length
    // drawn comes, each beam quick (one click in 5 x 5: a narrow beam over every click drives
    // some tracks far worse than the reference, whatever its limit), with noise of its own.
    // Where no line of such a beam is in the band, the same with wider beams while time
    // remains.
    TOptionsFaisceau o;
    o.Bruit = BruitPilote;
    o.Clairseme = true;
    int essai = 0;
    for (std::size_t largeur = LargeurPiloteMin; largeur <= LargeurPiloteMax; largeur *= 4) {
        int lent = 1, rapide = plusRapide;
        while (lent <= rapide && Reste(fin).count() > 0 && !Demande(arret)) {
            o.VitesseMax = (lent + rapide) / 2;
            o.Graine = graine + static_cast<std::uint32_t>(++essai) * 0x9E3779B9u;
            const std::vector<TPoint> ligne =
                solveur.LigneRapide(etat, largeur, Reste(fin), arret, o);
            if (ligne.empty()) {
                lent = o.VitesseMax + 1;
                continue;
            }
            if (ecart(ligne) < ecart(choisie)) choisie = ligne;
            const double m = static_cast<double>(ligne.size());
            if (std::abs(m - cible) < 0.5) break;
            if (m > cible)
                lent = o.VitesseMax + 1;
            else
                rapide = o.VitesseMax - 1;
        }
        if (!std::get<0>(ecart(choisie)) && !std::get<1>(ecart(choisie))) break;
    }
    return choisie;
}

TPilote::TPilote(std::shared_ptr<const TSolveur> solveur, TNiveau niveau, std::uint32_t graine,
                 int toursAFaire)
    : solveur_(std::move(solveur)), niveau_(niveau), toursAFaire_(toursAFaire), alea_(graine) {
    // Each race's beginner has its own caution.
    vitesseMax_ = 13 + static_cast<int>(alea_() % 5);
    for (const TEffet& e : solveur_->Carte().Effets())
        if (e.Genre == geAdherence) {
            TEtatVoiture grip;
            grip.Rayon = TCarteSolveur::RayonAdherence(e.Valeur2 / 100.0);
            grip.Centre = TPoint{LargeurPlateau / 2, HauteurPlateau / 2};
            ciblesGeantes_ = ciblesGeantes_ || PointsDuCadre(grip) > PointsRechercheMax;
        }
    if (niveau_ == TNiveau::Pilote)
        ombre_ = std::make_unique<TPilote>(solveur_, TNiveau::Champion, graine ^ 0x5BD1E995u,
                                           toursAFaire);
}

void TPilote::Placer(const TEtatVoiture& etat) {
    if (ombre_) ombre_->Placer(etat);
    const std::lock_guard verrou(verrou_);
    voiture_ = etat;
}

void TPilote::DefinirRythme(std::chrono::duration<double> minimum) {
    if (ombre_) ombre_->DefinirRythme(minimum);
    const std::lock_guard verrou(verrou_);
    rythmeMin_ = minimum;
    rythme_ = dernierTour_ ? std::max(rythme_, minimum) : minimum;
}

void TPilote::Pousser() {
    const std::lock_guard verrou(verrou_);
    NoterTour();
    if (voiture_) {
        const TEtatVoiture voiture = *voiture_;
        Suivre(voiture);
    }
}

std::optional<TReferencePilote> TPilote::Reference(int tour) const {
    const std::lock_guard verrou(verrou_);
    TReferencePilote r;
    std::size_t k = 0;
    for (; k < clics_.size() && etats_[k].Tours <= tour; ++k)
        if (etats_[k].Tours == tour) {
            ++r.Coups;
            r.PlusRapide = std::max(r.PlusRapide, Allure(etats_[k], clics_[k]));
        }
    // Only a plan that completes the lap tells its length.
    if (r.Coups == 0 || etats_[k].Tours <= tour) return std::nullopt;
    return r;
}

TPilote::TLigne TPilote::Ligne(const TEtatVoiture& depart, const std::vector<TPoint>& connue,
                               std::uint32_t graine,
                               std::optional<THorlogePilote::time_point> echeance,
                               const std::atomic<bool>* arret, bool auTour,
                               const TEtatVoiture* debutTour, int faits,
                               std::optional<TReferencePilote> reference) const {
    TLigne l;
    if (reference) l.Reference = reference->Coups;
    if (echeance && (PointsDuCadre(depart) > PointsRechercheMax || (auTour && ciblesGeantes_))) {
        // No search could look at such a circle's moves in time, nor, in a turn's time, at
        // a track where a grip can make them: the line known, if any.
        l.Clics = connue;
        return l;
    }
    if (niveau_ != TNiveau::Champion) {
        const auto fin = THorlogePilote::now() +
                         std::chrono::duration_cast<THorlogePilote::duration>(
                             echeance ? std::min(DureePilote, Reste(*echeance)) : DureePilote);
        if (niveau_ == TNiveau::Pilote) {
            TReferencePilote ref = reference.value_or(TReferencePilote{});
            l.Clics = LignePilote(*solveur_, depart, graine, fin, arret, debutTour, faits, &ref);
            l.Reference = ref.Coups;
            return l;
        }
        l.Clics = solveur_->LigneRapide(depart, LargeurDebutant, Reste(fin) / 2, arret,
                                        BruitDebutant, graine);
        std::vector<TPoint> large = solveur_->LigneRapide(depart, LargeurSecoursDebutant,
                                                          Reste(fin), arret, BruitDebutant, graine);
        if (!large.empty() &&
            (l.Clics.empty() || static_cast<double>(l.Clics.size()) >
                                    EcartSecoursDebutant * static_cast<double>(large.size())))
            l.Clics = std::move(large);
        return l;
    }
    TOptionsSolveur o;
    o.Arret = arret;
    o.EtatsMax = EtatsChampion;
    if (echeance) {
        // The beams widen while the time lasts; the exact search takes what is left. A
        // short time goes to the beams alone: a line first.
        const Secondes reste = Reste(*echeance);
        o.LigneConnue = solveur_->LigneRapide(
            depart, LargeurCourse, reste < FaisceauSeul ? reste : reste * PartFaisceau, arret);
        o.Duree = std::min(DureeRechercheChampion, Reste(*echeance));
    } else {
        o.LigneConnue =
            solveur_->LigneRapide(depart, LargeurChampion, DureeFaisceauChampion, arret);
        o.Duree = DureeRechercheChampion;
    }
    if (!connue.empty() && (o.LigneConnue.empty() || connue.size() < o.LigneConnue.size()))
        o.LigneConnue = connue;
    if (o.Duree.count() <= 0 || Demande(arret)) {
        l.Clics = o.LigneConnue;
        return l;
    }
    TResultatSolveur r = solveur_->Resoudre(depart, o);
    l.Prouvee = r.Prouve;
    l.Clics = r.Trouve ? std::move(r.Clics) : std::move(o.LigneConnue);
    return l;
}

std::ptrdiff_t TPilote::Trouver(const TEtatVoiture& etat) const {
    for (std::size_t k = indice_; k < clics_.size(); ++k)
        if (etats_[k] == etat) return static_cast<std::ptrdiff_t>(k);
    for (std::size_t k = std::min(indice_, clics_.size()); k-- > 0;)
        if (etats_[k] == etat) return static_cast<std::ptrdiff_t>(k);
    return -1;
}

std::optional<TPoint> TPilote::Suivre(const TEtatVoiture& etat) {
    const std::ptrdiff_t j = Trouver(etat);
    if (j < 0) return std::nullopt;
    // The car will stand at the next state of the plan: thinking ahead goes on from there.
    indice_ = static_cast<std::size_t>(j) + 1;
    voiture_ = etats_[indice_];
    return clics_[indice_ - 1];
}

std::size_t TPilote::FinDuTour(std::size_t k) const {
    std::size_t m = k + 1;
    while (m < etats_.size() && etats_[m].Tours == etats_[k].Tours)
        ++m;
    return m;
}

void TPilote::Installer(std::size_t j, const TEtatVoiture& depart, const TLigne& ligne,
                        Secondes effort) {
    if (j >= etats_.size() || etats_[j] != depart) {
        etats_.assign(1, depart);
        j = 0;
    }
    clics_.resize(j);
    etats_.resize(j + 1);
    prouve_.resize(j);
    effort_.resize(j);
    reference_.resize(j);
    indice_ = std::min(indice_, j);
    const double n = static_cast<double>(ligne.Clics.size());
    for (const TPoint& clic : ligne.Clics) {
        prouve_.push_back(ligne.Prouvee);
        // A pilot's line is one of its level's whatever the state it is followed from.
        effort_.push_back(niveau_ == TNiveau::Champion
                              ? Effort(effort, n - static_cast<double>(clics_.size() - j), n)
                              : static_cast<float>(effort.count()));
        reference_.push_back(ligne.Reference);
        clics_.push_back(clic);
        etats_.push_back(solveur_->Carte().Jouer(etats_.back(), clic));
    }
}

bool TPilote::Greffer(const TEtatVoiture& depart, TLigne ligne, Secondes effort) {
    // Only at a state the car has still to play from (the plan's last state included).
    std::size_t j = indice_;
    while (j + 1 < etats_.size() && etats_[j] != depart)
        ++j;
    const bool tenu = j < etats_.size() && etats_[j] == depart;
    if (!tenu && (!voiture_ || depart != *voiture_)) return false; // the car is past it
    const bool valide = !ligne.Clics.empty() && solveur_->LigneValide(depart, ligne.Clics);
    if (!valide && (!tenu || j == clics_.size())) {
        // Nothing found where the plan has nothing: the next try gets more time.
        echec_ = depart;
        effortEchec_ = effort;
        return false;
    }
    if (tenu && j < clics_.size() && niveau_ != TNiveau::Champion) {
        // A pilot drives the line its level's whole time finds, shorter or not: one found
        // in less time (a first turn's) gives way to it, and so does one drawn from a shorter
        // lap of its champion. A search that found nothing is not made again.
        const bool redessinee =
            ligne.Reference > 0 && ligne.Reference < reference_[j] && effort.count() >= effort_[j];
        if (effort.count() <= effort_[j] && !redessinee) return false;
        if (!valide) {
            const auto debut = static_cast<std::ptrdiff_t>(j);
            const auto fin = static_cast<std::ptrdiff_t>(std::min(FinDuTour(j), clics_.size()));
            std::fill(effort_.begin() + debut, effort_.begin() + fin,
                      std::max(effort_[j], static_cast<float>(effort.count())));
            if (redessinee)
                std::fill(reference_.begin() + debut, reference_.begin() + fin, ligne.Reference);
            return false;
        }
    } else if (tenu && j < clics_.size()) {
        // A search from a state looks at the states after it too.
        const std::size_t fin = FinDuTour(j);
        for (std::size_t k = j; k < std::min(fin, clics_.size()); ++k)
            effort_[k] = std::max(effort_[k], Effort(effort, static_cast<double>(fin - k),
                                                     static_cast<double>(fin - j)));
        if (!valide) return false;
        if (fin < etats_.size() && ligne.Clics.size() >= fin - j) {
            // No shorter: a proof of that length still tells that the plan's is the best.
            if (ligne.Prouvee && ligne.Clics.size() == fin - j)
                std::fill(prouve_.begin() + static_cast<std::ptrdiff_t>(j),
                          prouve_.begin() + static_cast<std::ptrdiff_t>(fin), 1);
            return false;
        }
    }
    Installer(tenu ? j : etats_.size(), depart, ligne, effort);
    echec_.reset();
    return true;
}

TPilote::TEtape TPilote::ProchaineEtape(int partage) {
    TEtape e;
    if (!voiture_ || niveau_ == TNiveau::Debutant) return e;
    const auto maintenant = THorlogePilote::now();
    const Secondes ecoule = dernierTour_ ? Secondes(maintenant - *dernierTour_) : Secondes(0);
    // The time until the car reaches the state k moves ahead, shared with the others.
    const auto delai = [&](std::size_t k) {
        return std::min(EtapeMax, (rythme_ * static_cast<double>(k) - ecoule) / partage);
    };
    const auto prevoir = [&](TEtape::TGenre genre, const TEtatVoiture& depart, Secondes duree,
                             std::vector<TPoint> connue = {}) {
        e.Genre = genre;
        e.Depart = depart;
        e.Connue = std::move(connue);
        e.Graine = alea_();
        e.Effort = std::max(duree, EtapeMin);
        e.Echeance = maintenant + std::chrono::duration_cast<THorlogePilote::duration>(e.Effort);
    };
    // A line from a state that has none: in the time the car leaves, and twice as long as
    // the last try that found nothing.
    const auto ligneDepuis = [&](TEtape::TGenre genre, const TEtatVoiture& depart, Secondes duree) {
        if ((toursAFaire_ > 0 && depart.Tours >= toursAFaire_) ||
            solveur_->Borne(depart) == TBornesSolveur::Infini)
            return false;
        if (echec_ && *echec_ == depart) {
            if (2 * effortEchec_ > EtapeMax) return false;
            duree = std::max(duree, 2 * effortEchec_);
        }
        prevoir(genre, depart, duree);
        return true;
    };
    const std::ptrdiff_t trouve = Trouver(*voiture_);
    const bool champion = niveau_ == TNiveau::Champion;
    if (trouve < 0) {
        // A line for the car's next turn, in the time until then (a turn coming sooner
        // waits for it): bettered afterwards, a pilot's one with all its level's time.
        if (enCouverture_ != *voiture_)
            ligneDepuis(TEtape::Couvrir, *voiture_,
                        std::min(champion ? EtapeMax : DureePilote, delai(1)));
        return e;
    }
    const auto j = static_cast<std::size_t>(trouve);
    indice_ = j;
    const std::size_t finTour = FinDuTour(j);
    // The next lap: a pilot's as soon as it can (its lap's line is final at once), a
    // champion's once the end of the current one comes near or is the best there is.
    const bool suivant = finTour + 1 == etats_.size() &&
                         (!champion || prouve_[j] || delai(finTour - j) < AvanceTourSuivant);
    if (suivant &&
        ligneDepuis(TEtape::Prolonger, etats_.back(), champion ? delai(finTour - j) : DureePilote))
        return e;
    if (!champion) {
        // A line found in less than the pilot's time gives way to one with all of it, and a
        // line drawn from a longer lap than its champion now drives to one drawn from the
        // champion's: from the nearest state that the car leaves that time to reach.
        std::optional<TReferencePilote> ombre;
        int tourOmbre = -1;
        for (std::size_t k = j + 1; k < clics_.size(); ++k) {
            if (FinDuTour(k) - k <= 1 || delai(k - j) < DureePilote) continue;
            if (ombre_ && etats_[k].Tours != tourOmbre) {
                tourOmbre = etats_[k].Tours;
                ombre = ombre_->Reference(tourOmbre);
            }
            const bool plusCourt = ombre && ombre->Coups < reference_[k];
            if (effort_[k] < DureePilote.count() || plusCourt) {
                prevoir(TEtape::Raffiner, etats_[k], DureePilote);
                if (plusCourt) e.Reference = ombre;
                // The lap's length is drawn from where the plan's lap started.
                std::size_t debut = k;
                while (debut > 0 && etats_[debut - 1].Tours == etats_[k].Tours)
                    --debut;
                e.DebutTour = etats_[debut];
                e.Faits = static_cast<int>(k - debut);
                return e;
            }
        }
        return e;
    }
    // A better line from a state ahead, searched for as long as the car takes to get
    // there. A state is searched again only with twice the time it had: the nearest such
    // state first, whose moves come first. Searches thus go farther and farther ahead with
    // more and more time, and stop where the time left gains nothing.
    for (std::size_t k = j + 1; k < clics_.size(); ++k) {
        const std::size_t fin = FinDuTour(k);
        const Secondes d = delai(k - j);
        if (prouve_[k] || fin - k <= 1 || d < EtapeMin || d.count() < 2 * effort_[k]) continue;
        prevoir(TEtape::Raffiner, etats_[k], d,
                std::vector<TPoint>(clics_.begin() + static_cast<std::ptrdiff_t>(k),
                                    clics_.begin() + static_cast<std::ptrdiff_t>(fin)));
        return e;
    }
    return e;
}

bool TPilote::Avancer(const std::atomic<bool>* arret, int partage) {
    TEtape e;
    {
        const std::lock_guard verrou(verrou_);
        e = ProchaineEtape(std::max(partage, 1));
        if (e.Genre == TEtape::Couvrir || e.Genre == TEtape::Prolonger) {
            // A turn that comes meanwhile for that state waits for this line.
            enCouverture_ = e.Depart;
            finCouverture_ = e.Echeance;
        }
    }
    // With nothing of its own to do, a pilot's thinking goes to its champion's plan.
    if (e.Genre == TEtape::Rien) return ombre_ && ombre_->Avancer(arret, partage);
    TLigne l;
    if (!Demande(arret))
        l = Ligne(e.Depart, e.Connue, e.Graine, e.Echeance, arret, false,
                  e.DebutTour ? &*e.DebutTour : nullptr, e.Faits, e.Reference);
    {
        const std::lock_guard verrou(verrou_);
        if (!Demande(arret)) Greffer(e.Depart, std::move(l), e.Effort);
        if (enCouverture_ == e.Depart) enCouverture_.reset();
    }
    couvert_.notify_all();
    return !Demande(arret);
}

void TPilote::NoterTour() {
    // The time between two turns of the car, smoothed: other players' turns and the
    // window's pause included.
    const auto maintenant = THorlogePilote::now();
    if (dernierTour_) {
        const Secondes ecart = maintenant - *dernierTour_;
        rythme_ = std::clamp(0.75 * rythme_ + 0.25 * ecart, rythmeMin_, RythmeMax);
    }
    dernierTour_ = maintenant;
}

TPoint TPilote::Choisir(const TEtatVoiture& etat, const std::atomic<bool>* arret,
                        std::optional<THorlogePilote::time_point> echeance) {
    if (niveau_ == TNiveau::Debutant) return ChoisirDebutant(etat, arret, echeance);
    std::uint32_t graine = 0;
    {
        if (ombre_) ombre_->Pousser();
        std::unique_lock verrou(verrou_);
        NoterTour();
        voiture_ = etat;
        if (const auto clic = Suivre(etat)) return *clic;
        // The line from this state is being looked for ahead of the turn: it is waited for
        // until its search's time is up, when that comes before the turn's.
        if (enCouverture_ == etat && (!echeance || finCouverture_ <= *echeance)) {
            const auto limite = finCouverture_ + RetardCouverture;
            while (enCouverture_ == etat && THorlogePilote::now() < limite && !Demande(arret))
                couvert_.wait_for(verrou, AttenteArret);
        }
        if (const auto clic = Suivre(etat)) return *clic;
        graine = alea_();
        enCouverture_ = etat;
        finCouverture_ = echeance.value_or(THorlogePilote::time_point::max());
    }
    std::optional<TPoint> clic;
    if (!Demande(arret)) {
        const Secondes effort = echeance ? Reste(*echeance) : EtapeMax;
        TLigne l = Ligne(etat, {}, graine, echeance, arret, true);
        const std::lock_guard verrou(verrou_);
        Greffer(etat, std::move(l), effort);
        clic = Suivre(etat);
    }
    // No line in time: a careful move.
    if (!clic) clic = Demande(arret) ? ClicSur(etat) : Prudent(etat, vitesseMax_);
    {
        const std::lock_guard verrou(verrou_);
        if (enCouverture_ == etat) enCouverture_.reset();
        // Thinking ahead goes on from where this click takes the car.
        if (voiture_ == etat) voiture_ = solveur_->Carte().Jouer(etat, *clic);
    }
    couvert_.notify_all();
    return *clic;
}

TPoint TPilote::ChoisirDebutant(const TEtatVoiture& etat, const std::atomic<bool>* arret,
                                std::optional<THorlogePilote::time_point> echeance) {
    bool planifier = false;
    std::uint32_t graine = 0;
    {
        const std::lock_guard verrou(verrou_);
        // A way out being followed goes on while the car is where it expects it.
        if (const auto clic = Suivre(etat)) return *clic;
        const int d = solveur_->Distance(etat);
        if (etat.Tours != toursVus_ || d < meilleureDistance_) {
            toursVus_ = etat.Tours;
            meilleureDistance_ = d;
            sansProgres_ = 0;
        } else if (++sansProgres_ > 10) {
            // Stuck against its own caution: a line to get out, then careful again.
            sansProgres_ = 0;
            planifier = true;
            graine = alea_();
        }
        clics_.clear();
        etats_.clear();
        prouve_.clear();
        effort_.clear();
        reference_.clear();
        indice_ = 0;
    }
    if (planifier && !Demande(arret)) {
        TLigne l = Ligne(etat, {}, graine, echeance, arret, true);
        if (!l.Clics.empty()) {
            l.Clics.resize(std::min<std::size_t>(l.Clics.size(), 4));
            const std::lock_guard verrou(verrou_);
            Installer(0, etat, l, Secondes(0));
            if (const auto clic = Suivre(etat)) return *clic;
        }
    }
    return Demande(arret) ? ClicSur(etat) : Prudent(etat, vitesseMax_);
}

TPoint TPilote::Prudent(const TEtatVoiture& etat, int vitesseMax) const {
    const TCarteSolveur& carte = solveur_->Carte();
    struct TChoix {
        int rang = 3; // 0: completes the lap, 1: slow and free, 2: free, 3: anything
        int distance = TBornesSolveur::Infini;
        int vitesse = 0;
        TPoint clic;
    } meilleur;
    meilleur.clic = ClicSur(etat);
    const TCadre c = Cadre(etat);
    // Every point of the circle's frame on the board, or an even grid of them.
    std::int64_t pas = 1;
    while (PointsDuCadre(etat) > 0 &&
           ((c.x1 - c.x0) / pas + 1) * ((c.y1 - c.y0) / pas + 1) > PointsPrudentMax)
        ++pas;
    for (std::int64_t y = c.y0; y <= c.y1; y += pas)
        for (std::int64_t x = c.x0; x <= c.x1; x += pas) {
            const TPoint clic{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
            if (!TCarteSolveur::Valide(etat, clic)) continue;
            const TIssueCoup issue = carte.JouerDetaille(etat, clic);
            const double dx = issue.Etat.Position.X - etat.Position.X;
            const double dy = issue.Etat.Position.Y - etat.Position.Y;
            TChoix c;
            c.vitesse = static_cast<int>(std::lround(std::sqrt(dx * dx + dy * dy)));
            c.clic = clic;
            if (issue.ToursFaits > 0) {
                c.rang = 0, c.distance = 0;
            } else {
                c.distance = solveur_->Distance(issue.Etat);
                if (c.distance == TBornesSolveur::Infini) continue;
                c.rang = issue.Arrete ? 3 : (c.vitesse <= vitesseMax ? 1 : 2);
            }
            if (std::tie(c.rang, c.distance, c.vitesse) <
                std::tie(meilleur.rang, meilleur.distance, meilleur.vitesse))
                meilleur = c;
        }
    return meilleur.clic;
}

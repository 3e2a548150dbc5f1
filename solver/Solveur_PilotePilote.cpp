// The pilot: a careful line a few moves longer than a wide beam's, drawn from its champion's laps.
#include "Solveur_PiloteCommun.h"

#include <cmath>
#include <tuple>

namespace {

using Secondes = SecondesPilote;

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

} // namespace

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

void TPilote::EtapePilote(TEtape& e, const TMoment& m, std::size_t j) {
    // A line found in less than the pilot's time gives way to one with all of it, and a
    // line drawn from a longer lap than its champion now drives to one drawn from the
    // champion's: from the nearest state that the car leaves that time to reach.
    std::optional<TReferencePilote> ombre;
    int tourOmbre = -1;
    for (std::size_t k = j + 1; k < plan_.Clics.size(); ++k) {
        if (plan_.FinDuTour(k) - k <= 1 || Delai(m, k - j) < DureePilote) continue;
        if (ombre_ && plan_.Etats[k].Tours != tourOmbre) {
            tourOmbre = plan_.Etats[k].Tours;
            ombre = ombre_->Reference(tourOmbre);
        }
        const bool plusCourt = ombre && ombre->Coups < plan_.References[k];
        if (plan_.Efforts[k] < DureePilote.count() || plusCourt) {
            Prevoir(e, m, TEtape::Raffiner, plan_.Etats[k], DureePilote);
            if (plusCourt) e.Reference = ombre;
            // The lap's length is drawn from where the plan's lap started.
            std::size_t debut = k;
            while (debut > 0 && plan_.Etats[debut - 1].Tours == plan_.Etats[k].Tours)
                --debut;
            e.DebutTour = plan_.Etats[debut];
            e.Faits = static_cast<int>(k - debut);
            return;
        }
    }
}

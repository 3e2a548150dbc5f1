// The plan a computer driver keeps: where the car is in it, its laps, and a line put into it.
#include "Solveur_PilotePlan.h"

#include "Solveur_PiloteCommun.h"

#include <algorithm>

std::ptrdiff_t TPlanPilote::Trouver(const TEtatVoiture& etat) const {
    for (std::size_t k = Indice; k < Clics.size(); ++k)
        if (Etats[k] == etat) return static_cast<std::ptrdiff_t>(k);
    for (std::size_t k = std::min(Indice, Clics.size()); k-- > 0;)
        if (Etats[k] == etat) return static_cast<std::ptrdiff_t>(k);
    return -1;
}

std::size_t TPlanPilote::FinDuTour(std::size_t k) const {
    std::size_t m = k + 1;
    while (m < Etats.size() && Etats[m].Tours == Etats[k].Tours)
        ++m;
    return m;
}

std::optional<TReferencePilote> TPlanPilote::Tour(int tour) const {
    TReferencePilote r;
    std::size_t k = 0;
    for (; k < Clics.size() && Etats[k].Tours <= tour; ++k)
        if (Etats[k].Tours == tour) {
            ++r.Coups;
            r.PlusRapide = std::max(r.PlusRapide, Allure(Etats[k], Clics[k]));
        }
    // Only a plan that completes the lap tells its length.
    if (r.Coups == 0 || Etats[k].Tours <= tour) return std::nullopt;
    return r;
}

void TPlanPilote::Installer(std::size_t j, const TEtatVoiture& depart, const TLignePilote& ligne,
                            std::chrono::duration<double> effort, bool champion,
                            const TCarteSolveur& carte) {
    if (j >= Etats.size() || Etats[j] != depart) {
        Etats.assign(1, depart);
        j = 0;
    }
    Clics.resize(j);
    Etats.resize(j + 1);
    Prouve.resize(j);
    Efforts.resize(j);
    References.resize(j);
    Indice = std::min(Indice, j);
    const double n = static_cast<double>(ligne.Clics.size());
    for (const TPoint& clic : ligne.Clics) {
        Prouve.push_back(ligne.Prouvee);
        // A pilot's line is one of its level's whatever the state it is followed from.
        Efforts.push_back(champion ? Effort(effort, n - static_cast<double>(Clics.size() - j), n)
                                   : static_cast<float>(effort.count()));
        References.push_back(ligne.Reference);
        Clics.push_back(clic);
        Etats.push_back(carte.Jouer(Etats.back(), clic));
    }
}

void TPlanPilote::Vider() {
    Clics.clear();
    Etats.clear();
    Prouve.clear();
    Efforts.clear();
    References.clear();
    Indice = 0;
}

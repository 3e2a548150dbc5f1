// The checker's shared state: its findings, and the effect that the engine finds for a colour.
#include "Verifier_Etat.h"

#include <algorithm>
#include <cstdio>

void TVerification::Constat(int ligne, TGravite g, const char* code, std::string message) {
    Rapport.Constats.push_back(TConstat{ligne, g, code, std::move(message)});
}

// Later calls do not move the stop: the checks go on past it, but only the first such line
// matters. 0 stands for no stop, which works because lines are numbered from 1.
void TVerification::Arret(int ligne) {
    if (PremierArret == 0) PremierArret = ligne;
}

// The pointer goes into Effets, so it holds only until the next entry is added.
const TEffetLu* TVerification::EffetDe(TCouleur c) const {
    const auto it = DernierEffet.find(c);
    return it == DernierEffet.end() ? nullptr : &Effets[it->second];
}

std::string Guillemets(const std::string& octets) {
    return "«" + TexteLisible(octets) + "»";
}

std::string Decimal(double v) {
    char tampon[32];
    std::snprintf(tampon, sizeof tampon, "%.1f", v);
    std::string s = tampon;
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

std::string TextePoint(TPoint p) {
    return "(" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ")";
}

// Race state: player creation, positions and the predicted displacement.
#include "Course_Etat.h"

#include "Nombres.h"

TJoueurInfos::TJoueurInfos(TPoint depart) {
    CheckpointsPasses = 0;
    Tours = 0;
    AjouterPosition(depart);
}

TJoueurInfos::~TJoueurInfos() {
    Positions.clear();
}

void TJoueurInfos::AjouterPosition(TPoint point) {
    Positions.push_back(point);
    if (ToursEffet > 0) --ToursEffet;
    FacteurVitesse = 1.0;
    DeriveX = 0;
    DeriveY = 0;
}

TPoint TJoueurInfos::Vitesse() const {
    std::int32_t dx = 0, dy = 0;
    if (Positions.size() >= 2) {
        const TPoint& a = Positions[Positions.size() - 2];
        const TPoint& b = Positions.back();
        // 32-bit arithmetic wraps: positions far outside the board stay defined.
        dx = Enveloppe32(static_cast<std::int64_t>(b.X) - a.X);
        dy = Enveloppe32(static_cast<std::int64_t>(b.Y) - a.Y);
    }
    return TPoint{Enveloppe32(ArrondiProduit(dx, FacteurVitesse) + DeriveX),
                  Enveloppe32(ArrondiProduit(dy, FacteurVitesse) + DeriveY)};
}

TPartieCourse::TPartieCourse() : Rendu(std::make_unique<TBitmap>()) {}

TPartieCourse::~TPartieCourse() {
    // Players go from the last to the first, then the list, then the render buffer.
    while (!Joueurs.empty())
        Joueurs.pop_back();
    Rendu.reset();
}

std::unique_ptr<TPartieCourse> TPartieCourse::Copie() const {
    auto copie = std::make_unique<TPartieCourse>();
    copie->Circuit = Circuit;
    copie->JoueurCourant = JoueurCourant;
    for (const auto& j : Joueurs)
        copie->Joueurs.push_back(std::make_unique<TJoueurInfos>(*j));
    return copie;
}

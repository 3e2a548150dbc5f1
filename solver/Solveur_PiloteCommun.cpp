// What the drivers' units share: a circle's size on the board, a search's effort, a click's pace.
#include "Solveur_PiloteCommun.h"

#include <cmath>

// A negative radius counts as zero. For a circle off the board the clamps cross: centre x -50 with
// radius 20 gives x0 = 0 and x1 = -30.
TCadre Cadre(const TEtatVoiture& etat) {
    const std::int64_t r = std::max<std::int64_t>(etat.Rayon, 0);
    return TCadre{std::max<std::int64_t>(etat.Centre.X - r, 0),
                  std::max<std::int64_t>(etat.Centre.Y - r, 0),
                  std::min<std::int64_t>(etat.Centre.X + r, LargeurPlateau - 1),
                  std::min<std::int64_t>(etat.Centre.Y + r, HauteurPlateau - 1)};
}

// Crossed edges give a negative width or height, which counts as zero points.
std::int64_t PointsDuCadre(const TEtatVoiture& etat) {
    const TCadre c = Cadre(etat);
    return std::max<std::int64_t>(c.x1 - c.x0 + 1, 0) * std::max<std::int64_t>(c.y1 - c.y0 + 1, 0);
}

float Effort(SecondesPilote duree, double resteApres, double reste) {
    // One second over 20 moves is worth 0.75 s with 15 left; the floor of 1 avoids dividing by
    // zero.
    return static_cast<float>(duree.count() * resteApres / std::max(reste, 1.0));
}

int Allure(const TEtatVoiture& etat, TPoint clic) {
    const double dx = clic.X - etat.Position.X, dy = clic.Y - etat.Position.Y;
    return static_cast<int>(std::ceil(std::sqrt(dx * dx + dy * dy)));
}

// The board's scale: coordinates, the window's place, the scale remembered.
#include "Course_Echelle.h"

#include <algorithm>
#include <cmath>

namespace {

int echelleRetenue = 1; // the user-interface thread's alone

} // namespace

std::int32_t PointPlateau(double coordonnee, int echelle) {
    // Rounds down, not towards zero: at scale 3, coordinate -1 gives pixel -1, where a plain cast
    // would give 0 and put a point outside the board on its edge.
    return static_cast<std::int32_t>(std::floor(coordonnee / echelle));
}

QPoint PlaceAgrandie(const QRect& cadre, const QSize& nouvelle, const QRect& zone) {
    const QPoint milieu = cadre.center();
    QPoint coin = milieu - QPoint(nouvelle.width() / 2, nouvelle.height() / 2);
    // QRect::right() is left + width - 1, hence the + 1. The outer maximum wins when the frame is
    // wider than the zone.
    coin.setX(std::max(zone.left(), std::min(coin.x(), zone.right() + 1 - nouvelle.width())));
    coin.setY(std::max(zone.top(), std::min(coin.y(), zone.bottom() + 1 - nouvelle.height())));
    return coin;
}

int EchelleRetenue() {
    return echelleRetenue;
}

void RetenirEchelle(int echelle) {
    echelleRetenue = echelle;
}

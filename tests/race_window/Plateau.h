// Small races built in the test: a picture, a zone map and players placed by hand.
#pragma once

#include "Course_Etat.h"
#include "Course_Moteur.h"

#include <memory>
#include <vector>

namespace plateau {

// A picture whose colour changes with every pixel, so any overdraw shows.
inline std::shared_ptr<TBitmap> ImageMotif() {
    auto b = std::make_shared<TBitmap>(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            b->SetPixel(x, y, static_cast<TCouleur>(0x101010 + (x % 97) * 0x000101 + (y % 89)));
    return b;
}

// A race with the given players (first position only), targets computed.
inline std::unique_ptr<TPartieCourse> Course(const std::vector<TPoint>& departs,
                                             std::shared_ptr<const TBitmap> image,
                                             std::shared_ptr<const TBitmap> zones = nullptr) {
    auto p = std::make_unique<TPartieCourse>();
    p->Circuit.Image = std::move(image);
    p->Circuit.Zones = zones ? std::move(zones) : std::make_shared<TBitmap>(640, 480, clNoir);
    for (const TPoint& d : departs)
        p->Joueurs.push_back(std::make_unique<TJoueurInfos>(d));
    CalculerCibles(*p);
    return p;
}

} // namespace plateau

// Small races built in memory for the engine tests: a white 640x480 zone map to paint on.
#pragma once

#include "Course_Moteur.h"

#include <initializer_list>
#include <memory>

struct TPisteTest {
    std::shared_ptr<TBitmap> zones = std::make_shared<TBitmap>(640, 480, clBlanc);
    TPartieCourse partie;

    explicit TPisteTest(std::initializer_list<TEffet> effets = {}, int nbCheckpoints = 0) {
        partie.Circuit.Zones = zones;
        partie.Circuit.Effets = effets;
        partie.Circuit.NbCheckpoints = nbCheckpoints;
    }
    // Adds a player whose positions are the given points, oldest first.
    TJoueurInfos& Joueur(std::initializer_list<TPoint> positions) {
        auto it = positions.begin();
        auto j = std::make_unique<TJoueurInfos>(*it);
        for (++it; it != positions.end(); ++it)
            j->AjouterPosition(*it);
        partie.Joueurs.push_back(std::move(j));
        CalculerCibles(partie);
        return *partie.Joueurs.back();
    }
    void Peindre(int x, int y, TCouleur c) { zones->SetPixel(x, y, c); }
    void PeindreRectangle(int x0, int y0, int x1, int y1, TCouleur c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                zones->SetPixel(x, y, c);
    }
};

// A small track written into the current (scratch) folder, whose zones a random race meets
// often: walls that stop cars, grass, an oil patch and two checkpoint bands; and random
// races played on it through the journal, with the state of every player after each move.
#pragma once

#include "Bac.h"
#include "Course_Journal.h"
#include "Course_Moteur.h"

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace essai {

constexpr TCouleur Mur = 0x202020, Herbe = 0x00CC00, Huile = 0x663300, Cp1 = 0x0000FF,
                   Cp2 = 0xFF0000, Route = 0xFFFFFF;
constexpr TCouleur FondRoute = 0xB0B0B0; // the picture's colours: few, so a GIF keeps them
constexpr const char* Fichier = "essai.pcr";

inline void Rectangle(TBitmap& b, int x0, int y0, int x1, int y1, TCouleur c) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            b.SetPixel(x, y, c);
}

inline TBitmap Zones() {
    TBitmap z(640, 480, Route);
    // A chequer of grass and oil patches, so that wandering cars meet them often.
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 12; ++j) {
            if ((i + 2 * j) % 5 == 0)
                Rectangle(z, 40 * i + 8, 40 * j + 8, 40 * i + 32, 40 * j + 32, Herbe);
            else if ((3 * i + j) % 4 == 0)
                Rectangle(z, 40 * i + 8, 40 * j + 8, 40 * i + 32, 40 * j + 32, Huile);
        }
    Rectangle(z, 200, 8, 206, 472, Cp1);
    Rectangle(z, 440, 8, 446, 472, Cp2);
    Rectangle(z, 300, 200, 340, 280, Mur);
    Rectangle(z, 520, 300, 560, 330, Mur);
    Rectangle(z, 0, 0, 640, 8, Mur);
    Rectangle(z, 0, 472, 640, 480, Mur);
    Rectangle(z, 0, 0, 8, 480, Mur);
    Rectangle(z, 632, 0, 640, 480, Mur);
    return z;
}

// The picture: the zone map with the road grey.
inline TBitmap Fond() {
    TBitmap f = Zones();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (f.Pixel(x, y) == Route) f.SetPixel(x, y, FondRoute);
    return f;
}

inline std::string TexteFichier() {
    std::string t =
        Lignes({"nom Essai", "image essai_fond.bmp", "zones essai_zones.bmp",
                "effet $202020 1 0 0 0", "effet $00CC00 2 2 50 0", "effet $663300 3 3 -2 120",
                "effet $0000FF 4 1 0 0", "effet $FF0000 4 2 0 0", "nb_checkpoints 2"});
    for (int k = 1; k <= 8; ++k)
        t += "depart " + std::to_string(k) + " 60 " + std::to_string(40 + 50 * k) + "\r\n";
    return t;
}

// Writes the track file and its two images in the current folder.
inline void Ecrire() {
    EcrireFichier(Fichier, TexteFichier());
    EcrireFichier("essai_fond.bmp", OctetsBMP24(Fond()));
    EcrireFichier("essai_zones.bmp", OctetsBMP24(Zones()));
}

// A random point of the current player's target circle.
inline TPoint ClicAuHasard(const TPartieCourse& partie, std::mt19937& alea) {
    const TJoueurInfos& j = partie.Joueur(partie.JoueurCourant);
    std::uniform_int_distribution<int> d(-j.RayonCible, j.RayonCible);
    for (;;) {
        const int dx = d(alea), dy = d(alea);
        if (dx * dx + dy * dy <= j.RayonCible * j.RayonCible)
            return TPoint{j.Cible.X + dx, j.Cible.Y + dy};
    }
}

// Everything of a player, the doubles compared bit for bit.
struct TEtatJoueur {
    std::vector<TPoint> Positions;
    TPoint Cible;
    std::int32_t RayonCible, DeriveX, DeriveY;
    std::uint64_t FacteurVitesse, FacteurZone;
    std::uint8_t ToursEffet, CheckpointsPasses, Tours;
    friend bool operator==(const TEtatJoueur&, const TEtatJoueur&) = default;
};

struct TEtatCourse {
    std::uint8_t JoueurCourant;
    std::vector<TEtatJoueur> Joueurs;
    friend bool operator==(const TEtatCourse&, const TEtatCourse&) = default;
};

inline std::uint64_t Bits(double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

inline TEtatCourse Etat(const TPartieCourse& p) {
    TEtatCourse e{p.JoueurCourant, {}};
    for (int k = 0; k < p.NombreJoueurs(); ++k) {
        const TJoueurInfos& j = p.Joueur(k);
        e.Joueurs.push_back(TEtatJoueur{j.Positions, j.Cible, j.RayonCible, j.DeriveX, j.DeriveY,
                                        Bits(j.FacteurVitesse), Bits(j.FacteurZone), j.ToursEffet,
                                        j.CheckpointsPasses, j.Tours});
    }
    return e;
}

// A race on the test track (written into the current folder first), played with random
// clicks until it has `coups` moves, and the race's state at its start and after each move.
struct TCourseAuHasard {
    TRenseignementCircuit circuit;
    std::unique_ptr<TPartieCourse> partie;
    TJournalCourse journal;
    std::vector<TEtatCourse> etats;
    std::mt19937 alea;

    TCourseAuHasard(int nbJoueurs, std::size_t coups, unsigned graine) : alea(graine) {
        Ecrire();
        circuit = ChargerCircuit(Fichier);
        partie = NouvellePartie(circuit, nbJoueurs);
        etats.push_back(Etat(*partie));
        while (journal.Taille() < coups)
            Jouer();
    }
    void Jouer() {
        if (journal.Jouer(*partie, ClicAuHasard(*partie, alea))) etats.push_back(Etat(*partie));
    }
};

} // namespace essai

// The data a race is made of: the loaded track, its effects, the players and the race.
#pragma once

#include "Bitmap.h"
#include "Point.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Kinds of effect (TEffet::Genre); any other value has no effect.
constexpr std::int32_t geObstacle = 1;
constexpr std::int32_t geAdherence = 2; // grip: the target radius changes for some moves
constexpr std::int32_t geVitesse = 3;   // speed: the next displacement is scaled and shifted
constexpr std::int32_t geCheckpoint = 4;

// One entry of a track's effect table, or one effect met by a move. For an obstacle met
// by a move, Valeur1 and Valeur2 hold the stop point.
struct TEffet {
    std::int32_t Couleur = 0;
    std::int32_t Genre = 0;
    std::int32_t Valeur1 = 0;
    std::int32_t Valeur2 = 0;
    std::int32_t Valeur3 = 0;
    friend bool operator==(const TEffet&, const TEffet&) = default;
};

// What a lookup gives for a colour that the table does not hold: a colour that no pixel
// can have (its top byte is not 0) and kind 0, which has no effect.
constexpr TEffet EffetAucun{0x1FFFFFFF, 0, 0, 0, 0};

using TEffetsListe = std::vector<TEffet>;

// The eight start points, numbered 1 to 8: the player with index k-1 starts at slot k.
class TDeparts {
  public:
    TPoint& operator[](int k) { return points_.at(static_cast<std::size_t>(k - 1)); }
    const TPoint& operator[](int k) const { return points_.at(static_cast<std::size_t>(k - 1)); }
    static constexpr int Nombre = 8;
    friend bool operator==(const TDeparts&, const TDeparts&) = default;

  private:
    std::array<TPoint, Nombre> points_{};
};

// A loaded track, copied by value. The bitmaps are shared: a bitmap lives while the
// loader or any race still refers to it.
struct TRenseignementCircuit {
    std::string Nom;
    std::shared_ptr<const TBitmap> Image; // picture shown as the board, 640x480
    std::shared_ptr<const TBitmap> Zones; // zone map, 640x480
    TEffetsListe Effets;                  // in the order of the track file
    std::int32_t NbCheckpoints = 0;
    TDeparts Departs;
};

// One player: its car's positions and what governs its next target circle.
class TJoueurInfos {
  public:
    explicit TJoueurInfos(TPoint depart);
    virtual ~TJoueurInfos();

    // Appends a position and resets the per-move modifiers: a grip's count runs down by
    // one, the speed factor and the drift apply to one prediction only.
    void AjouterPosition(TPoint point);
    TPoint DernierePosition() const { return Positions.back(); }
    // The predicted displacement for the next move: the last displacement scaled by
    // FacteurVitesse (exactly rounded, halves to even) plus the drift.
    TPoint Vitesse() const;

    std::vector<TPoint> Positions; // never empty: the start point first, the car last
    TPoint Cible;                  // centre of the target circle
    std::int32_t RayonCible = 0;
    std::uint8_t ToursEffet = 0; // coming moves whose circle a grip still governs
    double FacteurVitesse = 1.0;
    std::int32_t DeriveX = 0;
    std::int32_t DeriveY = 0;
    double FacteurZone = 0.0; // radius factor while ToursEffet is above 0
    std::uint8_t CheckpointsPasses = 0;
    std::uint8_t Tours = 0;
};

// A race: its own copy of the track, whose turn it is, the render buffer and the players.
class TPartieCourse {
  public:
    TPartieCourse();
    virtual ~TPartieCourse();
    TPartieCourse(const TPartieCourse&) = delete;
    TPartieCourse& operator=(const TPartieCourse&) = delete;

    // A deep copy of the game state (players included, a fresh empty render buffer), for
    // tools that try moves without touching the race being played.
    std::unique_ptr<TPartieCourse> Copie() const;

    int NombreJoueurs() const { return static_cast<int>(Joueurs.size()); }
    TJoueurInfos& Joueur(int index) { return *Joueurs[static_cast<std::size_t>(index)]; }
    const TJoueurInfos& Joueur(int index) const {
        return *Joueurs[static_cast<std::size_t>(index)];
    }

    TRenseignementCircuit Circuit;
    std::uint8_t JoueurCourant = 0;
    std::unique_ptr<TBitmap> Rendu;
    std::vector<std::unique_ptr<TJoueurInfos>> Joueurs;
};

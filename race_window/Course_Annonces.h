// What a race with a computer or a lap target shows over a copy of the board (never in the
// render buffer): a banner naming the player to move, the race's news for a moment, and a
// ring that marks a target circle too small to find.
#pragma once

#include "Course_Etat.h"

#include <QRect>
#include <QSize>

#include <optional>
#include <string>
#include <vector>

// One line over the board, in a player's colour (a negative player: neutral).
struct TLigneAnnonce {
    int Joueur = -1;
    std::string Texte;
    friend bool operator==(const TLigneAnnonce&, const TLigneAnnonce&) = default;
};

struct TSuiviCourse {
    std::optional<TLigneAnnonce> Bandeau; // the player to move, or how the race ended
    std::optional<TLigneAnnonce> Depart;  // under the banner: which way the lap leaves
    std::vector<TLigneAnnonce> Nouvelles; // the news being shown, oldest first
    bool Anneau = false;                  // mark the current target when it is small
};

// A target circle whose radius is under this gets a ring of radius RayonAnneau around its
// centre: radius 3 after sand covers no more than the car's own marker.
constexpr int RayonCibleDiscrete = 6;
constexpr int RayonAnneau = 10;

// Whether the pixel (dx, dy) from the centre is on the ring: its distance rounds to
// RayonAnneau, a line one pixel thick.
bool SurAnneau(int dx, int dy);

// Where a block of that size (the banner and the news under it) goes: centred at the top
// edge of the board, else at the bottom edge, else in a corner, the first place that
// covers neither the marker of the car to move nor its target circle (nor the ring); the
// one that covers the least of them when every place does.
QRect PlacerBloc(QSize taille, const TPartieCourse& partie);

// The same places for a second block, the ideal line's label, then others along the edges:
// the first that covers no car at all, nor the target circle of the car to move, nor
// `occupe` (the banner's block, when not empty); else the one that covers the least of them,
// cars counting first.
QRect PlacerBlocLibre(QSize taille, const TPartieCourse& partie, const QRect& occupe = {});

// Draws the ring, the banner and the news over `copie`, a copy of the board; returns where
// the banner and the news went (an empty box without them).
QRect DessinerSuivi(TBitmap& copie, const TPartieCourse& partie, const TSuiviCourse& suivi);

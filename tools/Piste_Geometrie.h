// Geometry of a generated track: a closed centre line and where each pixel lies against it.
#pragma once

#include <vector>

struct TVecteur {
    double x = 0.0;
    double y = 0.0;
};

// Where a point lies against the centre line: its distance, its signed offset (positive on
// the driver's right) and the arc length of its nearest centre-line point.
struct TProjection {
    double distance = 0.0;
    double lateral = 0.0;
    double abscisse = 0.0;
};

// A closed Catmull-Rom spline through control points, resampled at an even step so that
// arc lengths (which place stripes, checkpoints and start slots) are true lengths.
class TLigneCentrale {
  public:
    explicit TLigneCentrale(const std::vector<TVecteur>& controles, double pas = 2.0);

    double Longueur() const { return longueur_; }
    // Arc length brought back into [0, Longueur()).
    double Ramener(double s) const;
    // Signed gap from a to b along the loop, in (-Longueur()/2, Longueur()/2].
    double Ecart(double a, double b) const;
    TVecteur PointA(double s) const;
    TVecteur TangenteA(double s) const; // unit, in the driving direction
    // The point at arc length s moved `lateral` pixels to the driver's right.
    TVecteur Decale(double s, double lateral) const;
    // Curvature (1 / radius) near s, smoothed over a few samples; its sign is the turn's.
    double CourbureA(double s) const;
    TProjection Projeter(TVecteur p) const;
    // The same against the stretch from arc length `debut` to `fin` only (`debut` may lie
    // before 0 or `fin` past the length: the stretch wraps round the loop). Where the loop
    // crosses itself, the road on the bridge is drawn from its own stretch.
    TProjection ProjeterSur(TVecteur p, double debut, double fin) const;
    // The smallest distance between two stretches of the line that are more than `ecart`
    // apart along it: the road and its verges must not run into another part of the loop.
    double PlusPetitRapprochement(double ecart) const;

  private:
    std::size_t Indice(double s) const;
    TProjection ProjeterIndices(TVecteur p, std::size_t premier, std::size_t nombre) const;

    std::vector<TVecteur> points_;
    std::vector<double> courbures_;
    double pas_ = 2.0;
    double longueur_ = 0.0;
};

// Distance from p to the segment from a to b.
double DistanceAuSegment(TVecteur p, TVecteur a, TVecteur b);

// Projections of every pixel of a width x height board, row by row.
std::vector<TProjection> ProjeterPlateau(const TLigneCentrale& ligne, int largeur, int hauteur);

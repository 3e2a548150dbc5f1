// Geometry of a generated track: spline sampling, arc lengths and pixel projections.
#include "Piste_Geometrie.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Builds the closed centre line of a track and converts between pixels and road coordinates: an
// arc length round the loop and a signed offset to the side. The constructor samples a spline
// densely, then resamples it at even steps, so that a sample's index times pas_ is its arc length;
// the lookups and projections depend on this. Ramener and Ecart handle the wrap at the start of
// the loop. PointA and Decale go from road coordinates to a point, the projections go the other
// way, and ProjeterPlateau applies them to a whole picture.
TVecteur operator+(TVecteur a, TVecteur b) {
    return {a.x + b.x, a.y + b.y};
}
TVecteur operator-(TVecteur a, TVecteur b) {
    return {a.x - b.x, a.y - b.y};
}
TVecteur operator*(double k, TVecteur a) {
    return {k * a.x, k * a.y};
}
double Scalaire(TVecteur a, TVecteur b) {
    return a.x * b.x + a.y * b.y;
}
double Norme(TVecteur a) {
    return std::hypot(a.x, a.y);
}

// The curve goes from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape its direction there, so the
// line passes through each control point.
TVecteur CatmullRom(TVecteur p0, TVecteur p1, TVecteur p2, TVecteur p3, double t) {
    const double t2 = t * t, t3 = t2 * t;
    return 0.5 * ((2.0 * p1) + t * (p2 - p0) + t2 * (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) +
                  t3 * (3.0 * p1 - p0 - 3.0 * p2 + p3));
}

} // namespace

TLigneCentrale::TLigneCentrale(const std::vector<TVecteur>& controles, double pas) {
    const std::size_t n = controles.size();
    if (n < 3)
        throw std::invalid_argument("a closed centre line needs at least three control points");

    // Dense samples of the spline, then even steps along their polyline: the spline's own
    // parameter runs faster on long segments, so it cannot serve as an arc length.
    std::vector<TVecteur> dense;
    constexpr int parSegment = 200;
    for (std::size_t i = 0; i < n; ++i) {
        // The modulo closes the loop, and adding n before subtracting 1 keeps the unsigned index
        // from wrapping below zero.
        const TVecteur p0 = controles[(i + n - 1) % n], p1 = controles[i],
                       p2 = controles[(i + 1) % n], p3 = controles[(i + 2) % n];
        // t stops short of 1 because the next segment starts at that very point.
        for (int k = 0; k < parSegment; ++k)
            dense.push_back(CatmullRom(p0, p1, p2, p3, static_cast<double>(k) / parSegment));
    }
    // One entry more than the samples: the last holds the whole length, including the edge back to
    // the first sample.
    std::vector<double> cumul(dense.size() + 1, 0.0);
    for (std::size_t i = 0; i < dense.size(); ++i)
        cumul[i + 1] = cumul[i] + Norme(dense[(i + 1) % dense.size()] - dense[i]);
    const double total = cumul.back();
    const auto nombre = static_cast<std::size_t>(std::max(3.0, std::round(total / pas)));
    // The step is adjusted to fit the loop a whole number of times: a length of 1000.4 with pas =
    // 1 gives 1000 steps of 1.0004, with no short one at the join.
    pas_ = total / static_cast<double>(nombre);
    longueur_ = total;

    std::size_t j = 0;
    for (std::size_t k = 0; k < nombre; ++k) {
        const double s = static_cast<double>(k) * pas_;
        // s only grows, so j never goes back and one pass is enough. The last s is one step short
        // of the total, which keeps j inside cumul.
        while (cumul[j + 1] < s)
            ++j;
        const double troncon = cumul[j + 1] - cumul[j];
        // Repeated control points can give edges of zero length; the test avoids dividing by zero.
        const double u = troncon > 0 ? (s - cumul[j]) / troncon : 0.0;
        const TVecteur a = dense[j], b = dense[(j + 1) % dense.size()];
        points_.push_back(a + u * (b - a));
    }

    // Turning angle per unit length, averaged over a few samples so that kerbs do not
    // flicker on and off along a bend.
    std::vector<double> brut(nombre);
    for (std::size_t k = 0; k < nombre; ++k) {
        const TVecteur a = points_[(k + nombre - 1) % nombre], b = points_[k],
                       c = points_[(k + 1) % nombre];
        const TVecteur u = b - a, v = c - b;
        // Signed angle from the cross and dot products. With y downwards it is positive for a
        // right turn: from (1, 0) to (0, 1) gives +90 degrees.
        const double angle = std::atan2(u.x * v.y - u.y * v.x, Scalaire(u, v));
        brut[k] = angle / pas_;
    }
    constexpr int lissage = 15;
    courbures_.resize(nombre);
    for (std::size_t k = 0; k < nombre; ++k) {
        double somme = 0.0;
        // A centred window of 31 samples that wraps round the loop: with 1000 samples, k = 3 and d
        // = -10 read sample 993.
        for (int d = -lissage; d <= lissage; ++d)
            somme += brut[static_cast<std::size_t>(static_cast<long>(k + nombre) + d) % nombre];
        courbures_[k] = somme / (2 * lissage + 1);
    }
}

double TLigneCentrale::Ramener(double s) const {
    // fmod keeps the sign of s, hence the correction: on a loop of 1000, -30 becomes 970.
    double r = std::fmod(s, longueur_);
    if (r < 0) r += longueur_;
    return r;
}

// Signed shorter way from a to b, positive when b is ahead. On a loop of 1000, from 990 to 10 is
// 20 and from 10 to 990 is -20.
double TLigneCentrale::Ecart(double a, double b) const {
    double d = Ramener(b - a);
    if (d > longueur_ / 2) d -= longueur_;
    return d;
}

std::size_t TLigneCentrale::Indice(double s) const {
    const auto k = static_cast<std::size_t>(Ramener(s) / pas_);
    // Rounding in the division could give one past the last sample just before the loop closes.
    return std::min(k, points_.size() - 1);
}

TVecteur TLigneCentrale::PointA(double s) const {
    const double r = Ramener(s);
    const std::size_t k = Indice(r);
    // Fraction of the way to the next sample; the last sample leads back to the first.
    const double u = (r - static_cast<double>(k) * pas_) / pas_;
    const TVecteur a = points_[k], b = points_[(k + 1) % points_.size()];
    return a + u * (b - a);
}

// Direction over two steps centred on s, which smooths the corners of the polyline. It is scaled
// to unit length, so that Decale's offsets are in pixels.
TVecteur TLigneCentrale::TangenteA(double s) const {
    const TVecteur a = PointA(s - pas_), b = PointA(s + pas_);
    const TVecteur d = b - a;
    return (1.0 / Norme(d)) * d;
}

TVecteur TLigneCentrale::Decale(double s, double lateral) const {
    const TVecteur t = TangenteA(s);
    // With y downwards, the driver's right of a direction (tx, ty) is (-ty, tx).
    return PointA(s) + lateral * TVecteur{-t.y, t.x};
}

double TLigneCentrale::CourbureA(double s) const {
    return courbures_[Indice(s)];
}

TProjection TLigneCentrale::Projeter(TVecteur p) const {
    return ProjeterIndices(p, 0, points_.size());
}

TProjection TLigneCentrale::ProjeterSur(TVecteur p, double debut, double fin) const {
    // The range counts forward from debut; fin at or before it still leaves one segment, and the
    // cap stops a long range from going round twice.
    const auto nombre = static_cast<std::size_t>(std::max(0.0, (fin - debut) / pas_)) + 1;
    return ProjeterIndices(p, Indice(debut), std::min(nombre, points_.size()));
}

// The nearest point of the segments that start at samples premier .. premier + nombre - 1.
TProjection TLigneCentrale::ProjeterIndices(TVecteur p, std::size_t premier,
                                            std::size_t nombre) const {
    const std::size_t n = points_.size();
    double meilleure = std::numeric_limits<double>::max();
    TProjection resultat;
    for (std::size_t j = 0; j < nombre; ++j) {
        const std::size_t k = (premier + j) % n;
        const TVecteur a = points_[k], b = points_[(k + 1) % n];
        const TVecteur ab = b - a, ap = p - a;
        const double l2 = Scalaire(ab, ab);
        // The clamp keeps the nearest point on the segment, and a segment of zero length counts as
        // its start.
        const double u = std::clamp(l2 > 0 ? Scalaire(ap, ab) / l2 : 0.0, 0.0, 1.0);
        const TVecteur q = a + u * ab;
        const TVecteur e = p - q;
        const double d2 = Scalaire(e, e);
        // Squared distances are enough to compare. On a tie, the segment met first wins.
        if (d2 < meilleure) {
            meilleure = d2;
            const double cote = ab.x * ap.y - ab.y * ap.x; // positive on the driver's right
            resultat.distance = std::sqrt(d2);
            // A point exactly on the line counts as right, with an offset of 0.
            resultat.lateral = cote >= 0 ? resultat.distance : -resultat.distance;
            resultat.abscisse = (static_cast<double>(k) + u) * pas_;
        }
    }
    return resultat;
}

double TLigneCentrale::PlusPetitRapprochement(double ecart) const {
    double plusPetit = std::numeric_limits<double>::max();
    const std::size_t n = points_.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const double le_long = static_cast<double>(j - i) * pas_;
            // Samples close along the road are also close in space, so only pairs more than ecart
            // apart, the shorter way round, count. If none qualify, the result is the largest
            // double.
            if (std::min(le_long, longueur_ - le_long) <= ecart) continue;
            plusPetit = std::min(plusPetit, Norme(points_[j] - points_[i]));
        }
    return plusPetit;
}

double DistanceAuSegment(TVecteur p, TVecteur a, TVecteur b) {
    const TVecteur ab = b - a, ap = p - a;
    const double l2 = Scalaire(ab, ab);
    const double u = std::clamp(l2 > 0 ? Scalaire(ap, ab) / l2 : 0.0, 0.0, 1.0);
    return Norme(ap - u * ab);
}

std::vector<TProjection> ProjeterPlateau(const TLigneCentrale& ligne, int largeur, int hauteur) {
    std::vector<TProjection> champ;
    champ.reserve(static_cast<std::size_t>(largeur) * static_cast<std::size_t>(hauteur));
    // Rows first, then x, so entry y * largeur + x belongs to pixel (x, y). Each pixel searches
    // the whole loop, so the cost is pixels times samples.
    for (int y = 0; y < hauteur; ++y)
        for (int x = 0; x < largeur; ++x)
            champ.push_back(ligne.Projeter({x + 0.0, y + 0.0}));
    return champ;
}

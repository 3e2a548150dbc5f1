// Move rules. Everything is exact integer arithmetic: the step count of a trace is the
// whole part of the length, samples are truncated toward zero, distances compare squares.
#include "Course_Moteur.h"

#include "BoiteMessage.h"
#include "Nombres.h"

#include <algorithm>
#include <cmath>

TEffet ChercherEffet(const TPartieCourse& partie, std::int32_t couleur) {
    TEffet resultat = EffetAucun;
    for (const TEffet& e : partie.Circuit.Effets)
        if (e.Couleur == couleur) resultat = e; // no early exit: the last entry wins
    return resultat;
}

bool CouleurDejaVue(std::int32_t couleur, const TEffetsListe& liste) {
    return std::any_of(liste.begin(), liste.end(),
                       [couleur](const TEffet& e) { return e.Couleur == couleur; });
}

std::int64_t RacineEntiere(unsigned __int128 carre) {
    auto n = static_cast<std::int64_t>(std::sqrt(static_cast<long double>(carre)));
    // The floating estimate is within one or two of the answer; settle it exactly.
    while (n > 0 && static_cast<unsigned __int128>(n) * n > carre)
        --n;
    while (static_cast<unsigned __int128>(n + 1) * (n + 1) <= carre)
        ++n;
    return n;
}

namespace {

// Sample i of n on the segment from a to b, one coordinate: a + i x (b - a) / n, exactly,
// truncated toward zero.
inline std::int64_t Echantillon(std::int64_t a, std::int64_t d, std::int64_t i, std::int64_t n) {
    const __int128 num = static_cast<__int128>(a) * n + static_cast<__int128>(i) * d;
    return static_cast<std::int64_t>(num / n); // C++ division truncates toward zero
}

// The first i in [debut, fin] for which the monotonic coordinate lies strictly between
// `bas` and `haut` is found by bisection, so that a segment reaching far outside the board
// costs only its samples on the board. Returns the sub-range [premier, dernier] of i whose
// coordinate is inside (empty when premier > dernier).
struct TPlage {
    std::int64_t premier, dernier;
};

TPlage PlageDedans(std::int64_t a, std::int64_t d, std::int64_t n, std::int64_t bas,
                   std::int64_t haut) {
    // The coordinate moves monotonically with i: "below the range", "inside", "above" come
    // in one order (or its reverse), so the inside samples form one run.
    auto arrive = [&](std::int64_t i) { // the sample has reached the range
        const std::int64_t v = Echantillon(a, d, i, n);
        return d >= 0 ? v > bas : v < haut;
    };
    auto sorti = [&](std::int64_t i) { // the sample has left the range
        const std::int64_t v = Echantillon(a, d, i, n);
        return d >= 0 ? v >= haut : v <= bas;
    };
    const std::int64_t premier = PremierVrai(0, n + 1, arrive);
    return TPlage{premier, PremierVrai(premier, n + 1, sorti) - 1};
}

// One coordinate of the samples, stepped without a division per sample: the exact value
// (a x n + i x d) / n is kept as a floor quotient and a remainder in [0, n).
class TPas {
  public:
    TPas(std::int64_t a, std::int64_t d, std::int64_t i, std::int64_t n) {
        const __int128 num = static_cast<__int128>(a) * n + static_cast<__int128>(i) * d;
        q = static_cast<std::int64_t>(num / n);
        r = static_cast<std::int64_t>(num % n);
        if (r < 0) r += n, --q;
        dq = d / n;
        dr = d % n;
        if (dr < 0) dr += n, --dq;
    }
    // The quotient is the sample truncated toward zero wherever the sample is positive, as
    // it is on the board.
    std::int64_t q, r, dq, dr;
};

// Builds the list from the colours of the samples, in order. A colour with a table entry is
// listed once, at its first sample; a colour without one adds a no-entry record each time.
// The caller keeps the current run of one colour and asks only when the colour changes.
class TCollecteur {
  public:
    TCollecteur(const TPartieCourse& partie, TEffetsListe& liste, TPoint a, std::int64_t dx,
                std::int64_t dy, std::int64_t n, std::int64_t nombre)
        : partie_(partie), liste_(liste), a_(a), dx_(dx), dy_(dy), n_(n) {
        liste_.reserve(static_cast<std::size_t>(std::min<std::int64_t>(nombre, 2048)));
    }
    // `repetitions` more no-entry records for the run that ends, then sample i of a new
    // colour. Returns whether the colour adds a record at every further sample of its run.
    [[gnu::noinline]] bool Nouvelle(std::size_t repetitions, std::int32_t couleur, std::int64_t i) {
        liste_.insert(liste_.end(), repetitions, EffetAucun);
        // A no-entry record never matches a pixel colour, so looking at the listed table
        // colours alone answers as CouleurDejaVue over the whole list does.
        if (std::find(listees_.begin(), listees_.end(), couleur) != listees_.end()) return false;
        TEffet e = ChercherEffet(partie_, couleur);
        if (e.Genre == geObstacle) {
            // The stop point: the sample before, read or not.
            e.Valeur1 =
                i == 0 ? a_.X : static_cast<std::int32_t>(Echantillon(a_.X, dx_, i - 1, n_));
            e.Valeur2 =
                i == 0 ? a_.Y : static_cast<std::int32_t>(Echantillon(a_.Y, dy_, i - 1, n_));
        }
        liste_.push_back(e);
        if (e.Couleur != couleur) return true;
        listees_.push_back(couleur);
        return false;
    }
    void Terminer(std::size_t repetitions) { liste_.insert(liste_.end(), repetitions, EffetAucun); }

  private:
    const TPartieCourse& partie_;
    TEffetsListe& liste_;
    TPoint a_;
    std::int64_t dx_, dy_, n_;
    std::vector<std::int32_t> listees_;
};

} // namespace

void TracerTrajet(const TPartieCourse& partie, TPoint A, TPoint B, TEffetsListe& liste) {
    liste.clear();
    const std::int64_t dx = static_cast<std::int64_t>(B.X) - A.X;
    const std::int64_t dy = static_cast<std::int64_t>(B.Y) - A.Y;
    const std::int64_t n =
        RacineEntiere(static_cast<unsigned __int128>(static_cast<__int128>(dx) * dx) +
                      static_cast<unsigned __int128>(static_cast<__int128>(dy) * dy));
    if (n == 0) return;
    const TBitmap* zones = partie.Circuit.Zones.get();
    if (zones == nullptr) return; // a race without a zone map reads nothing

    // Only samples with 0 < x < 640 and 0 < y < 480 are read; they form one run of i.
    auto surPlateau = [](TPoint p) {
        return p.X > 0 && p.X < LargeurPlateau && p.Y > 0 && p.Y < HauteurPlateau;
    };
    std::int64_t premier = 0, dernier = n;
    if (!surPlateau(A) || !surPlateau(B)) {
        const TPlage px = PlageDedans(A.X, dx, n, 0, LargeurPlateau);
        const TPlage py = PlageDedans(A.Y, dy, n, 0, HauteurPlateau);
        premier = std::max(px.premier, py.premier);
        dernier = std::min(px.dernier, py.dernier);
        if (premier > dernier) return;
    }

    TCollecteur collecteur(partie, liste, A, dx, dy, n, dernier - premier + 1);
    // The run of samples on one colour: a long run on plain road is the common case.
    std::int32_t derniere = EffetAucun.Couleur; // no pixel read gives it
    std::size_t repete = 0;                     // whether the run's colour adds records
    std::size_t enAttente = 0;                  // its records not appended yet
    auto lu = [&](std::int32_t couleur, std::int64_t i) {
        if (couleur == derniere) {
            enAttente += repete;
        } else {
            repete = collecteur.Nouvelle(enAttente, couleur, i);
            enAttente = 0;
            derniere = couleur;
        }
    };
    TPas px(A.X, dx, premier, n), py(A.Y, dy, premier, n);
    if (zones->Width() >= LargeurPlateau && zones->Height() >= HauteurPlateau) {
        // Every sample lies strictly inside the board, hence inside the zone map: its pixel is
        // read without bounds checks, through an offset that follows the two coordinates.
        const std::uint32_t* const pixels = zones->Ligne(0);
        const std::int64_t largeur = zones->Width();
        const std::int64_t pas = px.dq + py.dq * largeur;
        std::int64_t decalage = py.q * largeur + px.q;
        std::int64_t rx = px.r, ry = py.r;
        for (std::int64_t i = premier; i <= dernier; ++i) {
            lu(static_cast<std::int32_t>(pixels[decalage] & 0x00FFFFFFu), i);
            // Without a branch: the carries follow the slope, which a predictor cannot guess.
            rx += px.dr;
            ry += py.dr;
            const bool cx = rx >= n, cy = ry >= n;
            rx -= cx ? n : 0;
            ry -= cy ? n : 0;
            decalage += pas + cx + (cy ? largeur : 0);
        }
    } else {
        for (std::int64_t i = premier; i <= dernier; ++i) {
            const auto x = static_cast<int>(Echantillon(A.X, dx, i, n));
            const auto y = static_cast<int>(Echantillon(A.Y, dy, i, n));
            lu(static_cast<std::int32_t>(zones->Pixel(x, y)), i);
        }
    }
    collecteur.Terminer(enAttente);
}

bool DansZone(TPoint point, const TZone& zone) {
    const __int128 dx = static_cast<std::int64_t>(point.X) - zone.Centre.X;
    const __int128 dy = static_cast<std::int64_t>(point.Y) - zone.Centre.Y;
    const __int128 r = zone.Rayon;
    return dx * dx + dy * dy <= r * r;
}

bool CoupValide(const TPartieCourse& partie, std::uint8_t joueur, TPoint point) {
    if (joueur >= partie.NombreJoueurs()) return false;
    if (joueur != partie.JoueurCourant) return false;
    const TJoueurInfos& j = partie.Joueur(joueur);
    return DansZone(point, TZone{j.Cible, j.RayonCible});
}

namespace {

void AppliquerEffet(const TPartieCourse& partie, TJoueurInfos& j, const TEffet& e) {
    switch (e.Genre) {
    case geAdherence:
        if (e.Valeur1 > static_cast<std::int32_t>(j.ToursEffet))
            // The count has 8 bits: a longer grip holds for the most it can, 255 moves.
            j.ToursEffet = static_cast<std::uint8_t>(std::min<std::int32_t>(e.Valeur1, 255));
        j.FacteurZone = e.Valeur2 / 100.0;
        break;
    case geVitesse:
        j.DeriveX = e.Valeur1;
        j.DeriveY = e.Valeur2;
        j.FacteurVitesse = e.Valeur3 / 100.0;
        break;
    case geCheckpoint:
        if (e.Valeur1 == static_cast<std::int32_t>(j.CheckpointsPasses) + 1) {
            ++j.CheckpointsPasses;
            if (static_cast<std::int32_t>(j.CheckpointsPasses) == partie.Circuit.NbCheckpoints) {
                ++j.Tours;
                j.CheckpointsPasses = 0;
                AfficherMessage("Vous avez fait " + std::to_string(j.Tours) + " tour(s).");
            }
        }
        break;
    default:
        break;
    }
}

} // namespace

void JouerCoup(TPartieCourse& partie, std::uint8_t joueur, TPoint point) {
    if (joueur >= partie.NombreJoueurs()) return;
    TJoueurInfos& j = partie.Joueur(joueur);
    TEffetsListe liste;
    TracerTrajet(partie, j.DernierePosition(), point, liste);

    // The last obstacle met decides where the car stops.
    TPoint nouvelle = point;
    std::size_t indexObstacle = AucunObstacle;
    for (std::size_t k = 0; k < liste.size(); ++k) {
        if (liste[k].Genre == geObstacle) {
            nouvelle = TPoint{liste[k].Valeur1, liste[k].Valeur2};
            j.ToursEffet = 0;
            indexObstacle = k;
        }
    }
    j.AjouterPosition(nouvelle);

    ++partie.JoueurCourant;
    if (partie.JoueurCourant >= partie.NombreJoueurs()) partie.JoueurCourant = 0;

    // Effects met before the stop apply to the player who moved, in path order.
    for (std::size_t k = 0; k < liste.size() && k < indexObstacle; ++k)
        AppliquerEffet(partie, j, liste[k]);
    liste.clear();
    CalculerCibles(partie);
}

void CalculerCible(const TPartieCourse& partie, std::uint8_t joueur, TZone& zone) {
    if (joueur >= partie.NombreJoueurs()) return;
    const TJoueurInfos& j = partie.Joueur(joueur);
    const TPoint l = j.DernierePosition();
    const TPoint v = j.Vitesse();
    std::int32_t cx = Enveloppe32(static_cast<std::int64_t>(l.X) + v.X);
    std::int32_t cy = Enveloppe32(static_cast<std::int64_t>(l.Y) + v.Y);
    cx = std::clamp(cx, 0, LargeurPlateau);
    cy = std::clamp(cy, 0, HauteurPlateau);
    std::int32_t rayon = RayonBase;
    if (j.ToursEffet > 0) rayon = Enveloppe32(ArrondiProduit(RayonBase, j.FacteurZone));
    if (rayon < RayonMinimum) rayon = RayonMinimum;
    zone = TZone{TPoint{cx, cy}, rayon};
}

void CalculerCibles(TPartieCourse& partie) {
    for (int k = 0; k < partie.NombreJoueurs(); ++k) {
        TZone zone;
        CalculerCible(partie, static_cast<std::uint8_t>(k), zone);
        partie.Joueur(k).Cible = zone.Centre;
        partie.Joueur(k).RayonCible = zone.Rayon;
    }
}

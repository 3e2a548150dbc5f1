// The lap picture: segments, markers, clicks, move numbers in a tiny font of our own (text
// through Qt would need a running application), start, checkpoints and finish.
#include "Verifier_Trace.h"

#include "Canvas.h"

#include <algorithm>
#include <array>

namespace {

constexpr TCouleur Noir = 0x000000, Blanc = 0xFFFFFF, Jaune = 0x00FFFF, Rouge = 0x0000FF,
                   Vert = 0x00C000, Bleu = 0xFF6000, Gris = 0xB0B0B0;

// Digits 3 pixels wide and 5 high, one row a byte (bit 2 is the left column).
constexpr std::array<std::array<std::uint8_t, 5>, 10> Chiffres{{
    {7, 5, 5, 5, 7},
    {2, 6, 2, 2, 7},
    {7, 1, 7, 4, 7},
    {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7},
    {7, 1, 1, 1, 1},
    {7, 5, 7, 5, 7},
    {7, 5, 7, 1, 7},
}};

void Rectangle(TBitmap& b, int x0, int y0, int x1, int y1, TCouleur c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            b.SetPixel(x, y, c);
}

// A number in 2x digits on a white label with a black frame, its corner at (x, y).
void Nombre(TBitmap& b, int x, int y, int n) {
    const std::string texte = std::to_string(n);
    const int l = static_cast<int>(texte.size()) * 8 + 2;
    // Labels stay whole on the picture.
    x = std::clamp(x, 0, std::max(0, b.Width() - l - 1));
    y = std::clamp(y, 0, std::max(0, b.Height() - 14));
    Rectangle(b, x, y, x + l, y + 13, Noir);
    Rectangle(b, x + 1, y + 1, x + l - 1, y + 12, Blanc);
    for (std::size_t k = 0; k < texte.size(); ++k) {
        const auto& motif = Chiffres[static_cast<std::size_t>(texte[k] - '0')];
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                if (motif[static_cast<std::size_t>(r)] & (4 >> c))
                    Rectangle(b, x + 3 + static_cast<int>(k) * 8 + 2 * c, y + 2 + 2 * r,
                              x + 4 + static_cast<int>(k) * 8 + 2 * c, y + 3 + 2 * r, Noir);
    }
}

void Segment(TBitmap& b, TPoint a, TPoint z, TCouleur c, int epaisseur) {
    TCanvas canvas(b);
    canvas.Etat().CouleurCrayon = c;
    canvas.Etat().EpaisseurCrayon = epaisseur;
    canvas.MoveTo(a.X, a.Y);
    canvas.LineTo(z.X, z.Y);
}

// A circle outline of radius r, one pixel thick.
void Cercle(TBitmap& b, TPoint p, int r, TCouleur c) {
    TCanvas canvas(b);
    canvas.Etat().CouleurCrayon = c;
    canvas.Etat().StylePinceau = TBrushStyle::bsClear;
    canvas.Ellipse(p.X - r, p.Y - r, p.X + r + 1, p.Y + r + 1);
}

// Two pixels thick: radii r and r + 1.
void Anneau(TBitmap& b, TPoint p, int r, TCouleur c) {
    for (int k = 0; k < 2; ++k)
        Cercle(b, p, r + k, c);
}

// A click: a white plus of arms 2 over a dark edge, its centre the point (white stands out
// from the markers and from every player's colour).
void Croix(TBitmap& b, TPoint p, TCouleur c = Blanc) {
    Rectangle(b, p.X - 3, p.Y - 1, p.X + 3, p.Y + 1, Noir);
    Rectangle(b, p.X - 1, p.Y - 3, p.X + 1, p.Y + 3, Noir);
    Rectangle(b, p.X - 2, p.Y, p.X + 2, p.Y, c);
    Rectangle(b, p.X, p.Y - 2, p.X, p.Y + 2, c);
}

} // namespace

void DessinerLigne(TBitmap& image, const TTraceLigne& ligne, TCouleur couleur, bool depart) {
    const auto& positions = ligne.Positions;
    if (positions.empty()) return;
    const auto& clics = ligne.Clics;
    // Segments under markers, markers under crosses, crosses under rings and labels.
    for (std::size_t k = 1; k < positions.size(); ++k)
        Segment(image, positions[k - 1], positions[k], Noir, 3);
    for (std::size_t k = 1; k < positions.size(); ++k)
        Segment(image, positions[k - 1], positions[k], couleur, 1);
    // A click that an obstacle cut short: a thin link to the position it led to.
    for (std::size_t k = 0; k < clics.size() && k + 1 < positions.size(); ++k)
        if (clics[k] != positions[k + 1]) Segment(image, positions[k + 1], clics[k], Gris, 1);
    // Every position a marker, but the lap's end: a small chequered flag.
    const bool drapeau = ligne.Tour && positions.size() > 1;
    for (std::size_t k = 1; k + (drapeau ? 1 : 0) < positions.size(); ++k)
        Rectangle(image, positions[k].X - 2, positions[k].Y - 2, positions[k].X + 2,
                  positions[k].Y + 2, Rouge);
    if (drapeau) {
        const TPoint f = positions.back();
        for (int y = -6; y < 6; ++y)
            for (int x = -6; x < 6; ++x)
                image.SetPixel(f.X + x, f.Y + y, ((x + 6) / 3 + (y + 6) / 3) % 2 ? Blanc : Noir);
    }
    for (const TPoint& c : clics)
        Croix(image, c);
    if (!clics.empty()) {
        // The next click to play.
        Cercle(image, clics.front(), 4, Noir);
        Anneau(image, clics.front(), 5, Blanc);
        Cercle(image, clics.front(), 7, Noir);
    }
    for (const auto& [p, numero] : ligne.Checkpoints)
        Anneau(image, p, 7, Bleu);
    if (depart) {
        const TPoint d = positions.front();
        Rectangle(image, d.X - 4, d.Y - 4, d.X + 4, d.Y + 4, Noir);
        Rectangle(image, d.X - 3, d.Y - 3, d.X + 3, d.Y + 3, Vert);
    }
    for (std::size_t k = 5; k < positions.size(); k += 5)
        Nombre(image, positions[k].X + 6, positions[k].Y - 16, static_cast<int>(k));
}

TBitmap ImageLigneIdeale(const TRenseignementCircuit& circuit, const std::vector<TPoint>& clics,
                         int depart) {
    TBitmap image(640, 480, Blanc);
    if (const auto& fond = circuit.Image ? circuit.Image : circuit.Zones) {
        TCanvas canvas(image);
        canvas.Draw(0, 0, *fond);
    }
    const TCarteSolveur carte(circuit);
    DessinerLigne(image, carte.Tracer(carte.EtatDepart(depart), clics), Jaune);
    return image;
}

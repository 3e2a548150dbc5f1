// The editor's routines: new drawing, modes, freehand lines, zone fills and saving.
#include "Editeur_Circuit.h"

#include "Canvas.h"
#include "Course_ChargementCircuit.h"
#include "EcritureSure.h"
#include "ImageEcriture.h"
#include "Texte.h"

namespace {

// The extension after the last ".", upper-cased.
std::string ExtensionMajuscule(const std::string& chemin) {
    const std::size_t point = chemin.rfind('.');
    const std::size_t barre = chemin.rfind('/');
    // A dot that comes before the last slash belongs to a folder name, so "pistes.v2/dessin" has
    // no extension and gives an empty string.
    if (point == std::string::npos || (barre != std::string::npos && point < barre)) return {};
    return MajusculesAscii(chemin.substr(point + 1));
}

} // namespace

void InitialisationCircuit(TEditeurCircuit& e) {
    PoserDessin(e, std::make_unique<TBitmap>(LargeurCircuit, HauteurCircuit, clBlanc));
}

// Takes ownership of the image and replaces the previous drawing. New and opened drawings both
// pass through here, so each starts with the same black pen, 2 wide, and without the start points
// of the one before.
void PoserDessin(TEditeurCircuit& e, std::unique_ptr<TBitmap> image) {
    image->Canvas.CouleurCrayon = clNoir;
    image->Canvas.EpaisseurCrayon = 2;
    e.ImageCircuit = std::move(image);
    e.DernierPoint = Point(-1, -1);
    // With the pen up, a move with the button still held draws nothing on the new image until the
    // next press.
    e.PointDePlume = false;
    e.Departs = {};
    e.TraceCheckpoint = false;
}

void ChoisirModeTrait(TEditeurCircuit& e) {
    e.ModeTrait = true;
    e.ModeZonage = false;
    e.ModePiste = TModePiste::Aucun;
}

void ChoisirModeZonage(TEditeurCircuit& e, std::string_view terrain) {
    e.ModeZonage = true;
    e.ModeTrait = false;
    e.ModePiste = TModePiste::Aucun;
    // Set before the search, so a name that matches no terrain selects the first one.
    e.CouleurZone = Terrains[0].Couleur;
    for (const TTerrain& t : Terrains)
        if (t.Nom == terrain) e.CouleurZone = t.Couleur;
}

TPointeur PointeurMode(const TEditeurCircuit& e) {
    if (e.ModeTrait || e.ModePiste != TModePiste::Aucun) return TPointeur::Croix;
    if (e.ModeZonage) return TPointeur::Main;
    return TPointeur::Fleche;
}

void PresserCircuit(TEditeurCircuit& e, TVueEditeur& vue, bool gaucheTenu, TPoint p) {
    if (!gaucheTenu || !e.ImageCircuit) return;
    e.DernierPoint = p;
    e.PointDePlume = true;
    // Black is the boundary colour given to FloodFill, so a press on a black pixel starts no fill.
    if (e.ImageCircuit->Pixel(p.X, p.Y) != clNoir && e.ModeZonage)
        ColorierUneZone(e, vue, p.X, p.Y);
}

// A freehand line is a chain of segments: a press at (10,10) followed by moves to (14,12) and
// (20,12) draws two, the second starting where the first ended.
void SurvolerCircuit(TEditeurCircuit& e, TVueEditeur& vue, bool gaucheTenu, TPoint p) {
    // Before any mode the pointer is left as it is: the arrow.
    if (e.ModeTrait || e.ModeZonage || e.ModePiste != TModePiste::Aucun)
        vue.DefinirPointeur(PointeurMode(e));
    if (!gaucheTenu || !e.ModeTrait || !e.PointDePlume || !e.ImageCircuit) return;
    TCanvas canvas(*e.ImageCircuit);
    canvas.Etat().CouleurCrayon = clNoir;
    canvas.MoveTo(e.DernierPoint.X, e.DernierPoint.Y);
    canvas.LineTo(p.X, p.Y);
    vue.Redessiner();
    // Must follow LineTo, which needs the previous point as its start.
    e.DernierPoint = p;
}

void ColorierUneZone(TEditeurCircuit& e, TVueEditeur& vue, int X, int Y) {
    if (!e.ImageCircuit) return;
    TCanvas canvas(*e.ImageCircuit);
    canvas.Etat().CouleurPinceau = e.CouleurZone;
    canvas.Etat().StylePinceau = TBrushStyle::bsSolid;
    canvas.FloodFill(X, Y, clNoir);
    vue.Redessiner();
}

bool OuvrirDessin(TEditeurCircuit& e, const std::string& chemin) {
    const std::shared_ptr<TBitmap> image = LireImageControlee(chemin, ExtensionMajuscule(chemin));
    // Leaving before PoserDessin keeps the current drawing and its start points when the image
    // cannot be read.
    if (!image) return false;
    PoserDessin(e, std::make_unique<TBitmap>(*image));
    return true;
}

int FiltreDuFichier(const std::string& chemin) {
    // Any extension but GIF, or none at all, gives filter 1, the BMP one.
    return ExtensionMajuscule(chemin) == "GIF" ? 2 : 1;
}

// The extension is appended to the name as given: "Sans Titre" with filter 2 becomes "Sans
// Titre.GIF".
std::string NomFichierEnregistre(const std::string& nom, int indexFiltre) {
    switch (indexFiltre) {
    case 1:
        return nom + ".BMP";
    case 2:
        return nom + ".GIF";
    default:
        return {};
    }
}

// An empty result means that nothing was written: no drawing, a cancelled dialog or a refused
// replacement.
std::string EnregistrerCircuit(const TEditeurCircuit& e, TDialogueEnregistrement& dialogue) {
    if (!e.ImageCircuit) return {};
    std::string nom;
    int index = 0;
    if (!dialogue.Executer(nom, index)) return {};
    const std::string chemin = NomFichierEnregistre(nom, index);
    // The dialog cannot ask: the extension is added after it.
    if (!AccepterRemplacement({chemin})) return {};
    EcrireDessin(*e.ImageCircuit, chemin, index);
    return chemin;
}

// An index other than 1 or 2 writes no file.
void EcrireDessin(const TBitmap& image, const std::string& chemin, int indexFiltre) {
    if (indexFiltre == 1)
        EnregistrerBMP(image, chemin);
    else if (indexFiltre == 2)
        EnregistrerGIF(image, chemin);
}

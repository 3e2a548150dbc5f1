// Checkpoint lines, start points and the track file written from the editor's drawing.
#include "Editeur_Piste.h"

#include "BoiteMessage.h"
#include "EcritureEnsemble.h"
#include "EcritureSure.h"
#include "Editeur_Zones.h"
#include "Fichiers.h"
#include "ImageEcriture.h"
#include "Texte.h"
#include "VerifierCircuit.h"

#include <algorithm>
#include <deque>
#include <set>

namespace {

// The distinct colours of the drawing. A drawing is made of long runs of one colour, so
// only the pixels that start a run are looked up.
std::set<TCouleur> CouleursPresentes(const TBitmap& dessin) {
    std::set<TCouleur> couleurs;
    for (int y = 0; y < dessin.Height(); ++y) {
        const std::uint32_t* ligne = dessin.Ligne(y);
        std::uint32_t precedente = 0; // never a stored pixel, whose top byte is 0xFF
        for (int x = 0; x < dessin.Width(); ++x)
            if (ligne[x] != precedente) {
                precedente = ligne[x];
                // The top byte is dropped so that the value compares with the palette's colours:
                // 0xFF123456 is kept as 0x123456.
                couleurs.insert(precedente & 0x00FFFFFFu);
            }
    }
    return couleurs;
}

// The indices come out in the table's order, hence ascending. ProchainCheckpoint relies on it when
// it takes the last one, and TextePiste when it numbers the lines.
std::vector<int> CheckpointsParmi(const std::set<TCouleur>& couleurs) {
    std::vector<int> indices;
    for (std::size_t i = 0; i < CouleursCheckpoints.size(); ++i)
        if (couleurs.count(CouleursCheckpoints[i].Couleur)) indices.push_back(static_cast<int>(i));
    return indices;
}

TCouleur CouleurTerrain(std::string_view nom) {
    for (const TTerrain& t : Terrains)
        if (t.Nom == nom) return t.Couleur;
    // A name missing from the table gives clInvalide instead of an error.
    return clInvalide;
}

// Start points closer than this (in pixels) would put two cars on top of each other.
constexpr int EcartDeparts = 12;

} // namespace

std::vector<int> CheckpointsPresents(const TBitmap& dessin) {
    return CheckpointsParmi(CouleursPresentes(dessin));
}

// Takes the colour after the last one present, not the first one free: with colours 0 and 2 in the
// drawing the answer is 3. A new line thus always comes last in the order, and so becomes the
// finish. Nothing is returned once the table's last colour is used, even if an earlier one is
// free.
std::optional<int> ProchainCheckpoint(const TBitmap& dessin) {
    const std::vector<int> presents = CheckpointsPresents(dessin);
    const int prochain = presents.empty() ? 0 : presents.back() + 1;
    if (prochain >= static_cast<int>(CouleursCheckpoints.size())) return std::nullopt;
    return prochain;
}

std::string TexteCheckpoints(const TBitmap& dessin) {
    return TexteCheckpoints(CheckpointsPresents(dessin));
}

std::string TexteCheckpoints(const std::vector<int>& presents) {
    if (presents.empty()) return "Checkpoints : aucun";
    std::string texte = "Checkpoints : ";
    for (std::size_t i = 0; i < presents.size(); ++i) {
        if (i > 0) texte += ", ";
        // The number is the rank among the colours present, not the index in the table: colours 0
        // and 2 read as 1 and 2, the same numbers that TextePiste writes.
        texte += std::to_string(i + 1) + " " +
                 std::string(CouleursCheckpoints[static_cast<std::size_t>(presents[i])].Nom);
    }
    return texte + " (arrivée)";
}

void TracerCheckpoint(TBitmap& dessin, TPoint a, TPoint b, TCouleur couleur) {
    // The zone map is a bitmap of its own, taken before the line is painted, so painting does not
    // change what the line's extension was computed from.
    const TBitmap zones = CarteDesZones(dessin);
    PeindreCheckpoint(dessin, zones, ProlongerCheckpoint(zones, a, b), {a, b}, couleur);
}

// Leaves the stroke and fill modes, since one press must serve one tool, and drops a line still
// being dragged.
void ChoisirModePiste(TEditeurCircuit& e, TModePiste mode) {
    e.ModeTrait = false;
    e.ModeZonage = false;
    e.ModePiste = mode;
    e.TraceCheckpoint = false;
}

void PresserPiste(TEditeurCircuit& e, TVueEditeur& vue, bool gaucheTenu, TPoint p) {
    if (!gaucheTenu || !e.ImageCircuit) return;
    if (e.ModePiste == TModePiste::Checkpoints) {
        e.TraceCheckpoint = true;
        e.DebutCheckpoint = e.FinCheckpoint = p;
        // The colour is chosen at the press and kept for the whole drag, so the preview and the
        // final line agree. It may be empty; the refusal then waits for the release, and a plain
        // click shows no error.
        e.CouleurCheckpoint = ProchainCheckpoint(*e.ImageCircuit);
    } else if (e.ModePiste == TModePiste::Departs) {
        PlacerDepart(e.Departs, p);
        vue.Redessiner();
    }
}

void SurvolerPiste(TEditeurCircuit& e, TVueEditeur& vue, bool gaucheTenu, TPoint p) {
    if (!e.TraceCheckpoint || !gaucheTenu) return;
    // Only the preview's end moves. The drawing itself is not touched before the release.
    e.FinCheckpoint = p;
    vue.Redessiner();
}

void RelacherPiste(TEditeurCircuit& e, TVueEditeur& vue, TPoint p) {
    if (!e.TraceCheckpoint) return;
    // Cleared before any repaint below, so that the preview is gone from the screen in every
    // outcome.
    e.TraceCheckpoint = false;
    if (e.ImageCircuit && !(p == e.DebutCheckpoint)) {
        const std::optional<int> k = e.CouleurCheckpoint;
        if (!k) {
            // Repainted before the message, so that the refused line does not stay on the screen
            // behind it.
            vue.Redessiner();
            AfficherErreur("Pas plus de " + std::to_string(CouleursCheckpoints.size()) +
                           " checkpoints : annulez une ligne pour en tracer une autre.");
            return;
        }
        TracerCheckpoint(*e.ImageCircuit, e.DebutCheckpoint, p,
                         CouleursCheckpoints[static_cast<std::size_t>(*k)].Couleur);
    }
    vue.Redessiner();
}

// Prochain runs from 1 to 8 and wraps: after 3 comes 4, after 8 comes 8 % 8 + 1 = 1. A ninth click
// therefore moves the first start point. A value below 1 would index outside the array.
void PlacerDepart(TDepartsPlaces& departs, TPoint p) {
    departs.Points[static_cast<std::size_t>(departs.Prochain - 1)] = p;
    departs.Prochain = departs.Prochain % static_cast<int>(departs.Points.size()) + 1;
}

// The road has two accepted colours: the palette's own and its CouleurCube form, found in a
// drawing opened from a GIF.
bool EstRoute(TCouleur c) {
    const TCouleur route = CouleurTerrain("Route");
    return c == route || c == CouleurCube(route);
}

// Keeps the placed points in their slots exactly as they are, even off the road, and fills the
// free slots with road pixels. Returns nothing when no point is placed or when the road reached is
// too small for the missing ones.
std::optional<std::array<TPoint, 8>> CompleterDeparts(const TBitmap& dessin,
                                                      const TDepartsPlaces& departs) {
    std::array<TPoint, 8> points{};
    std::vector<TPoint> pris;
    std::vector<std::size_t> libres;
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (departs.Points[k]) {
            points[k] = *departs.Points[k];
            pris.push_back(points[k]);
        } else {
            libres.push_back(k);
        }
    }
    if (pris.empty()) return std::nullopt;
    // `pris` is captured by reference, so each point chosen later also keeps its distance from
    // those just added. Distances are compared squared: for a gap of 12 the limit is 144, so an
    // offset of (9, 8), 145, passes and (8, 8), 128, does not.
    const auto loinDesAutres = [&pris](TPoint p, int ecart) {
        return std::all_of(pris.begin(), pris.end(), [&](TPoint q) {
            const long long dx = p.X - q.X, dy = p.Y - q.Y;
            return dx * dx + dy * dy >= static_cast<long long>(ecart) * ecart;
        });
    };
    // Breadth first over the road from the placed points: the nearest road pixels by road
    // come first, and a checkpoint line across the road is not crossed.
    const int l = dessin.Width(), h = dessin.Height();
    std::vector<TPoint> ordre;
    // Pixels are marked when they enter the queue, not when they leave it, so none is queued
    // twice.
    std::vector<bool> vu(static_cast<std::size_t>(l) * h, false);
    std::deque<TPoint> file;
    for (TPoint p : pris)
        if (p.X >= 0 && p.Y >= 0 && p.X < l && p.Y < h &&
            !vu[static_cast<std::size_t>(p.Y) * l + p.X]) {
            // A placed point outside the drawing never gets here: it starts no search but still
            // counts in `pris` for the distances.
            vu[static_cast<std::size_t>(p.Y) * l + p.X] = true;
            file.push_back(p);
        }
    while (!file.empty()) {
        const TPoint p = file.front();
        file.pop_front();
        // A placed point off the road still starts the search through its neighbours, but is not
        // itself a candidate. The other pixels in the queue were tested before they entered it.
        if (EstRoute(dessin.Pixel(p.X, p.Y))) ordre.push_back(p);
        for (const TPoint v :
             {Point(p.X + 1, p.Y), Point(p.X - 1, p.Y), Point(p.X, p.Y + 1), Point(p.X, p.Y - 1)}) {
            if (v.X < 0 || v.Y < 0 || v.X >= l || v.Y >= h) continue;
            const std::size_t i = static_cast<std::size_t>(v.Y) * l + v.X;
            if (vu[i] || !EstRoute(dessin.Pixel(v.X, v.Y))) continue;
            vu[i] = true;
            file.push_back(v);
        }
    }
    // Well apart if the road allows it, else merely on different pixels.
    for (const int ecart : {EcartDeparts, 1})
        for (const TPoint p : ordre) {
            // Tested before each candidate, so the search stops as soon as the slots are full, or
            // at once when all eight were placed. The second pass starts again from the nearest
            // pixels with the slots left over; a gap of 1 refuses only a pixel already taken.
            if (libres.empty()) return points;
            if (!loinDesAutres(p, ecart)) continue;
            points[libres.front()] = p;
            pris.push_back(p);
            // Slots are filled in ascending order: the nearest suitable pixel goes to the lowest
            // free slot.
            libres.erase(libres.begin());
        }
    // Needed when the last slot was filled by the very last candidate, or when there was no
    // candidate and no free slot.
    if (libres.empty()) return points;
    return std::nullopt;
}

// Returns the message to show, or an empty string when the name is accepted.
std::string ProblemeNomPiste(const std::string& nom) {
    if (nom.empty()) return "Donnez un nom à la piste.";
    // The cast matters for accented letters: their UTF-8 bytes are 0x80 or more, which a signed
    // char holds as negative numbers, and these would pass for control characters.
    const bool interdit = std::any_of(nom.begin(), nom.end(), [](char c) {
        return c == '.' || c == ';' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
    });
    if (interdit)
        return "Le nom de piste « " + nom +
               " » ne peut contenir ni « . », ni « ; », ni « \\ » : le jeu lirait mal la piste.";
    // The keys are searched anywhere in the name, in lower case and with the blank: "surnom 2" is
    // refused, "surnom" and "Nom 2" are not.
    for (const char* cle : {"nom ", "image ", "zones "})
        if (nom.find(cle) != std::string::npos)
            return "Le nom de piste « " + nom +
                   " » ne peut contenir « nom », « image » ni « zones » suivis d'un blanc : le "
                   "jeu lirait mal la piste.";
    return {};
}

std::string TextePiste(const TBitmap& zones, const std::string& nom, const std::string& image,
                       const std::string& carteZones, const std::array<TPoint, 8>& departs) {
    const std::string fin = "\r\n";
    // Colours are read from the zone map, the image that the "zones" line names, so effects are
    // written only for colours found there.
    const std::set<TCouleur> couleurs = CouleursPresentes(zones);
    std::string t = "; " + nom + " : piste enregistrée par l'éditeur de Virolac" + fin;
    t += "nom " + nom + fin;
    t += "image " + image + fin;
    t += "zones " + carteZones + " ; les terrains du dessin, sans ses contours" + fin;
    for (const TEffetTerrain& e : EffetsTerrains) {
        // A drawing opened from a GIF holds the terrains' GIF colours.
        const TCouleur dessinee = CouleurTerrain(e.Terrain);
        for (const TCouleur c : {dessinee, CouleurCube(dessinee)}) {
            if (!couleurs.count(c)) continue;
            t += "effet " + TexteCouleur(c) + " " + std::string(e.Effet) + " ; " +
                 MinusculesAscii(std::string(e.Terrain)) + fin;
        }
    }
    // Checkpoints are numbered by rank, so the numbers have no gap and end at nb_checkpoints:
    // colours 0 and 2 become 1 and 2, and the last is the finish line.
    const std::vector<int> checkpoints = CheckpointsParmi(couleurs);
    for (std::size_t i = 0; i < checkpoints.size(); ++i) {
        const TCouleurCheckpoint& c = CouleursCheckpoints[static_cast<std::size_t>(checkpoints[i])];
        t += "effet " + TexteCouleur(c.Couleur) + " 4 " + std::to_string(i + 1) + " 0 0 ; " +
             (i + 1 == checkpoints.size() ? "ligne d'arrivée, " : "checkpoint, ") +
             std::string(c.Nom) + fin;
    }
    t += "nb_checkpoints " + std::to_string(checkpoints.size()) + fin;
    for (std::size_t k = 0; k < departs.size(); ++k)
        t += "depart " + std::to_string(k + 1) + " " + std::to_string(departs[k].X) + " " +
             std::to_string(departs[k].Y) + fin;
    return t;
}

// The order is relied upon by index: image, zone map, track file. EcrirePiste and
// QuestionRemplacementPiste must change with it. An empty folder gives bare names, since a lone
// "/" would point to the root.
std::vector<std::string> FichiersDePiste(const std::string& dossier, const std::string& nom) {
    const std::string prefixe = dossier.empty() ? std::string() : dossier + "/";
    return {prefixe + nom + ".bmp", prefixe + nom + "_zones.bmp", prefixe + nom + ".pcr"};
}

namespace {

std::string TexteEchecPiste(const std::string& nom, const std::string& raison) {
    return "La piste " + nom + " ne peut pas être enregistrée : " + raison +
           ". Aucun de ses fichiers n'a été modifié.";
}

} // namespace

// Stops at the first of the three files that has a problem. An empty string means that none was
// found.
std::string ProblemeFichiersPiste(const std::string& dossier, const std::string& nom) {
    for (const std::string& chemin : FichiersDePiste(dossier, nom))
        if (const std::string probleme = ProblemeDestination(chemin); !probleme.empty())
            return TexteEchecPiste(nom, probleme);
    return {};
}

// Names only the files already there, without their folder, such as "piste.pcr, piste.bmp". An
// empty string means that there is nothing to replace, and EnregistrerPiste then asks nothing.
std::string QuestionRemplacementPiste(const std::string& dossier, const std::string& nom) {
    const std::vector<std::string> chemins = FichiersDePiste(dossier, nom);
    std::string liste;
    // The track file first: it is the track the user knows by name.
    for (const std::size_t i : {2, 0, 1}) {
        if (!Existe(chemins[i])) continue;
        const auto barre = chemins[i].rfind('/');
        liste += (liste.empty() ? "" : ", ") +
                 (barre == std::string::npos ? chemins[i] : chemins[i].substr(barre + 1));
    }
    if (liste.empty()) return {};
    return "La piste " + nom + " existe déjà (" + liste + "). La remplacer ?";
}

TPisteEcrite EcrirePiste(const TBitmap& dessin, const std::array<TPoint, 8>& departs,
                         const std::string& dossier, const std::string& nom,
                         const std::vector<std::string>& remplacables) {
    TPisteEcrite piste;
    piste.Dossier = dossier;
    piste.Fichier = nom + ".pcr";
    const std::string image = nom + ".bmp";
    const std::string carteZones = nom + "_zones.bmp";
    const std::vector<std::string> chemins = FichiersDePiste(dossier, nom);
    piste.Image = chemins[0];
    piste.Zones = chemins[1];
    const TBitmap zones = CarteDesZones(dessin);
    // The three contents are built in memory before EcrireEnsemble is called, so a failure while
    // building them happens before any file is written.
    std::vector<TFichierEnsemble> fichiers = {
        {chemins[0], OctetsBMP(dessin, chemins[0])},
        {chemins[1], OctetsBMP(zones, chemins[1])},
        // The track file last: it names the images, which are in place by then.
        {chemins[2], TextePiste(zones, nom, image, carteZones, departs)},
    };
    // Replacement is forbidden for each file not in the agreed list. One that turns up meanwhile
    // ends in EFichierExistant, which EnregistrerPiste answers by asking again.
    for (TFichierEnsemble& f : fichiers)
        if (std::find(remplacables.begin(), remplacables.end(), f.Chemin) == remplacables.end())
            f.Remplacement = TRemplacement::Interdit;
    EcrireEnsemble(fichiers);
    return piste;
}

// Returns nothing when the user declines, without a message, or when the write fails, after a
// warning. Exceptions other than the two caught here go on to the caller.
std::optional<TPisteEcrite> EnregistrerPiste(const TBitmap& dessin,
                                             const std::array<TPoint, 8>& departs,
                                             const std::string& dossier, const std::string& nom) {
    // A file that appears between the question and the write is asked about in turn.
    for (int essai = 0;; ++essai) {
        // Rebuilt on each turn, so that an agreement given for an earlier question is not carried
        // over.
        std::vector<std::string> remplacables;
        const std::string question = QuestionRemplacementPiste(dossier, nom);
        if (!question.empty()) {
            if (!DemanderConfirmation(question)) return std::nullopt;
            for (const std::string& chemin : FichiersDePiste(dossier, nom))
                if (Existe(chemin)) remplacables.push_back(chemin);
        }
        try {
            return EcrirePiste(dessin, departs, dossier, nom, remplacables);
        } catch (const EFichierExistant& e) {
            // Turns 0, 1 and 2 start again with a new question; the fourth failure is reported,
            // which keeps the loop from running forever.
            if (essai < 3) continue;
            AfficherAvertissement(TexteEchecPiste(nom, e.what()));
            return std::nullopt;
        } catch (const EFCreateError& e) {
            AfficherAvertissement(TexteEchecPiste(nom, e.what()));
            return std::nullopt;
        }
    }
}

// Slots are shown from 1: with the first two placed the text reads "Départs placés : 1, 2 ;
// prochain clic : départ 3".
std::string TexteDeparts(const TDepartsPlaces& departs) {
    std::string places;
    for (std::size_t k = 0; k < departs.Points.size(); ++k)
        if (departs.Points[k]) places += (places.empty() ? "" : ", ") + std::to_string(k + 1);
    return "Départs placés : " + (places.empty() ? std::string("aucun") : places) +
           " ; prochain clic : départ " + std::to_string(departs.Prochain);
}

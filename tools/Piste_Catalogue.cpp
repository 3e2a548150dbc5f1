// The bundled tracks: four easy ones (wide, few terrains), four of middle grade, four
// for experts. Each shows some effect of the rules in a way that changes how it is driven.
#include "Piste_Catalogue.h"

namespace {

// An easy oval: long straights, wide open bends, the finish in front of the grandstand.
TDescriptionPiste Ovale() {
    TDescriptionPiste p;
    p.fichier = "ovale";
    p.nom = "Ovale de la plaine";
    p.commentaire = "circuit facile pour débuter, de deux à huit joueurs";
    p.niveau = "facile";
    p.controles = {{200, 80},  {320, 76},  {440, 80},  {530, 105}, {560, 170}, {562, 240},
                   {560, 310}, {530, 375}, {440, 400}, {320, 404}, {200, 400}, {110, 375},
                   {80, 310},  {78, 240},  {80, 170},  {110, 105}};
    p.demiLargeur = 40;
    p.verge = 22;
    p.zonesGif = true;
    p.arrivee = {320, 404};
    p.checkpoints = {{562, 240}, {320, 76}, {78, 240}};
    p.bacs = {{{585, 75}, 60, 14}, {{55, 400}, 60, 12}};
    p.flaques = {{{300, 68}, 11}};
    p.tribunes = {{230, 318, 180, 22}};
    p.arbres = 45;
    p.graine = 7;
    return p;
}

// A twisty loop: an S down the left side and a deep U in the middle of the board.
TDescriptionPiste Virages() {
    TDescriptionPiste p;
    p.fichier = "virages";
    p.nom = "Les virages du col";
    p.commentaire = "circuit sinueux, freinez avant les épingles";
    p.niveau = "difficile";
    p.controles = {{150, 415}, {330, 410}, {490, 410}, {565, 360}, {570, 260},
                   {560, 150}, {530, 80},  {450, 70},  {390, 110}, {360, 190},
                   {300, 232}, {240, 190}, {230, 110}, {170, 70},  {90, 90},
                   {70, 170},  {110, 250}, {80, 330},  {90, 400}};
    p.demiLargeur = 34;
    p.verge = 18;
    p.zonesGif = false;
    p.arrivee = {330, 410};
    p.checkpoints = {{570, 260}, {450, 70}, {300, 232}, {110, 250}};
    p.bacs = {{{300, 290}, 45, 18}};
    p.flaques = {{{566, 205}, 10}};
    p.arbres = 55;
    p.graine = 11;
    p.herbe = {2, 50};
    p.sable = {3, 30};
    p.huile = {-4, 3, 120};
    return p;
}

// Around a lake: the road hugs its shore, a sand beach on the right, oil at the bottom.
TDescriptionPiste Lac() {
    TDescriptionPiste p;
    p.fichier = "lac";
    p.nom = "Circuit du lac";
    p.commentaire = "le tour du lac, attention à l'huile et au sable";
    p.niveau = "moyen";
    p.controles = {{480, 85},  {330, 95},  {190, 80},  {100, 130}, {85, 240},  {110, 350},
                   {210, 405}, {320, 355}, {430, 400}, {530, 370}, {565, 280}, {555, 170}};
    p.demiLargeur = 38;
    p.verge = 20;
    p.zonesGif = true;
    p.arrivee = {330, 95};
    p.checkpoints = {{85, 240}, {320, 355}, {565, 280}};
    p.bacs = {{{495, 250}, 55, 16}};
    p.flaques = {{{250, 398}, 12}};
    p.lacs = {{{260, 230}, 95, 60}, {{400, 215}, 70, 50}};
    p.arbres = 40;
    p.graine = 5;
    p.huile = {3, 4, 125};
    return p;
}

} // namespace

std::vector<TDescriptionPiste> PistesFournies() {
    return {Ovale(), Lac(), Virages()};
}

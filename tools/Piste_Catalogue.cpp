// The bundled tracks: four easy ones (wide, few terrains), four of middle grade, four
// for experts. Each shows some effect of the rules in a way that changes how it is driven.
#include "Piste_Catalogue.h"

namespace {

// Each track's par is the one proved from start slot 1 (virolac-verifier --preuve), whose
// proof stands beside the track file (NAME.par): the generator writes the proof's par, and
// says "prouvé", while that proof holds for the track it draws.

// An easy oval: long straights, wide open bends, the finish in front of the grandstand.
TDescriptionPiste Ovale() {
    TDescriptionPiste p;
    p.fichier = "ovale";
    p.nom = "Ovale de la plaine";
    p.commentaire = "circuit facile pour débuter, de deux à huit joueurs";
    p.niveau = "facile";
    p.par = {31, 1};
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
    p.par = {43, 1};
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
    p.par = {31, 1};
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

// A wide loop through a pine forest: three long bends, grass and nothing else.
TDescriptionPiste Pins() {
    TDescriptionPiste p;
    p.fichier = "pins";
    p.nom = "La boucle des pins";
    p.commentaire = "large boucle en forêt, trois grands virages, rien que de l'herbe";
    p.niveau = "facile";
    p.par = {30, 1};
    p.controles = {{320, 75},  {400, 100}, {470, 160}, {530, 250}, {560, 340},
                   {520, 400}, {420, 408}, {320, 408}, {220, 408}, {120, 400},
                   {82, 340},  {110, 250}, {170, 160}, {240, 100}};
    p.demiLargeur = 42;
    p.verge = 20;
    p.arrivee = {320, 408};
    p.checkpoints = {{530, 250}, {320, 75}, {110, 250}};
    p.decor = TDecor::Foret;
    p.arbres = 110;
    p.graine = 23;
    return p;
}

// An airfield: the runway is a long straight that ends in a tight hairpin, with a gravel
// bed beyond it for those who brake too late.
TDescriptionPiste Aerodrome() {
    TDescriptionPiste p;
    p.fichier = "aerodrome";
    p.nom = "Circuit de l'aérodrome";
    p.commentaire = "la piste d'envol en ligne droite : freinez à temps avant l'épingle";
    p.niveau = "facile";
    p.par = {32, 1};
    p.controles = {{110, 405}, {300, 408}, {470, 405}, {540, 385}, {560, 335},
                   {530, 292}, {460, 280}, {390, 270}, {340, 220}, {310, 150},
                   {250, 100}, {160, 95},  {95, 145},  {80, 250},  {85, 345}};
    p.demiLargeur = 38;
    p.verge = 18;
    p.arrivee = {80, 250};
    p.checkpoints = {{300, 408}, {560, 335}, {310, 150}};
    p.bacs = {{{610, 360}, 70, 16, TSol::Gravier}};
    p.axes = {{{{115, 405}, {470, 405}}}};
    p.batiments = {{TGenreBatiment::Hangar, 420, 40, 90, 50},
                   {TGenreBatiment::Hangar, 530, 40, 80, 50},
                   {TGenreBatiment::Tour, 455, 150, 26, 26}};
    p.decor = TDecor::Aerodrome;
    p.arbres = 18;
    p.graine = 31;
    return p;
}

// Among dunes: a broad loop with a dip on top, sand at the outside of two bends.
TDescriptionPiste Dunes() {
    TDescriptionPiste p;
    p.fichier = "dunes";
    p.nom = "Circuit des dunes";
    p.commentaire = "large et rapide au milieu des dunes, du sable au bord des virages";
    p.niveau = "facile";
    p.par = {31, 1};
    p.controles = {{130, 115}, {250, 75},  {360, 130}, {470, 80},  {560, 125}, {570, 240},
                   {535, 350}, {420, 405}, {280, 400}, {150, 380}, {85, 300},  {80, 190}};
    p.demiLargeur = 40;
    p.verge = 18;
    p.arrivee = {280, 400};
    p.checkpoints = {{80, 190}, {360, 130}, {570, 240}};
    p.bacs = {{{610, 60}, 60, 14}, {{30, 420}, 60, 14}};
    p.decor = TDecor::Desert;
    p.arbres = 45;
    p.graine = 41;
    return p;
}

// A figure of eight: the road crosses itself on a bridge. At the crossing the two roads are
// one in the zone map, so the checkpoints on both loops keep a lap to the whole figure.
TDescriptionPiste Huit() {
    TDescriptionPiste p;
    p.fichier = "huit";
    p.nom = "Le huit du viaduc";
    p.commentaire = "un huit qui passe sur son viaduc : huit checkpoints, deux boucles";
    p.niveau = "moyen";
    p.par = {37, 1};
    p.controles = {{320, 240}, {390, 172}, {470, 128}, {550, 145}, {585, 240}, {550, 335},
                   {470, 352}, {390, 308}, {320, 240}, {250, 172}, {170, 128}, {90, 145},
                   {55, 240},  {90, 335},  {170, 352}, {250, 308}};
    p.demiLargeur = 30;
    p.verge = 14;
    p.arrivee = {585, 240};
    p.checkpoints = {{470, 352}, {250, 172}, {170, 128}, {55, 240},
                     {170, 352}, {390, 172}, {550, 145}};
    p.ponts = {{{300, 221}, 58}};
    p.bacs = {{{90, 40}, 45, 14}};
    p.flaques = {{{105, 318}, 10}};
    p.decor = TDecor::Vignes;
    p.arbres = 35;
    p.graine = 53;
    return p;
}

// A refinery: the chicane at the bottom is covered in oil, which throws the car
// sideways, down the board, as it weaves through.
TDescriptionPiste Raffinerie() {
    TDescriptionPiste p;
    p.fichier = "raffinerie";
    p.nom = "La raffinerie";
    p.commentaire = "chicane huileuse : la glisse vous jette sur le côté";
    p.niveau = "moyen";
    p.par = {37, 1};
    p.controles = {{130, 95},  {300, 88},  {470, 95},  {555, 140}, {570, 240},
                   {545, 340}, {480, 402}, {420, 408}, {388, 386}, {372, 335},
                   {345, 302}, {300, 300}, {272, 330}, {258, 385}, {222, 408},
                   {140, 402}, {85, 340},  {78, 230},  {85, 140}};
    p.demiLargeur = 32;
    p.verge = 16;
    p.arrivee = {300, 88};
    p.checkpoints = {{570, 240}, {420, 408}, {78, 230}};
    p.flaques = {{{374, 345}, 20}, {{340, 306}, 20}, {{292, 304}, 20}, {{268, 345}, 20}};
    p.huile = {0, 7, 110};
    p.bacs = {{{620, 60}, 50, 14}};
    p.batiments = {
        {TGenreBatiment::Citerne, 200, 170, 70, 70}, {TGenreBatiment::Citerne, 290, 160, 56, 56},
        {TGenreBatiment::Citerne, 370, 175, 64, 64}, {TGenreBatiment::Hangar, 135, 250, 95, 30},
        {TGenreBatiment::Citerne, 20, 420, 40, 40},  {TGenreBatiment::Citerne, 590, 410, 44, 44}};
    p.decor = TDecor::Industrie;
    p.arbres = 14;
    p.graine = 61;
    return p;
}

// A quarry: a long hairpin reaches into the middle, and a sand trap fills its inside, so
// that cutting the hairpin short leaves the car crawling in the sand.
TDescriptionPiste Carrieres() {
    TDescriptionPiste p;
    p.fichier = "carrieres";
    p.nom = "Les carrières";
    p.commentaire = "une longue épingle, du sable à l'intérieur : couper coûte cher";
    p.niveau = "moyen";
    p.par = {50, 1};
    p.controles = {{110, 80},  {300, 75},  {480, 80},  {560, 115}, {565, 165}, {520, 185},
                   {430, 190}, {330, 198}, {262, 210}, {232, 248}, {262, 286}, {330, 298},
                   {430, 306}, {520, 312}, {568, 345}, {560, 395}, {480, 412}, {300, 412},
                   {130, 405}, {80, 340},  {75, 230},  {85, 130}};
    p.demiLargeur = 30;
    p.verge = 14;
    p.arrivee = {300, 412};
    p.checkpoints = {{75, 230}, {300, 75}, {568, 345}};
    p.terrainsLibres = {{{255, 248}, {300, 248}, 22, TSol::Sable}};
    p.decor = TDecor::Carriere;
    p.arbres = 40;
    p.graine = 71;
    return p;
}

// A snowy pass: the road dips into a valley, and at the bottom left a narrow gap between
// two concrete walls, in a tight bend, lets through only a car that has slowed down.
TDescriptionPiste Goulet() {
    TDescriptionPiste p;
    p.fichier = "goulet";
    p.nom = "Le goulet des neiges";
    p.commentaire = "un passage étroit entre deux murs, dans un virage serré : au ralenti";
    p.niveau = "difficile";
    p.par = {44, 1};
    p.controles = {{100, 95},  {210, 72},  {300, 98},  {345, 175}, {390, 235},
                   {435, 175}, {475, 98},  {565, 78},  {595, 160}, {560, 250},
                   {520, 320}, {560, 390}, {470, 422}, {330, 410}, {200, 420},
                   {110, 405}, {78, 330},  {110, 240}, {75, 170}};
    p.demiLargeur = 28;
    p.verge = 14;
    p.arrivee = {330, 410};
    p.checkpoints = {{78, 330}, {210, 72}, {390, 235}, {595, 160}};
    p.goulets = {{{105, 402}, 36, 9, 0}};
    p.batiments = {{TGenreBatiment::Chalet, 200, 170, 60, 40},
                   {TGenreBatiment::Chalet, 250, 250, 44, 32},
                   {TGenreBatiment::Chalet, 440, 270, 50, 36}};
    p.decor = TDecor::Neige;
    p.arbres = 70;
    p.graine = 83;
    return p;
}

// Meadows: the road runs out to a round loop and back; at the corner on the left, the
// meadow is a short cut, but its grass grips so little that it pays only to a slow car.
TDescriptionPiste Pres() {
    TDescriptionPiste p;
    p.fichier = "pres";
    p.nom = "Le raccourci des prés";
    p.commentaire = "le pré coupe le virage, mais son herbe ne paie qu'au ralenti";
    p.niveau = "difficile";
    p.par = {36, 1};
    p.controles = {{110, 95},  {250, 80},  {330, 120}, {380, 190}, {440, 200}, {520, 160},
                   {592, 230}, {560, 320}, {480, 335}, {430, 300}, {370, 310}, {330, 380},
                   {250, 410}, {150, 410}, {88, 400},  {78, 330},  {80, 180}};
    p.demiLargeur = 28;
    p.verge = 14;
    p.arrivee = {250, 80};
    p.checkpoints = {{592, 230}, {250, 410}, {80, 250}};
    p.terrainsLibres = {{{150, 345}, {150, 345}, 42, TSol::Herbe}};
    p.herbe = {3, 30};
    p.batiments = {{TGenreBatiment::Grange, 200, 200, 70, 44},
                   {TGenreBatiment::Grange, 240, 270, 40, 30}};
    p.decor = TDecor::Campagne;
    p.arbres = 30;
    p.graine = 97;
    return p;
}

// A racecourse: a long oval around a narrow central strip split by a low stone wall. The
// wall is an obstacle of its own colour, and a move stops before the last obstacle colour it
// meets: a car on the lower straight crosses the wall when it ends its move against one of
// the bollards beyond it, and cuts the far bend short.
TDescriptionPiste Hippodrome() {
    TDescriptionPiste p;
    p.fichier = "hippodrome";
    p.nom = "L'hippodrome";
    p.commentaire = "le muret se franchit si le coup finit contre une borne : coupez l'épingle";
    p.niveau = "difficile";
    p.par = {27, 1};
    p.controles = {{320, 295}, {450, 295}, {530, 290}, {575, 240}, {530, 190}, {450, 185},
                   {320, 185}, {190, 185}, {110, 190}, {65, 240},  {110, 290}, {190, 295}};
    p.demiLargeur = 28;
    p.verge = 14;
    p.arrivee = {320, 295};
    p.checkpoints = {{470, 185}, {65, 240}};
    p.terrainsLibres = {{{130, 240}, {510, 240}, 27, TSol::Herbe}};
    p.murets = {{{{60, 240}, {580, 240}}, 2.5}};
    // Bollards on both sides, close enough to the wall that a car standing between the
    // wall and the bollards on one side can end a move against one on the other, from rest.
    // Only the crossing up at the far end pays: any other skips a checkpoint.
    for (int x = 164; x <= 532; x += 16) {
        p.bornes.push_back({x + 0.0, 233.0});
        p.bornes.push_back({x + 8.0, 247.0});
    }
    p.tribunes = {{150, 60, 340, 40}, {150, 380, 340, 40}};
    p.arbres = 40;
    p.graine = 101;
    return p;
}

} // namespace

std::vector<TDescriptionPiste> PistesFournies() {
    return {Ovale(),     Pins(), Aerodrome(), Dunes(),  Lac(),  Raffinerie(),
            Carrieres(), Huit(), Virages(),   Goulet(), Pres(), Hippodrome()};
}

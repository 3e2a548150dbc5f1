// Start points: each slot set, on the board, off the obstacles and apart from the others.
#include "Verifier_Departs.h"

#include "Course_Moteur.h"

// A slot never set or off the road stops the lap search when it is player 1's.
void VerifierDeparts(TVerification& verif) {
    // Numbers of the slots that no line set, joined with commas so that one finding names them
    // together: slots 3 and 5 missing give "3, 5".
    std::string jamais;
    for (int k = 1; k <= TDeparts::Nombre; ++k) {
        const int ligne = verif.LigneDepart[static_cast<std::size_t>(k)];
        // A slot without a line has no coordinates from the file, so the checks on its point are
        // skipped.
        if (ligne == 0) {
            jamais += (jamais.empty() ? "" : ", ") + std::to_string(k);
            continue;
        }
        const TPoint p = verif.Circuit.Departs[k];
        if (p.X < 0 || p.Y < 0 || p.X >= LargeurPlateau || p.Y >= HauteurPlateau) {
            verif.Constat(ligne, TGravite::Erreur, "depart-hors-plateau",
                          "le départ " + std::to_string(k) + " " + TextePoint(p) +
                              " est hors du plateau (0 à 639, 0 à 479)");
            if (k == 1) verif.RechercheImpossible = true;
            continue;
        }
        // Zones is null when no zone map was loaded, and the obstacle check is then skipped. The
        // board test above has already kept p below the board's width and height. Column 0 and row
        // 0 are left out, as in the census of VerifierCouleurs.
        if (verif.Circuit.Zones && p.X > 0 && p.Y > 0) {
            const TCouleur c = verif.Circuit.Zones->Pixel(p.X, p.Y);
            const TEffetLu* e = verif.EffetDe(c);
            if (e && e->effet.Genre == geObstacle) {
                verif.Constat(ligne, TGravite::Erreur, "depart-sur-obstacle",
                              "le départ " + std::to_string(k) + " " + TextePoint(p) +
                                  " est sur un obstacle (" + TexteCouleur(c) + ", ligne " +
                                  std::to_string(e->ligne) + ") : la voiture ne peut pas bouger");
                if (k == 1) verif.RechercheImpossible = true;
            }
        }
        // Looks only at lower slots, so a pair is reported once, on the line of the higher slot.
        // The break keeps one finding per slot: if 1, 2 and 3 share a point, 2 and 3 are each
        // reported against 1.
        for (int autre = 1; autre < k; ++autre)
            if (verif.LigneDepart[static_cast<std::size_t>(autre)] != 0 &&
                verif.Circuit.Departs[autre] == p) {
                verif.Constat(ligne, TGravite::Avertissement, "depart-partage",
                              "le départ " + std::to_string(k) + " " + TextePoint(p) +
                                  " est le même point que le départ " + std::to_string(autre));
                break;
            }
    }
    if (!jamais.empty()) {
        verif.Constat(0, TGravite::Avertissement, "depart-non-defini",
                      "départ(s) " + jamais +
                          " jamais défini(s) : dans une course à 8 joueurs, ces joueurs partent de "
                          "(0, 0) ou du départ d'une piste chargée avant");
        if (verif.LigneDepart[1] == 0) verif.RechercheImpossible = true;
    }
}

// virolac-rejeu: the command line, the report of every move, the PNG and the animated GIF.
#include "Rejeu_Programme.h"

#include "Course_Animation.h"
#include "Course_Moteur.h"
#include "Course_Traces.h"
#include "Erreurs.h"
#include "ImageEcriture.h"
#include "Nombres.h"
#include "Plateau_Dessin.h"
#include "SortiesCommande.h"
#include "Texte.h"

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <memory>
#include <optional>
#include <set>

namespace {

// Turns a saved race into a text report and, when asked, a GIF and a PNG. ExecuterRejeu parses the
// arguments, examines the output names, reads the replay and its track, then has RejouerCoups play
// the moves. A callback given to that replay does the work of each move: it keeps the move, prints
// its line and adds a film frame, so report and film come from the same pass. The standings
// follow, and only once the whole report is flushed are the PNG written and the GIF finished.
const char* Usage =
    "usage : virolac-rejeu FICHIER.vlr [--pistes DOSSIER] [--gif FICHIER.gif] [--png FICHIER.png]\n"
    "  --pistes DOSSIER  cherche la piste dans ce dossier (par défaut, à côté du rejeu)\n"
    "  --gif FICHIER     écrit la course en GIF animé, une image par coup, avec les traces\n"
    "  --png FICHIER     écrit le plateau final avec toutes les traces\n"
    "Sortie : 0 rejeu valide, 1 rejeu refusé, 2 fichier illisible ou impossible à écrire.\n";

std::string TextePoint(TPoint p) {
    return "(" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ")";
}

// A factor in hundredths with a decimal comma: 120 gives "1,20".
std::string Centiemes(std::int32_t v) {
    char s[32];
    // Widened before the sign is changed, as the lowest 32-bit value has no positive counterpart.
    // The sign is printed apart because the division would lose it: -5 gives "-0,05".
    const long long a = v < 0 ? -static_cast<long long>(v) : v;
    std::snprintf(s, sizeof s, "%s%lld,%02lld", v < 0 ? "-" : "", a / 100, a % 100);
    return s;
}

// The meaning of Valeur1 to Valeur3 depends on Genre: for grip, a duration and hundredths of the
// base radius; for speed, the drift in x and y and a factor in hundredths. The obstacle that
// stopped a move does not come here: DecrireCoup words it itself.
std::string DecrireEffet(const TEffet& e) {
    switch (e.Genre) {
    case geAdherence: {
        // The radius that the grip gives, as the engine computes it.
        std::int32_t rayon = Enveloppe32(ArrondiProduit(RayonBase, e.Valeur2 / 100.0));
        if (rayon < RayonMinimum) rayon = RayonMinimum;
        return "adhérence : rayon " + std::to_string(rayon) + " pendant " +
               std::to_string(e.Valeur1) + " coup(s)";
    }
    case geVitesse:
        return "vitesse : élan ×" + Centiemes(e.Valeur3) + ", dérive " +
               TextePoint(TPoint{e.Valeur1, e.Valeur2});
    case geCheckpoint:
        return "checkpoint " + std::to_string(e.Valeur1);
    default:
        return "obstacle traversé";
    }
}

std::string Tours(const TCoupJoue& c) {
    // The cast takes the difference modulo 256, so a lap counter going from 255 to 0 still counts
    // as one lap.
    const int faits = static_cast<std::uint8_t>(c.ToursApres - c.ToursAvant);
    if (faits == 0) return {};
    if (faits == 1) return "tour " + std::to_string(c.ToursApres) + " terminé";
    return std::to_string(faits) + " tours terminés (" + std::to_string(c.ToursApres) + ")";
}

// The level is inserted just before the last character of NomComplet's text, which must therefore
// not be empty for a computer player.
std::string NomPresente(const TEnteteRejeu& entete, int k) {
    std::string nom = NomComplet(entete, k);
    const TJoueurCourse& j = entete.Joueurs[static_cast<std::size_t>(k)];
    // A computer's own name does not say what it is.
    if (j.Ordinateur)
        nom.insert(nom.size() - 1,
                   std::string(j.Nom.empty() ? ", " : ", ordinateur ") + NomNiveau(j.Niveau));
    return nom;
}

// Role 1 is among the roles that CouleursDessinees lists, so the trails' colours are offered to
// the GIF's palette. ImagePlateau and TImagesCourse both use this function, which keeps the PNG
// and the film alike.
TCouleur CouleurTrace(std::uint8_t joueur) {
    return CouleurJoueur(joueur, 1);
}

// The race reduced to what its board shows (each car at its last position, the circle of the
// player to move), drawn as DessinerPlateau draws it, without copying the positions before.
TBitmap PlateauSeul(const TPartieCourse& partie) {
    TPartieCourse plateau;
    plateau.Circuit = partie.Circuit;
    plateau.JoueurCourant = partie.JoueurCourant;
    for (const auto& j : partie.Joueurs) {
        // Built from the last position alone, so the cost of a frame does not grow with the race.
        // The other fields are copied one by one: any further field that the drawing comes to read
        // must be added here, or the frames will differ from ImagePlateau.
        auto seul = std::make_unique<TJoueurInfos>(j->DernierePosition());
        seul->Cible = j->Cible;
        seul->RayonCible = j->RayonCible;
        seul->ToursEffet = j->ToursEffet;
        seul->FacteurVitesse = j->FacteurVitesse;
        seul->DeriveX = j->DeriveX;
        seul->DeriveY = j->DeriveY;
        seul->FacteurZone = j->FacteurZone;
        seul->CheckpointsPasses = j->CheckpointsPasses;
        seul->Tours = j->Tours;
        plateau.Joueurs.push_back(std::move(seul));
    }
    DessinerPlateau(plateau);
    // Moved explicitly: the bitmap belongs to a local race about to be destroyed, and returning a
    // dereferenced pointer would otherwise copy it.
    return std::move(*plateau.Rendu);
}

// French keeps the singular for zero: "0 tour", "1 tour", "2 tours".
std::string Compte(int n, const char* nom) {
    return std::to_string(n) + " " + nom + (n > 1 ? "s" : "");
}

// A report that its reader no longer takes (a pipe closed, a full disk) is a failed write:
// the run stops there, its outputs not written.
void VerifierSortie(const std::ostream& sortie) {
    if (!sortie) throw EFCreateError("Impossible d'écrire dans la sortie standard");
}

// An empty string means that the argument was not given; ExecuterRejeu decides by that which
// outputs to make.
struct TArguments {
    std::string Fichier, Pistes, Gif, Png;
};

// The command line, or a message for the user.
std::optional<TArguments> Analyser(const std::vector<std::string>& arguments,
                                   std::string& message) {
    TArguments a;
    std::set<std::string> donnees; // the options seen so far
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& x = arguments[i];
        // Where the option's value goes, or null when the argument is not one of the three
        // options.
        std::string* valeur = x == "--pistes" ? &a.Pistes
                              : x == "--gif"  ? &a.Gif
                              : x == "--png"  ? &a.Png
                                              : nullptr;
        if (valeur != nullptr) {
            // The second one would silently take the first one's place.
            if (!donnees.insert(x).second) {
                message = "l'option " + x + " est donnée deux fois";
                return std::nullopt;
            }
            // An empty value is refused here because it would later read as an option not given,
            // and the output would be skipped without a word.
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                message = x + (x == "--pistes" ? " attend un nom de dossier"
                                               : " attend un nom de fichier");
                return std::nullopt;
            }
            *valeur = arguments[++i];
        } else if (x.size() > 1 && x[0] == '-') {
            // A lone "-" does not reach this branch: being one character long, it is taken as a
            // file name.
            message = "option inconnue " + x;
            return std::nullopt;
        } else if (a.Fichier.empty()) {
            a.Fichier = x;
        } else {
            message = "un seul fichier de rejeu à la fois";
            return std::nullopt;
        }
    }
    if (a.Fichier.empty()) {
        message = "quel fichier de rejeu ?";
        return std::nullopt;
    }
    return a;
}

} // namespace

std::string DecrireCoup(const TCoupJoue& coup, std::int32_t nbCheckpoints) {
    std::string t = "clic " + TextePoint(coup.Clic) + " -> " + TextePoint(coup.Arrivee);
    // The size matches no index, so it stands for "no obstacle" in the loop below. Only the last
    // obstacle can be the one that stopped the move; those before it were crossed.
    std::size_t dernierObstacle = coup.Effets.size();
    for (std::size_t i = 0; i < coup.Effets.size(); ++i)
        if (coup.Effets[i].Genre == geObstacle) dernierObstacle = i;
    // The checkpoints count as the engine counts them: only the next one expected.
    std::uint8_t passes = coup.CheckpointsAvant;
    for (std::size_t i = 0; i < coup.Effets.size(); ++i) {
        const TEffet& e = coup.Effets[i];
        t += " ; ";
        if (i == dernierObstacle && coup.Arrete) {
            t += "arrêt avant l'obstacle en " + TextePoint(coup.Obstacle);
        } else if (e.Genre == geCheckpoint && e.Valeur1 != passes + 1) {
            // A checkpoint out of order leaves the count as it was, so the same one is still
            // expected afterwards.
            t += "checkpoint " + std::to_string(e.Valeur1) + " hors d'ordre (ignoré)";
        } else {
            t += DecrireEffet(e);
            // The count returns to 0 when a lap is complete. With 3 checkpoints and 2 passed
            // before the move, checkpoint 3 is in order and brings the count to 3, then 0; a
            // checkpoint 1 met later in the same move is in order too.
            if (e.Genre == geCheckpoint && ++passes == nbCheckpoints) passes = 0;
        }
    }
    if (const std::string tours = Tours(coup); !tours.empty()) t += " ; " + tours;
    return t;
}

TBitmap ImagePlateau(const TPartieCourse& partie, const std::vector<TCoupJoue>& coups) {
    const std::unique_ptr<TPartieCourse> copie = partie.Copie();
    DessinerPlateau(*copie);
    // A bitmap of its own, so that the trails do not go into the render buffer and the picture
    // outlives the copied race.
    TBitmap image = *copie->Rendu;
    DessinerTraces(image, partie, coups, CouleurTrace);
    return image;
}

TImagesCourse::TImagesCourse() : traces_(LargeurRendu, HauteurRendu, CouleurTrace) {}

// The reference is to image_, which the next call replaces: use the frame before asking for
// another.
const TBitmap& TImagesCourse::Image(const TPartieCourse& partie,
                                    const std::vector<TCoupJoue>& coups) {
    // The layer must take in the latest move before Poser, or the frame would lack its line. The
    // board is redrawn whole each time; only the layer carries trails from one frame to the next.
    traces_.Suivre(partie, coups);
    image_ = PlateauSeul(partie);
    traces_.Poser(image_);
    return image_;
}

// Five colours a player, roles 0 to 4: three players give 15 entries.
std::vector<TCouleur> CouleursDessinees(int nbJoueurs) {
    std::vector<TCouleur> couleurs;
    for (int k = 0; k < nbJoueurs; ++k)
        for (std::uint8_t role = 0; role <= 4; ++role)
            couleurs.push_back(CouleurJoueur(static_cast<std::uint8_t>(k), role));
    return couleurs;
}

int ExecuterRejeu(const std::vector<std::string>& arguments, std::ostream& sortie,
                  std::ostream& erreurs) {
    std::string message;
    const std::optional<TArguments> a = Analyser(arguments, message);
    if (!a) {
        erreurs << "virolac-rejeu : " << TexteDepuisOctets(message) << '\n' << Usage;
        return 2;
    }
    try {
        // The outputs first: what each one is, and none twice nor over the replay.
        std::vector<std::string> noms;
        for (const std::string* nom : {&a->Gif, &a->Png})
            if (!nom->empty()) noms.push_back(*nom);
        const std::vector<TSortieCommande> sorties = ExaminerSorties(noms);
        // Call it only with a name that was put in `noms`: the search result is dereferenced
        // without a test for "not found".
        const auto sortieDe = [&](const std::string& nom) {
            return *std::find_if(sorties.begin(), sorties.end(),
                                 [&](const TSortieCommande& s) { return s.Chemin == nom; });
        };
        if (const auto rejeu = IdentiteFichier(a->Fichier)) RefuserEntrees(sorties, {*rejeu});

        // Created at the first callback, since the palette needs the track's picture and the
        // number of players.
        std::unique_ptr<TGifAnime> gif;
        std::unique_ptr<TImagesCourse> images; // the frames, each drawn from the last
        std::size_t coupsAnnonces = 0;
        int numero = 0;
        std::vector<TCoupJoue> coups; // the moves so far, for the frames' trails
        // Declared before the callback, which holds it by reference and reads its header at each
        // move; it must be filled before RejouerCoups runs.
        TRejeu lu;
        const TSuiviRejeu suivi = [&](const TPartieCourse& partie, const TCoupJoue* coup,
                                      const TClicRejeu*) {
            if (coup != nullptr) {
                coups.push_back(*coup);
                ++numero;
                sortie << std::setw(3) << numero << ". " << NomComplet(lu.Entete, coup->Joueur)
                       << " : " << DecrireCoup(*coup, partie.Circuit.NbCheckpoints) << '\n';
                VerifierSortie(sortie);
            }
            if (a->Gif.empty()) return;
            if (!gif) {
                gif = std::make_unique<TGifAnime>(
                    sortieDe(a->Gif), LargeurRendu, HauteurRendu,
                    TPaletteGif(partie.Circuit.Image.get(),
                                CouleursDessinees(partie.NombreJoueurs())));
                images = std::make_unique<TImagesCourse>();
            }
            // The null move is tested first: in a replay without moves, 0 == 0 would otherwise
            // give the start frame the closing time. With 12 moves, a start frame lasts 100,
            // eleven frames 20 and the last 400, or 7.2 seconds in all.
            const int duree = coup == nullptr                 ? DureeDepart
                              : coups.size() == coupsAnnonces ? DureeFin
                                                              : DureeCoup;
            gif->Ajouter(images->Image(partie, coups), duree);
        };

        lu = LireRejeu(a->Fichier);
        coupsAnnonces = lu.Coups.size();
        const std::string cheminPiste = TrouverPiste(a->Fichier, lu.Piste.Fichier, a->Pistes);
        // One reading of the track and its images serves the check, the load and the
        // outputs' own check, which comes before anything is drawn.
        const TPisteLue piste(cheminPiste);
        RefuserEntrees(sorties, piste.Identites());
        VerifierEmpreinte(lu, piste);
        std::vector<std::string> messages;
        const TRenseignementCircuit circuit = ChargerPisteRejeu(piste, messages);
        for (const std::string& m : messages)
            erreurs << "virolac-rejeu : avertissement : " << TexteDepuisOctets(m) << '\n';

        // Printed only after VerifierEmpreinte has returned, which is what allows the line to say
        // that the track is unchanged.
        sortie << "Rejeu " << TexteDepuisOctets(a->Fichier) << " : piste "
               << TexteDepuisOctets(cheminPiste);
        if (!circuit.Nom.empty()) sortie << " (" << TexteDepuisOctets(circuit.Nom) << ")";
        sortie << ", inchangée depuis l'enregistrement\n";
        sortie << "Joueurs : ";
        for (std::size_t k = 0; k < lu.Entete.Joueurs.size(); ++k)
            sortie << (k > 0 ? ", " : "") << NomPresente(lu.Entete, static_cast<int>(k));
        sortie << "\nTours à faire : "
               << (lu.Entete.ToursAFaire > 0 ? std::to_string(lu.Entete.ToursAFaire)
                                             : std::string("aucun, course sans fin"))
               << "\n\n";

        const TCourseRejouee course = RejouerCoups(circuit, lu, suivi);
        // `coups` was filled by the callback, with or without a GIF, so its size is the number of
        // moves reported.
        sortie << "\nClassement après " << Compte(static_cast<int>(coups.size()), "coup") << " :\n";
        for (const TPlace& p : Classement(*course.Partie))
            sortie << "  " << p.Place << ". " << NomComplet(lu.Entete, p.Joueur) << " : "
                   << Compte(p.Tours, "tour") << ", prochain checkpoint " << p.ProchainCheckpoint
                   << ", " << Compte(p.Coups, "coup") << '\n';
        if (course.Fin.Terminee) sortie << TexteResultat(lu.Entete, course.Fin) << '\n';
        // The whole report has reached its reader before any output is put in place.
        sortie.flush();
        VerifierSortie(sortie);
        if (!a->Png.empty())
            EcrireSortie(sortieDe(a->Png), OctetsPNG(ImagePlateau(*course.Partie, coups), a->Png));
        // Last of all: an exception raised earlier, by the report or the PNG, leaves the film
        // unfinished.
        if (gif) gif->Terminer();
        return 0;
    } catch (const ERejeuRefuse& e) {
        // Handlers are tried in order, so this one must stay ahead of the general one for a
        // refused replay to return 1.
        erreurs << "virolac-rejeu : " << TexteDepuisOctets(a->Fichier) << " : "
                << TexteDepuisOctets(e.what()) << '\n';
        return 1;
    } catch (const Exception& e) {
        erreurs << "virolac-rejeu : " << TexteDepuisOctets(e.what()) << '\n';
        return 2;
    }
}

// Track checking: lines and keys, numbers, images, the zone map's colours and the race.
#include "VerifierCircuit.h"

#include "Course_ChargementCircuit.h"
#include "Course_Moteur.h"
#include "Erreurs.h"
#include "ImageLecture.h"
#include "Nombres.h"
#include "Texte.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

namespace {

const std::array<const char*, 6> Cles{"nom", "image", "zones", "effet", "nb_checkpoints", "depart"};

bool EstCle(const std::string& mot) {
    return std::find(Cles.begin(), Cles.end(), mot) != Cles.end();
}

std::string Guillemets(const std::string& octets) {
    return "«" + TexteLisible(octets) + "»";
}

// French decimal comma, one decimal.
std::string Decimal(double v) {
    char tampon[32];
    std::snprintf(tampon, sizeof tampon, "%.1f", v);
    std::string s = tampon;
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

std::string TextePoint(TPoint p) {
    return "(" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ")";
}

// The editor's terrains, drawn colours, with their grammatical gender for the messages.
struct TTerrain {
    const char* nom;
    TCouleur couleur;
    bool feminin;
};
constexpr std::array<TTerrain, 5> Terrains{{{"Falaise", 0x00639C, true},
                                            {"Herbe", 0x00CE00, true},
                                            {"Huile", 0x633100, true},
                                            {"Route", 0xCECECE, true},
                                            {"Sable", 0x00CEFF, false}}};

const TTerrain* Terrain(TCouleur c) {
    for (const TTerrain& t : Terrains)
        if (t.couleur == c) return &t;
    return nullptr;
}

// The editor's road, drawn or as a GIF stores it: without an effect, as it is meant to be.
bool EstRoute(TCouleur c) {
    const TTerrain* t = Terrain(c);
    if (t == nullptr)
        for (const TTerrain& u : Terrains)
            if (CouleurReduiteGIF(u.couleur) == c) t = &u;
    return t != nullptr && std::string_view(t->nom) == "Route";
}

// A line of the file as an editor shows it.
struct TLigne {
    int numero;
    std::string texte;
};

// Where an entry of the effect table came from.
struct TEffetLu {
    TEffet effet;
    int ligne;
};

class TVerificateur {
  public:
    TVerificateur(TRapportCircuit& r, const TOptionsVerification& o) : rapport_(r), options_(o) {}

    void Verifier(const std::string& contenu) {
        const std::vector<TLigne> lignes = Decouper(contenu);
        for (const TLigne& l : lignes)
            Analyser(l);
        Absences();
        Couleurs();
        Course();
        Barrages();
        Recherche();
        std::stable_sort(rapport_.Constats.begin(), rapport_.Constats.end(),
                         [](const TConstat& a, const TConstat& b) {
                             const int la =
                                 a.Ligne == 0 ? std::numeric_limits<int>::max() : a.Ligne;
                             const int lb =
                                 b.Ligne == 0 ? std::numeric_limits<int>::max() : b.Ligne;
                             return la < lb;
                         });
    }

  private:
    TRapportCircuit& rapport_;
    const TOptionsVerification& options_;
    TRenseignementCircuit& circuit_ = rapport_.Circuit;
    std::vector<TEffetLu> effets_;
    std::map<std::string, int> ligneCle_; // last line that set nom/image/zones/nb_checkpoints
    std::array<int, 9> ligneDepart_{};    // last line that set each slot (0: never)
    bool nbLu_ = false;                   // the last "nb_checkpoints" line held a number
    int premierArret_ = 0;                // first line at which the game's load stops
    bool zonesGIF_ = false;
    int derniereLigne_ = 0;

    void Constat(int ligne, TGravite g, const char* code, std::string message) {
        rapport_.Constats.push_back(TConstat{ligne, g, code, std::move(message)});
    }
    // The game raises an error here and reads no further line.
    void Arret(int ligne) {
        if (premierArret_ == 0) premierArret_ = ligne;
    }

    // ---- lines ----

    // Lines are the game's own, numbered as an editor numbers them: a CR, an LF or a CR LF
    // pair ends one, and the file ends at the first 0x1A.
    std::vector<TLigne> Decouper(const std::string& contenu) {
        std::vector<TLigne> lignes;
        ParcourirLignes(contenu, [&](std::string_view l) {
            lignes.push_back({static_cast<int>(lignes.size()) + 1, std::string(l)});
        });
        derniereLigne_ = lignes.empty() ? 1 : lignes.back().numero;
        const std::size_t fin = contenu.find('\x1A');
        if (fin != std::string::npos &&
            contenu.find_first_not_of(" \r\n\x1A\t", fin + 1) != std::string::npos) {
            // On the line after the last one read when the 0x1A begins a line.
            const bool enDebut = fin == 0 || contenu[fin - 1] == '\n' || contenu[fin - 1] == '\r';
            const int ligne = static_cast<int>(lignes.size()) + (enDebut ? 1 : 0);
            Constat(std::max(1, ligne), TGravite::Erreur, "octet-1a",
                    "octet 0x1A (fin de fichier DOS) : le jeu arrête la lecture ici et ignore "
                    "tout ce qui suit");
        }
        return lignes;
    }

    void Analyser(const TLigne& l) {
        const std::string t = RetirerCommentaire(l.texte);
        if (t.empty()) return;
        const int n = l.numero;
        if (t[0] == ' ') {
            Constat(n, TGravite::Avertissement, "blanc-en-tete",
                    "la ligne commence par un blanc : le jeu l'ignore");
            return;
        }
        const bool sansBlanc = t.find(' ') == std::string::npos;
        const std::string cle = sansBlanc ? t : TexteAvant(" ", t);
        if (sansBlanc && EstCle(cle)) {
            Constat(n, TGravite::Avertissement, "cle-sans-texte",
                    "clé «" + cle + "» sans rien après elle : le jeu ignore la ligne");
            return;
        }
        if (!EstCle(cle)) {
            const std::string avantTab = cle.substr(0, cle.find('\t'));
            if (cle.find('\t') != std::string::npos && EstCle(avantTab))
                Constat(n, TGravite::Avertissement, "tabulation-apres-cle",
                        "tabulation après la clé «" + avantTab +
                            "» : seul un blanc la sépare du reste ; le jeu ignore la ligne");
            else if (EstCle(MinusculesAscii(avantTab)))
                Constat(n, TGravite::Avertissement, "cle-majuscule",
                        "clé " + Guillemets(avantTab) + " : les clés s'écrivent en minuscules («" +
                            MinusculesAscii(avantTab) + "») ; le jeu ignore la ligne");
            else
                Constat(n, TGravite::Avertissement, "cle-inconnue",
                        "clé inconnue " + Guillemets(cle) + " : le jeu ignore la ligne");
            return;
        }
        if (cle == "nom") {
            circuit_.Nom = TexteApresDernier("nom ", t);
            Remplace(n, cle);
            Tronque(n, "nom ", t);
        } else if (cle == "image" || cle == "zones") {
            Remplace(n, cle);
            Tronque(n, cle + " ", t);
            auto bitmap = Image(n, TexteApresDernier(cle + " ", t), cle == "zones");
            (cle == "image" ? circuit_.Image : circuit_.Zones) = std::move(bitmap);
        } else if (cle == "effet") {
            Effet(n, t);
        } else if (cle == "nb_checkpoints") {
            Remplace(n, cle);
            nbLu_ = false;
            if (auto v = Nombre(n, TexteApres(" ", t), "nb_checkpoints")) {
                circuit_.NbCheckpoints = *v;
                nbLu_ = true;
            }
        } else {
            Depart(n, t);
        }
    }

    void Remplace(int n, const std::string& cle) {
        auto [it, nouveau] = ligneCle_.emplace(cle, n);
        if (!nouveau) {
            Constat(n, TGravite::Avertissement, "remplacement",
                    "«" + cle + "» remplace celui de la ligne " + std::to_string(it->second));
            it->second = n;
        }
    }

    // The game takes the text after the LAST occurrence of "key ": a value that holds it
    // again loses its beginning.
    void Tronque(int n, const std::string& sep, const std::string& t) {
        const std::string premier = TexteApres(sep, t), dernier = TexteApresDernier(sep, t);
        if (premier != dernier)
            Constat(n, TGravite::Avertissement, "texte-tronque",
                    "le jeu ne garde que " + Guillemets(dernier) + " : «" + sep +
                        "» apparaît aussi dans " + Guillemets(premier));
    }

    // One number in the run-time's syntax; every malformed one is reported with the
    // game's own text, and the check goes on.
    std::optional<std::int32_t> Nombre(int n, const std::string& item, const std::string& ou) {
        try {
            return StrToInt(item);
        } catch (const EConvertError& e) {
            // The game's text, with the item made readable.
            const std::string texte = e.what();
            std::string message = "'" + TexteLisible(item) + "'" +
                                  texte.substr(std::min(texte.size(), item.size() + 2));
            message += " (" + ou + ")";
            if (item.empty())
                message += " : nombre manquant ou deux blancs de suite";
            else if (item.back() == ' ')
                message += " : blanc en trop en fin de ligne";
            else if (item.find(' ') != std::string::npos)
                message += " : un seul nombre attendu ici";
            Constat(n, TGravite::Erreur, "nombre-malforme", message);
            Arret(n);
            return std::nullopt;
        }
    }

    void Effet(int n, const std::string& t) {
        TEffet e{};
        std::string reste = TexteApres("effet ", t);
        static const std::array<const char*, 4> noms{"couleur", "genre", "valeur 1", "valeur 2"};
        std::array<std::int32_t TEffet::*, 4> champs{&TEffet::Couleur, &TEffet::Genre,
                                                     &TEffet::Valeur1, &TEffet::Valeur2};
        bool complet = true;
        for (std::size_t k = 0; k < champs.size(); ++k) {
            const std::string item = TexteAvant(" ", reste);
            if (auto v = Nombre(n, item, std::string("effet, ") + noms[k]))
                e.*champs[k] = *v;
            else
                complet = false;
            reste = TexteApres(item + " ", reste);
        }
        if (auto v = Nombre(n, reste, "effet, valeur 3"))
            e.Valeur3 = *v;
        else
            complet = false;
        effets_.push_back({e, n});
        dernierEffet_[static_cast<TCouleur>(e.Couleur)] = effets_.size() - 1;
        circuit_.Effets.push_back(e);
        if (!complet) return;
        // A kind's values out of the ranges that the rules use.
        if (e.Genre < geObstacle || e.Genre > geCheckpoint)
            Constat(n, TGravite::Avertissement, "genre-inconnu",
                    "genre " + std::to_string(e.Genre) +
                        " : seuls 1 (obstacle), 2 (adhérence), 3 (vitesse) et 4 (checkpoint) "
                        "ont un effet");
        if (e.Genre == geAdherence && (e.Valeur1 < 0 || e.Valeur1 > 255))
            Constat(n, TGravite::Avertissement, "adherence-coups",
                    "adhérence pour " + std::to_string(e.Valeur1) +
                        " coups : le compte va de 0 à 255");
        if (e.Genre == geVitesse && e.Valeur3 <= 0)
            Constat(n, TGravite::Avertissement, "vitesse-facteur",
                    "facteur de vitesse " + std::to_string(e.Valeur3) +
                        " % : la voiture perd son élan ou repart en arrière");
    }

    void Depart(int n, const std::string& t) {
        std::string reste = TexteApres("depart ", t);
        const std::string indice = TexteAvant(" ", reste);
        reste = TexteApres(indice + " ", reste);
        const auto x = Nombre(n, TexteAvant(" ", reste), "depart, x");
        const auto y = Nombre(n, TexteApres(" ", reste), "depart, y");
        const auto k = Nombre(n, indice, "depart, numéro");
        if (!k) return;
        if (*k < 1 || *k > TDeparts::Nombre) {
            Constat(n, TGravite::Erreur, "depart-hors-plage",
                    "Numéro de départ incorrect : " + std::to_string(*k) + " (de 1 à " +
                        std::to_string(TDeparts::Nombre) + ")");
            Arret(n);
            return;
        }
        int& avant = ligneDepart_[static_cast<std::size_t>(*k)];
        if (avant != 0)
            Constat(n, TGravite::Avertissement, "remplacement",
                    "«depart " + std::to_string(*k) + "» remplace celui de la ligne " +
                        std::to_string(avant));
        avant = n;
        if (x) circuit_.Departs[*k].X = *x;
        if (y) circuit_.Departs[*k].Y = *y;
    }

    // ---- images ----

    TLecteurImages images_; // each image file read once

    std::shared_ptr<const TBitmap> Image(int n, const std::string& nom, bool zones) {
        const std::string repertoire = [&] {
            const std::size_t p = rapport_.Fichier.find_last_of("\\/");
            return p == std::string::npos ? std::string{} : rapport_.Fichier.substr(0, p);
        }();
        const std::string chemin = repertoire.empty() ? nom : repertoire + "/" + nom;
        const std::string extension = MajusculesAscii(TexteApres(".", nom));
        const std::string boite = "Erreur de chargement : l'image (" + TexteLisible(chemin) +
                                  ") n'a pas le format correct (640x480).";
        if (extension != "BMP" && extension != "GIF") {
            Constat(n, TGravite::Erreur, "image-extension",
                    boite + " : l'extension " + Guillemets(extension) +
                        " (après le premier «.» du nom) n'est ni BMP ni GIF");
            return nullptr;
        }
        if (zones) zonesGIF_ = extension == "GIF";
        TImageCircuit image;
        try {
            image = images_.Lire(chemin, extension == "GIF");
        } catch (const EFOpenError& e) {
            Constat(n, TGravite::Erreur, "image-absente", TexteLisible(e.what()));
            Arret(n);
            return nullptr;
        } catch (const Exception& e) {
            Constat(n, TGravite::Erreur, "image-illisible", TexteLisible(e.what()));
            Arret(n);
            return nullptr;
        }
        if (image.Chemin != chemin) {
            // Only the letter case can differ, and the folder of the track file exists.
            const std::size_t avant = chemin.size() - nom.size();
            Constat(n, TGravite::Note, "image-casse",
                    TexteLisible(nom) + " lu comme " + TexteLisible(image.Chemin.substr(avant)) +
                        " : le nom ne diffère que par la casse des lettres");
        }
        if (!image.Bitmap) {
            Constat(n, TGravite::Erreur, "image-taille",
                    boite + " : l'image fait " + std::to_string(image.Largeur) + "x" +
                        std::to_string(image.Hauteur));
            return nullptr;
        }
        return image.Bitmap;
    }

    // ---- what the file never says ----

    void Absences() {
        if (premierArret_ != 0 && premierArret_ < derniereLigne_)
            Constat(premierArret_, TGravite::Note, "arret-chargement",
                    "le jeu arrête le chargement à cette erreur et ne lit pas les lignes " +
                        std::to_string(premierArret_ + 1) + " à " + std::to_string(derniereLigne_));
        if (!ligneCle_.count("image"))
            Constat(0, TGravite::Erreur, "image-manquante",
                    "aucune ligne «image» : la piste n'a pas d'image de fond (ou garde celle de "
                    "la piste chargée avant)");
        if (!ligneCle_.count("zones"))
            Constat(0, TGravite::Erreur, "image-manquante",
                    "aucune ligne «zones» : la piste n'a pas de carte des zones (ou garde celle "
                    "de la piste chargée avant)");
        if (!ligneCle_.count("nb_checkpoints"))
            Constat(0, TGravite::Erreur, "nb-checkpoints",
                    "aucune ligne «nb_checkpoints» : 0 checkpoint par tour, aucun tour ne peut "
                    "être compté");
    }

    // ---- the zone map's colours ----

    std::map<TCouleur, long long> recensement_; // pixels that the engine reads, by colour

    // The entry of each colour that the engine finds: the last one of the table.
    std::unordered_map<TCouleur, std::size_t> dernierEffet_;

    const TEffetLu* EffetDe(TCouleur c) const {
        const auto it = dernierEffet_.find(c);
        return it == dernierEffet_.end() ? nullptr : &effets_[it->second];
    }

    static std::string Description(const TEffet* e) {
        if (e == nullptr) return "sans effet";
        switch (e->Genre) {
        case geObstacle:
            return "obstacle";
        case geAdherence: {
            TJoueurInfos j(TPoint{});
            j.FacteurZone = e->Valeur2 / 100.0;
            const std::int64_t r =
                std::max<std::int64_t>(ArrondiProduit(RayonBase, j.FacteurZone), RayonMinimum);
            return "adhérence : " + std::to_string(e->Valeur1) + " coup(s), rayon " +
                   std::to_string(r);
        }
        case geVitesse:
            return "vitesse : facteur " + std::to_string(e->Valeur3) + " %, dérive (" +
                   std::to_string(e->Valeur1) + ", " + std::to_string(e->Valeur2) + ")";
        case geCheckpoint:
            return "checkpoint " + std::to_string(e->Valeur1);
        default:
            return "genre " + std::to_string(e->Genre) + ", sans effet";
        }
    }

    static int Ecart(TCouleur a, TCouleur b) {
        int s = 0;
        for (int d = 0; d < 24; d += 8) {
            const int v = static_cast<int>((a >> d) & 0xFF) - static_cast<int>((b >> d) & 0xFF);
            s += v * v;
        }
        return s;
    }

    // The census colour nearest to c (the lowest of equally near ones). A zone map holds at
    // most 307,200 colours, so each search is bounded; the caller bounds their number.
    TCouleur PlusProche(TCouleur c) const {
        TCouleur proche = recensement_.begin()->first;
        int ecart = Ecart(proche, c);
        for (const auto& [col, nb] : recensement_)
            if (const int e = Ecart(col, c); e < ecart) proche = col, ecart = e;
        return proche;
    }

    void Couleurs() {
        if (!circuit_.Zones) return;
        const TBitmap& z = *circuit_.Zones;
        // Column 0 and row 0 are never read by the engine.
        for (int y = 1; y < z.Height(); ++y)
            for (int x = 1; x < z.Width(); ++x)
                ++recensement_[z.Pixel(x, y)];
        const double total = static_cast<double>(z.Width() - 1) * (z.Height() - 1);
        const int ligneZones = ligneCle_["zones"];

        // Effect entries hidden by a later one for the same colour.
        for (std::size_t i = 0; i < effets_.size(); ++i) {
            const TEffetLu* dernier = EffetDe(static_cast<TCouleur>(effets_[i].effet.Couleur));
            if (dernier != &effets_[i])
                Constat(effets_[i].ligne, TGravite::Avertissement, "effet-masque",
                        "la couleur " +
                            TexteCouleur(static_cast<TCouleur>(effets_[i].effet.Couleur)) +
                            " a un autre effet ligne " + std::to_string(dernier->ligne) +
                            " : le dernier seul compte");
        }
        // Effect colours that no pixel has; the nearest colour present is looked for for the
        // first ones only, which is all that a real track has.
        constexpr int IndicesMax = 256;
        int indices = 0, sansIndice = 0;
        int premiereSansIndice = 0;
        std::set<TCouleur> vues;
        for (const TEffetLu& e : effets_) {
            const auto c = static_cast<TCouleur>(e.effet.Couleur);
            if (EffetDe(c) != &e || !vues.insert(c).second) continue;
            if (recensement_.count(c)) continue;
            const bool checkpointUtile = e.effet.Genre == geCheckpoint && e.effet.Valeur1 >= 1 &&
                                         e.effet.Valeur1 <= circuit_.NbCheckpoints;
            std::string message =
                "aucun pixel de la carte des zones n'a la couleur " + TexteCouleur(c);
            if (const TTerrain* t = Terrain(c)) message += std::string(" (") + t->nom + ")";
            message += " de cet effet (" + Description(&e.effet) + ")";
            if (checkpointUtile) message += " : aucun tour ne peut être compté";
            if (!recensement_.empty() && indices == IndicesMax && sansIndice++ == 0)
                premiereSansIndice = e.ligne;
            if (!recensement_.empty() && indices < IndicesMax) {
                ++indices;
                const TCouleur proche = PlusProche(c);
                message += " ; la plus proche présente est " + TexteCouleur(proche) + " (" +
                           std::to_string(recensement_[proche]) + " pixels)";
                if (proche == CouleurReduiteGIF(c) && proche != c) {
                    const TTerrain* t = Terrain(c);
                    const std::string dessine =
                        t ? (t->feminin ? std::string("la ") + t->nom + " dessinée " +
                                              TexteCouleur(c) + " est réduite"
                                        : std::string("le ") + t->nom + " dessiné " +
                                              TexteCouleur(c) + " est réduit")
                          : "la couleur dessinée " + TexteCouleur(c) + " est réduite";
                    message += zonesGIF_
                                   ? " ; la carte GIF stocke " + TexteCouleur(proche) + " : " +
                                         dessine + " à l'enregistrement en GIF"
                                   : " ; c'est la forme réduite en GIF de " + TexteCouleur(c) +
                                         " : la carte a-t-elle été enregistrée en GIF ?";
                }
            }
            Constat(e.ligne, checkpointUtile ? TGravite::Erreur : TGravite::Avertissement,
                    "couleur-absente", message);
        }
        if (sansIndice > 0)
            Constat(premiereSansIndice, TGravite::Note, "indice-limite",
                    "la couleur la plus proche n'est cherchée que pour les " +
                        std::to_string(IndicesMax) + " premières couleurs absentes : " +
                        std::to_string(sansIndice) + " autre(s) à partir d'ici ne l'ont pas");
        // Each colour, and the large ones that do nothing.
        std::vector<std::pair<TCouleur, long long>> parTaille(recensement_.begin(),
                                                              recensement_.end());
        std::stable_sort(parTaille.begin(), parTaille.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        for (const auto& [c, nb] : parTaille) {
            const TEffetLu* e = EffetDe(c);
            const double part = 100.0 * static_cast<double>(nb) / total;
            if (options_.Detail)
                Constat(ligneZones, TGravite::Note, "couleur-carte",
                        "couleur " + TexteCouleur(c) + " : " + std::to_string(nb) + " pixels (" +
                            Decimal(part) + " %), " + Description(e ? &e->effet : nullptr));
            if (!options_.Detail && !EstRoute(c) &&
                (e == nullptr || e->effet.Genre < geObstacle || e->effet.Genre > geCheckpoint) &&
                part > 1.0)
                Constat(ligneZones, TGravite::Note, "zone-sans-effet",
                        "la couleur " + TexteCouleur(c) + " couvre " + Decimal(part) +
                            " % de la carte des zones sans aucun effet");
        }
    }

    // ---- the race ----

    bool rechercheImpossible_ = false;

    void Course() {
        const int lignNb = ligneCle_.count("nb_checkpoints") ? ligneCle_["nb_checkpoints"] : 0;
        const std::int32_t nb = circuit_.NbCheckpoints;
        if (lignNb != 0 && nbLu_ && (nb <= 0 || nb > 255))
            Constat(lignNb, TGravite::Erreur, "nb-checkpoints",
                    "nb_checkpoints " + std::to_string(nb) +
                        " : le compteur de checkpoints va de 1 à 255, aucun tour ne peut être "
                        "compté");
        if (nb <= 0 || nb > 255) rechercheImpossible_ = true;
        // The checkpoints that the engine will see: the last entry of each colour.
        std::set<std::int32_t> numeros;
        for (const TEffetLu& e : effets_) {
            if (EffetDe(static_cast<TCouleur>(e.effet.Couleur)) != &e) continue;
            if (e.effet.Genre != geCheckpoint) continue;
            numeros.insert(e.effet.Valeur1);
            if (nb > 0 && nb <= 255 && (e.effet.Valeur1 < 1 || e.effet.Valeur1 > nb))
                Constat(e.ligne, TGravite::Avertissement, "checkpoint-hors-tour",
                        "checkpoint " + std::to_string(e.effet.Valeur1) + " hors de 1 à " +
                            std::to_string(nb) + " (nb_checkpoints) : jamais compté");
            else if (circuit_.Zones && !recensement_.count(static_cast<TCouleur>(e.effet.Couleur)))
                rechercheImpossible_ = true;
        }
        if (nb > 0 && nb <= 255) {
            std::string manquants;
            for (std::int32_t k = 1; k <= nb; ++k)
                if (!numeros.count(k))
                    manquants += (manquants.empty() ? "" : ", ") + std::to_string(k);
            if (!manquants.empty()) {
                Constat(lignNb, TGravite::Erreur, "checkpoint-manquant",
                        "aucun effet ne porte le(s) checkpoint(s) " + manquants +
                            " : aucun tour ne peut être compté");
                rechercheImpossible_ = true;
            }
        }
        // Start points.
        std::string jamais;
        for (int k = 1; k <= TDeparts::Nombre; ++k) {
            const int ligne = ligneDepart_[static_cast<std::size_t>(k)];
            if (ligne == 0) {
                jamais += (jamais.empty() ? "" : ", ") + std::to_string(k);
                continue;
            }
            const TPoint p = circuit_.Departs[k];
            if (p.X < 0 || p.Y < 0 || p.X >= LargeurPlateau || p.Y >= HauteurPlateau) {
                Constat(ligne, TGravite::Erreur, "depart-hors-plateau",
                        "le départ " + std::to_string(k) + " " + TextePoint(p) +
                            " est hors du plateau (0 à 639, 0 à 479)");
                if (k == 1) rechercheImpossible_ = true;
                continue;
            }
            if (circuit_.Zones && p.X > 0 && p.Y > 0) {
                const TCouleur c = circuit_.Zones->Pixel(p.X, p.Y);
                const TEffetLu* e = EffetDe(c);
                if (e && e->effet.Genre == geObstacle) {
                    Constat(ligne, TGravite::Erreur, "depart-sur-obstacle",
                            "le départ " + std::to_string(k) + " " + TextePoint(p) +
                                " est sur un obstacle (" + TexteCouleur(c) + ", ligne " +
                                std::to_string(e->ligne) + ") : la voiture ne peut pas bouger");
                    if (k == 1) rechercheImpossible_ = true;
                }
            }
            for (int autre = 1; autre < k; ++autre)
                if (ligneDepart_[static_cast<std::size_t>(autre)] != 0 &&
                    circuit_.Departs[autre] == p) {
                    Constat(ligne, TGravite::Avertissement, "depart-partage",
                            "le départ " + std::to_string(k) + " " + TextePoint(p) +
                                " est le même point que le départ " + std::to_string(autre));
                    break;
                }
        }
        if (!jamais.empty()) {
            Constat(0, TGravite::Avertissement, "depart-non-defini",
                    "départ(s) " + jamais +
                        " jamais défini(s) : dans une course à 8 joueurs, ces joueurs partent de "
                        "(0, 0) ou du départ d'une piste chargée avant");
            if (ligneDepart_[1] == 0) rechercheImpossible_ = true;
        }
    }

    // ---- checkpoints that a car can go around ----

    // A car that passes beside a checkpoint line misses it, and its lap is never counted.
    // Over the pixels that a move can cross (8-connected, as the samples of a move are), a
    // line bars its road when the pixels along one side of it do not join those along the
    // other, around an end or through a hole; and, from three checkpoints on, when the road
    // that leads to it from the previous one leads on past it only across it. Column 0 and
    // row 0, which the game never reads, count as the board's edge: a move can slip along
    // them past an obstacle as well as past a line, and an author draws neither there.
    void Barrages() {
        const std::int32_t nb = circuit_.NbCheckpoints;
        if (!circuit_.Zones || rechercheImpossible_ || nb < 1 || nb > 255) return;
        const TBitmap& z = *circuit_.Zones;
        const int l = z.Width(), h = z.Height();
        const std::size_t n = static_cast<std::size_t>(l) * static_cast<std::size_t>(h);
        // What each pixel is to a car: an obstacle or the edge (-1), free (0), checkpoint k.
        std::unordered_map<TCouleur, int> genres;
        for (const auto& [c, nombre] : recensement_) {
            const TEffetLu* e = EffetDe(c);
            int g = 0;
            if (e && e->effet.Genre == geObstacle)
                g = -1;
            else if (e && e->effet.Genre == geCheckpoint && e->effet.Valeur1 >= 1 &&
                     e->effet.Valeur1 <= nb)
                g = e->effet.Valeur1;
            genres[c] = g;
        }
        std::vector<std::int16_t> genre(n, -1);
        for (int y = 1; y < h; ++y) {
            // A zone map is made of long runs of one colour: one lookup a run.
            TCouleur avant = clInvalide;
            std::int16_t g = -1;
            for (int x = 1; x < l; ++x) {
                const TCouleur c = z.Pixel(x, y);
                if (c != avant) avant = c, g = static_cast<std::int16_t>(genres[c]);
                genre[static_cast<std::size_t>(y) * l + x] = g;
            }
        }
        const auto voisins = [&](std::size_t i, auto&& f) {
            const int x = static_cast<int>(i % l), y = static_cast<int>(i / l);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if ((dx || dy) && x + dx >= 0 && y + dy >= 0 && x + dx < l && y + dy < h)
                        f(static_cast<std::size_t>(y + dy) * l + (x + dx));
        };
        // Connected parts of the pixels that `dedans` takes, each pixel with its neighbours
        // of the same kind: a label each (-1 outside), and their number.
        const auto parties = [&](auto&& dedans, std::vector<int>& etiquette) {
            etiquette.assign(n, -1);
            int nombre = 0;
            std::vector<std::size_t> file;
            for (std::size_t i = 0; i < n; ++i) {
                if (etiquette[i] >= 0 || !dedans(i)) continue;
                etiquette[i] = nombre;
                file.assign(1, i);
                for (std::size_t t = 0; t < file.size(); ++t)
                    voisins(file[t], [&](std::size_t v) {
                        if (etiquette[v] < 0 && genre[v] == genre[i] && dedans(v)) {
                            etiquette[v] = nombre;
                            file.push_back(v);
                        }
                    });
                ++nombre;
            }
            return nombre;
        };
        std::vector<int> morceau, region;
        const int morceaux = parties([&](std::size_t i) { return genre[i] > 0; }, morceau);
        // The free regions serve the test that needs three checkpoints.
        if (nb >= 3) parties([&](std::size_t i) { return genre[i] == 0; }, region);

        // Each piece of a line: its checkpoint, whether its sides stay apart, the free
        // regions beside it.
        struct TMorceau {
            int k = 0;
            bool separe = false;
            std::set<int> regions;
        };
        std::vector<TMorceau> m(static_cast<std::size_t>(morceaux));
        std::vector<std::vector<std::size_t>> pixels(static_cast<std::size_t>(morceaux));
        for (std::size_t i = 0; i < n; ++i)
            if (morceau[i] >= 0) pixels[static_cast<std::size_t>(morceau[i])].push_back(i);
        // Beside piece p: 2 p, then 2 p + 1 once its side is walked.
        std::vector<int> bord(n, -1);
        for (int p = 0; p < morceaux; ++p) {
            TMorceau& mp = m[static_cast<std::size_t>(p)];
            const auto& px = pixels[static_cast<std::size_t>(p)];
            mp.k = genre[px.front()];
            std::vector<std::size_t> rive;
            for (const std::size_t i : px)
                voisins(i, [&](std::size_t v) {
                    if (genre[v] < 0 || genre[v] == mp.k || bord[v] == 2 * p ||
                        bord[v] == 2 * p + 1)
                        return;
                    bord[v] = 2 * p;
                    rive.push_back(v);
                    if (genre[v] == 0 && !region.empty()) mp.regions.insert(region[v]);
                });
            int composantes = 0;
            for (const std::size_t r : rive) {
                if (bord[r] == 2 * p + 1) continue;
                ++composantes;
                bord[r] = 2 * p + 1;
                std::vector<std::size_t> file{r};
                for (std::size_t t = 0; t < file.size(); ++t)
                    voisins(file[t], [&](std::size_t v) {
                        if (bord[v] == 2 * p) {
                            bord[v] = 2 * p + 1;
                            file.push_back(v);
                        }
                    });
            }
            mp.separe = composantes >= 2;
        }

        std::set<int> contournables;
        for (int k = 1; k <= nb; ++k) {
            bool present = false, separe = false;
            for (const TMorceau& mp : m)
                if (mp.k == k) present = true, separe = separe || mp.separe;
            if (present && !separe) contournables.insert(k);
        }
        // With three checkpoints or more, the road between two lines is bounded by those two
        // alone: from the start's region, each line must lead to a region not met yet.
        const TPoint depart = circuit_.Departs[1];
        const std::size_t i0 = static_cast<std::size_t>(depart.Y) * l + depart.X;
        if (nb >= 3 && depart.X > 0 && depart.Y > 0 && depart.X < l && depart.Y < h &&
            genre[i0] == 0) {
            std::set<int> avant{region[i0]};
            for (int k = 1; k <= nb; ++k) {
                std::set<int> apres, toutes;
                bool atteint = false;
                for (const TMorceau& mp : m) {
                    if (mp.k != k) continue;
                    toutes.insert(mp.regions.begin(), mp.regions.end());
                    if (std::none_of(mp.regions.begin(), mp.regions.end(),
                                     [&](int r) { return avant.count(r) != 0; }))
                        continue;
                    atteint = true;
                    for (const int r : mp.regions)
                        if (!avant.count(r)) apres.insert(r);
                }
                // Reached, and nothing new beyond it: the road goes on past it without it.
                if (atteint && apres.empty()) contournables.insert(k);
                // A line out of reach: its own regions, for the lines after it.
                if (apres.empty()) apres = atteint ? avant : toutes;
                avant = apres;
            }
        }
        for (const int k : contournables) {
            Constat(LigneDuCheckpoint(k), TGravite::Avertissement, "checkpoint-contournable",
                    "le checkpoint " + std::to_string(k) +
                        " ne barre pas la route : on peut le contourner");
            rapport_.Contournements.push_back({k, Passage(k, m, pixels, genre, l, h)});
        }
    }

    // Where a car gets past checkpoint k: the end of its longest piece that has clearly
    // fewer obstacle pixels around it (a line stopped short of the wall), or the piece's
    // middle when both ends reach a wall alike (a hole, or another road past it).
    template <class TMorceaux>
    static std::optional<TPoint> Passage(int k, const TMorceaux& m,
                                         const std::vector<std::vector<std::size_t>>& pixels,
                                         const std::vector<std::int16_t>& genre, int l, int h) {
        const std::vector<std::size_t>* plus = nullptr;
        for (std::size_t p = 0; p < m.size(); ++p)
            if (m[p].k == k && (!plus || pixels[p].size() > plus->size())) plus = &pixels[p];
        if (!plus || plus->empty()) return std::nullopt;
        const auto point = [&](std::size_t i) {
            return TPoint{static_cast<int>(i % static_cast<std::size_t>(l)),
                          static_cast<int>(i / static_cast<std::size_t>(l))};
        };
        const auto loin = [&](TPoint de) {
            TPoint meilleur = de;
            long long d2 = -1;
            for (const std::size_t i : *plus) {
                const TPoint p = point(i);
                const long long dx = p.X - de.X, dy = p.Y - de.Y;
                if (dx * dx + dy * dy > d2) d2 = dx * dx + dy * dy, meilleur = p;
            }
            return meilleur;
        };
        // The two ends: the pixel farthest from any, then the one farthest from it.
        const TPoint a = loin(point(plus->front())), b = loin(a);
        const auto obstacles = [&](TPoint c) {
            int n = 0;
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx) {
                    const int x = c.X + dx, y = c.Y + dy;
                    if (x < 0 || y < 0 || x >= l || y >= h ||
                        genre[static_cast<std::size_t>(y) * l + x] < 0)
                        ++n;
                }
            return n;
        };
        // A line carried to the wall has the wall's full width around that end; an end
        // with less than half of what the other has is the one left short.
        const int oa = obstacles(a), ob = obstacles(b);
        if (2 * std::min(oa, ob) < std::max(oa, ob)) return oa < ob ? a : b;
        return TPoint{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
    }

    // The line of the first effect that the engine takes for checkpoint k.
    int LigneDuCheckpoint(int k) const {
        for (const TEffetLu& e : effets_)
            if (EffetDe(static_cast<TCouleur>(e.effet.Couleur)) == &e &&
                e.effet.Genre == geCheckpoint && e.effet.Valeur1 == k)
                return e.ligne;
        return 0;
    }

    // ---- the lap ----

    void Recherche() {
        if (!options_.ChercherTour) return;
        const int ligne = ligneDepart_[1];
        if (!circuit_.Zones || rechercheImpossible_) {
            Constat(ligne, TGravite::Note, "recherche-non-faite",
                    "tour non cherché : la piste n'en permet aucun tel qu'elle est écrite");
            return;
        }
        const TResultatRecherche r = ChercherTour(circuit_, options_.Recherche);
        rapport_.ParMinimum = r.BorneInferieure;
        if (r.Trouve) {
            rapport_.Par = static_cast<int>(r.Coups.size());
            rapport_.ParProuve = r.Prouve;
            rapport_.LigneIdeale = r.Coups;
            Constat(ligne, TGravite::Note, "par", TextePar(r));
        } else if (r.Impossible) {
            Constat(ligne, TGravite::Avertissement, "tour-impossible",
                    "aucun tour possible depuis le départ 1 : tous les coups ont été essayés "
                    "(" +
                        std::to_string(r.Etats) + " états) ; l'arrivée est inaccessible");
        } else {
            Constat(ligne, TGravite::Avertissement, "tour-non-prouve",
                    "tour non prouvé : aucun tour trouvé, au moins " +
                        std::to_string(r.BorneInferieure) + " coups (" + Limite(r) + ")");
        }
        if (options_.TousDeparts) ParDesAutresDeparts();
    }

    // The other slots' pars, each from its own search: slots share a grid, but one can sit
    // a move further from the line than another.
    void ParDesAutresDeparts() {
        for (int k = 2; k <= 8; ++k) {
            const int ligne = ligneDepart_[static_cast<std::size_t>(k)];
            if (ligne == 0) continue; // already reported as never set
            const TResultatRecherche r = ChercherTour(circuit_, options_.Recherche, k);
            const std::string depart = "départ " + std::to_string(k) + " : ";
            if (r.Trouve)
                Constat(ligne, TGravite::Note, "par-depart", depart + TextePar(r));
            else if (r.Impossible)
                Constat(ligne, TGravite::Avertissement, "tour-impossible",
                        depart + "aucun tour possible : tous les coups ont été essayés (" +
                            std::to_string(r.Etats) + " états)");
            else
                Constat(ligne, TGravite::Note, "par-depart",
                        depart + "aucun tour trouvé, au moins " +
                            std::to_string(r.BorneInferieure) + " coups (" + Limite(r) + ")");
        }
    }

    // Why a search ended without its proof: its time, or the memory it may take, both said as
    // plain facts: the bound it proved is what the note is about.
    std::string Limite(const TResultatRecherche& r) const {
        if (r.MemoirePleine) return "recherche arrêtée après " + Decimal(r.Secondes) + " s";
        return "limite de " +
               std::to_string(
                   static_cast<long long>(std::lround(options_.Recherche.Duree.count()))) +
               " s atteinte";
    }

    // "par : 41 coups (optimal, prouvé en 3,1 s)" or "par : 44 coups, au moins 39 (limite...)".
    std::string TextePar(const TResultatRecherche& r) const {
        const std::string coups = "par : " + std::to_string(r.Coups.size()) + " coups";
        return r.Prouve ? coups + " (optimal, prouvé en " + Decimal(r.Secondes) + " s)"
                        : coups + ", au moins " + std::to_string(r.BorneInferieure) + " (" +
                              Limite(r) + ")";
    }
};

} // namespace

int TRapportCircuit::Nombre(TGravite g) const {
    return static_cast<int>(std::count_if(Constats.begin(), Constats.end(),
                                          [g](const TConstat& c) { return c.Gravite == g; }));
}

std::string TexteCouleur(TCouleur couleur) {
    return "$" + IntToHex(couleur, 6);
}

TCouleur CouleurReduiteGIF(TCouleur couleur) {
    TCouleur r = 0;
    for (int d = 0; d < 24; d += 8)
        r |= (51u * ((((couleur >> d) & 0xFFu) + 3u) / 51u)) << d;
    return r;
}

std::string TexteLisible(const std::string& octets) {
    std::string s;
    for (const char c : TexteDepuisOctets(octets)) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '\t') {
            s += "\\t";
        } else if (b < 0x20 || b == 0x7F) {
            char tampon[8];
            std::snprintf(tampon, sizeof tampon, "\\x%02X", b);
            s += tampon;
        } else {
            s += c;
        }
    }
    return s;
}

TRapportCircuit VerifierCircuit(const std::string& fichier, const TOptionsVerification& options) {
    TRapportCircuit rapport;
    rapport.Fichier = fichier;
    std::string contenu;
    switch (LireFichierBinaire(fichier, contenu, TailleMaxCircuit)) {
    case TResultatLecture::Lu:
        break;
    case TResultatLecture::Introuvable:
        rapport.Illisible = true;
        rapport.Constats.push_back(
            {0, TGravite::Erreur, "fichier-illisible", "Fichier introuvable"});
        return rapport;
    case TResultatLecture::Refuse:
        rapport.Illisible = true;
        rapport.Constats.push_back({0, TGravite::Erreur, "fichier-illisible", "Accès refusé"});
        return rapport;
    case TResultatLecture::TropLong:
        rapport.Illisible = true;
        rapport.Constats.push_back({0, TGravite::Erreur, "fichier-trop-gros",
                                    TexteLisible(MessageCircuitTropGros(fichier))});
        return rapport;
    case TResultatLecture::ErreurLecture:
        rapport.Illisible = true;
        rapport.Constats.push_back(
            {0, TGravite::Erreur, "fichier-illisible", "Erreur de lecture du fichier"});
        return rapport;
    }
    TVerificateur(rapport, options).Verifier(contenu);
    return rapport;
}

// virolac-rejeu: exit statuses and report, the PNG of the final board, and the animated GIF
// decoded with giflib: one frame per move plus the start, each the board with its trails.
#include "PisteEssai.h"

#include "Course_Animation.h"
#include "Course_Rejeu.h"
#include "EtatEntree.h"
#include "ExecutionRejeu.h"
#include "Plateau_Dessin.h"
#include "Rejeu_Programme.h"

#include <QImage>
#include <QStringDecoder>
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

TBitmap LirePNG(const std::string& chemin) {
    const QImage q = QImage(QString::fromStdString(chemin)).convertToFormat(QImage::Format_RGB32);
    TBitmap b(q.width(), q.height());
    for (int y = 0; y < q.height(); ++y)
        for (int x = 0; x < q.width(); ++x) {
            const QRgb p = q.pixel(x, y);
            b.SetPixel(x, y, static_cast<TCouleur>(qRed(p) | qGreen(p) << 8 | qBlue(p) << 16));
        }
    return b;
}

// Every frame of the GIF as it is shown: each one laid over the ones before, its
// transparent pixels leaving them as they were.
std::vector<TBitmap> LireImagesGIF(const std::string& chemin) {
    int erreur = 0;
    GifFileType* gif = DGifOpenFileName(chemin.c_str(), &erreur);
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "GIF illisible";
        return {};
    }
    std::vector<TBitmap> images;
    TBitmap ecran(gif->SWidth, gif->SHeight, clNoir);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& s = gif->SavedImages[i];
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &gcb);
        EXPECT_EQ(gcb.DisposalMode, DISPOSE_DO_NOT);
        const ColorMapObject* carte = s.ImageDesc.ColorMap ? s.ImageDesc.ColorMap : gif->SColorMap;
        for (int y = 0; y < s.ImageDesc.Height; ++y)
            for (int x = 0; x < s.ImageDesc.Width; ++x) {
                const int index = s.RasterBits[y * s.ImageDesc.Width + x];
                if (index == gcb.TransparentColor) continue;
                const GifColorType c = carte->Colors[index];
                ecran.SetPixel(s.ImageDesc.Left + x, s.ImageDesc.Top + y,
                               static_cast<TCouleur>(c.Red | c.Green << 8 | c.Blue << 16));
            }
        images.push_back(ecran);
    }
    DGifCloseFile(gif, &erreur);
    return images;
}

class Programme : public Bac {
  protected:
    // A race of `n` players saved on the test track as "course.vlr".
    TJournalCourse Enregistrer(int n, int coups) {
        essai::TCourseAuHasard c(n, static_cast<std::size_t>(coups), 4);
        EcrireRejeu("course.vlr", essai::Fichier, EnteteCourse(n, 1, TNiveau::Champion, 0),
                    c.journal);
        return c.journal;
    }
};

} // namespace

TEST_F(Programme, UnRejeuValideEstRaconteCoupParCoup) {
    const TJournalCourse journal = Enregistrer(2, 40);
    const TResultat r = Executer({"course.vlr"});
    EXPECT_EQ(r.code, 0) << r.erreurs;
    EXPECT_EQ(r.erreurs, "");
    EXPECT_NE(r.sortie.find("Joueurs : Joueur 1 (rouge), Ordinateur 2 (bleu, Champion)\n"),
              std::string::npos)
        << r.sortie;
    const TCoupJoue& c = journal[0];
    const std::string premier = "  1. Joueur 1 (rouge) : " + DecrireCoup(c, 2) + "\n";
    EXPECT_NE(r.sortie.find(premier), std::string::npos) << r.sortie;
    EXPECT_NE(r.sortie.find(" 40. Ordinateur 2 (bleu) : clic ("), std::string::npos);
    EXPECT_NE(r.sortie.find("Classement après 40 coups :\n"), std::string::npos);
}

// Whether the bytes are valid UTF-8 throughout.
bool UTF8Valide(const std::string& octets) {
    QStringDecoder decodeur(QStringDecoder::Utf8);
    const QString texte = decodeur(QByteArray::fromStdString(octets));
    return !decodeur.hasError() && !texte.contains(QChar::ReplacementCharacter);
}

// A replay, its track and the track's name in Latin-1: the report says them in UTF-8, each
// byte that is not UTF-8 as its character; so does the message of a replay refused.
TEST_F(Programme, LesNomsEnLatin1SontDitsEnUTF8) {
    essai::Ecrire();
    std::string texte = essai::TexteFichier();
    texte.replace(texte.find("nom Essai"), 9, "nom Essai d'\xE9t\xE9");
    EcrireFichier("pist\xE9.pcr", texte);
    essai::TCourseAuHasard c(2, 6, 4);
    EcrireRejeu("course\xE0.vlr", "pist\xE9.pcr", EnteteCourse(2, 0, TNiveau::Pilote, 0),
                c.journal);
    const TResultat r = Executer({"course\xE0.vlr"});
    ASSERT_EQ(r.code, 0) << r.erreurs;
    EXPECT_TRUE(UTF8Valide(r.sortie)) << r.sortie;
    EXPECT_TRUE(r.sortie.starts_with("Rejeu courseà.vlr : piste pisté.pcr (Essai d'été), "))
        << r.sortie;

    fs::remove("pist\xE9.pcr");
    const TResultat refuse = Executer({"course\xE0.vlr"});
    EXPECT_EQ(refuse.code, 1);
    EXPECT_TRUE(UTF8Valide(refuse.erreurs)) << refuse.erreurs;
    EXPECT_TRUE(refuse.erreurs.starts_with("virolac-rejeu : courseà.vlr : ")) << refuse.erreurs;
    EXPECT_NE(refuse.erreurs.find("pisté.pcr"), std::string::npos) << refuse.erreurs;
}

struct CasDecrit {
    TCoupJoue coup;
    std::string texte;
};

TEST(DecrireCoup, EffetsArretEtTours) {
    auto effet = [](TCouleur c, int genre, int v1, int v2, int v3) {
        return TEffet{static_cast<std::int32_t>(c), genre, v1, v2, v3};
    };
    TCoupJoue c;
    c.Clic = {130, 100};
    c.Arrivee = {117, 100};
    c.Arrete = true;
    c.Obstacle = {118, 100};
    c.CheckpointsAvant = 1;
    c.ToursAvant = 2;
    c.ToursApres = 3;
    c.Effets = {effet(1, geCheckpoint, 3, 0, 0), effet(2, geCheckpoint, 2, 0, 0),
                effet(3, geAdherence, 2, 25, 0), effet(4, geVitesse, 4, -3, 120),
                effet(5, geObstacle, 0, 0, 0),   effet(6, geObstacle, 117, 100, 0)};
    EXPECT_EQ(DecrireCoup(c, 2),
              "clic (130, 100) -> (117, 100) ; checkpoint 3 hors d'ordre (ignoré) ; checkpoint 2 ; "
              "adhérence : rayon 2 pendant 2 coup(s) ; vitesse : élan ×1,20, dérive (4, -3) ; "
              "obstacle traversé ; arrêt avant l'obstacle en (118, 100) ; tour 3 terminé");
}

TEST_F(Programme, CodesDeSortie) {
    Enregistrer(2, 10);
    EXPECT_EQ(Executer({}).code, 2);
    EXPECT_EQ(Executer({"course.vlr", "--inconnue"}).code, 2);
    // An option without its name says what it wants, before the usage.
    for (const auto& [option, attendu] :
         {std::pair{"--gif", "un nom de fichier"}, std::pair{"--pistes", "un nom de dossier"}}) {
        const TResultat r = Executer({"course.vlr", option});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.erreurs.substr(0, r.erreurs.find('\n')),
                  std::string("virolac-rejeu : ") + option + " attend " + attendu);
    }
    const TResultat absent = Executer({"absent.vlr"});
    EXPECT_EQ(absent.code, 2);
    EXPECT_EQ(absent.erreurs, "virolac-rejeu : Fichier introuvable : absent.vlr\n");

    std::string t = LireFichier("course.vlr");
    t.replace(t.find("coup 1 "), 7, "coup 2 ");
    EcrireFichier("course.vlr", t);
    const TResultat refuse = Executer({"course.vlr", "--png", "plateau.png"});
    EXPECT_EQ(refuse.code, 1);
    EXPECT_EQ(refuse.erreurs, "virolac-rejeu : course.vlr : ligne 9 : coup refusé : c'est à "
                              "Joueur 1 (rouge) de jouer, pas à Ordinateur 2 (bleu)\n");
    EXPECT_FALSE(fs::exists("plateau.png"));

    Enregistrer(2, 10);
    const TResultat dossier = Executer({"course.vlr", "--png", "sans/dossier/plateau.png"});
    EXPECT_EQ(dossier.code, 2);
    EXPECT_EQ(dossier.erreurs,
              "virolac-rejeu : Impossible de créer le fichier sans/dossier/plateau.png\n");
}

// An option given twice is refused before any work, naming it: the second one would
// otherwise silently take the first one's place.
TEST_F(Programme, UneOptionDonneeDeuxFoisEstRefusee) {
    Enregistrer(2, 10);
    fs::create_directories("p");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"course.vlr", "--gif", "a.gif", "--gif", "b.gif"},
          {"course.vlr", "--png", "a.png", "--gif", "film.gif", "--png", "b.png"},
          {"--pistes", ".", "course.vlr", "--pistes", "p"}}) {
        const std::string option = arguments[arguments.size() - 2];
        SCOPED_TRACE(option);
        const TResultat r = Executer(arguments);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.erreurs.substr(0, r.erreurs.find('\n')),
                  "virolac-rejeu : l'option " + option + " est donnée deux fois");
        EXPECT_EQ(r.sortie, "");
        for (const char* nom : {"a.gif", "b.gif", "a.png", "b.png", "film.gif"})
            EXPECT_FALSE(fs::exists(nom)) << nom;
    }
}

// A report that its reader no longer takes is a failed write: status 2, said on the error
// stream, and neither the picture nor the film is put in place.
TEST_F(Programme, UneSortieQuiNePrendPlusRienEstUnEchec) {
    Enregistrer(2, 10);
    EcrireFichier("film.gif", "le film d'avant");
    const auto avant = EtatDossier(".");
    std::ostringstream sortie, erreurs;
    sortie.setstate(std::ios::badbit); // as a stream whose pipe has no reader any more
    EXPECT_EQ(
        ExecuterRejeu({"course.vlr", "--gif", "film.gif", "--png", "plateau.png"}, sortie, erreurs),
        2);
    EXPECT_EQ(erreurs.str(), "virolac-rejeu : Impossible d'écrire dans la sortie standard\n");
    EXPECT_EQ(EtatDossier("."), avant); // the old film, no picture, no temporary file
}

// A picture of few colours: the GIF keeps them all, so each frame is exactly the board the
// race window draws after that move, with the trails so far; the last one is the PNG.
TEST_F(Programme, LeGifEstLaCourseImageParImage) {
    const TJournalCourse journal = Enregistrer(3, 60);
    const TResultat r = Executer({"course.vlr", "--gif", "course.gif", "--png", "course.png"});
    ASSERT_EQ(r.code, 0) << r.erreurs;
    const std::vector<TBitmap> images = LireImagesGIF("course.gif");
    ASSERT_EQ(images.size(), 61u);
    const TBitmap png = LirePNG("course.png");
    EXPECT_TRUE(images.back().MemesPixels(png));

    const TRenseignementCircuit circuit = ChargerCircuit(essai::Fichier);
    auto partie = NouvellePartie(circuit, 3);
    std::vector<TCoupJoue> coups;
    for (std::size_t k = 0; k < images.size(); ++k) {
        if (k > 0) coups.push_back(*JouerClic(*partie, journal[k - 1].Clic));
        ASSERT_TRUE(images[k].MemesPixels(ImagePlateau(*partie, coups))) << "frame " << k;
    }
    EXPECT_TRUE(png.MemesPixels(ImagePlateau(*partie, coups)));
    // Frames after the first are only what changed: the whole film is far below 61 boards.
    const auto taille = fs::file_size("course.gif");
    EXPECT_LT(taille, 61u * fs::file_size("essai_fond.bmp") / 20);
    RecordProperty("octets_gif_60_coups", std::to_string(taille));
}

// Each frame of the film, drawn from the last, is the one drawn from scratch, move after
// move: three cars on a board-wide grip (circles far larger than the board, their hatch over
// all of it) that cross each other's trails, stop at walls and make laps; on a track with a
// picture and on one without (the board white under the drawings).
TEST_F(Programme, ChaqueImageSuivieEstCelleDessineeDeZero) {
    TBitmap zones(640, 480, clBlanc);
    essai::Rectangle(zones, 150, 100, 190, 380, essai::Mur);
    essai::Rectangle(zones, 420, 60, 470, 200, essai::Mur);
    essai::Rectangle(zones, 300, 0, 306, 480, essai::Cp1);
    essai::Rectangle(zones, 0, 300, 640, 306, essai::Cp2);
    EcrireFichier("grand_zones.bmp", OctetsBMP24(zones));
    EcrireFichier("grand_fond.bmp", OctetsBMP24(essai::Fond()));
    for (const bool image : {true, false}) {
        std::string texte = Lignes({"nom Grand", "zones grand_zones.bmp", "effet $202020 1 0 0 0",
                                    "effet $FFFFFF 2 2 2147483647 0", "effet $0000FF 4 1 0 0",
                                    "effet $FF0000 4 2 0 0", "nb_checkpoints 2"});
        if (image) texte += "image grand_fond.bmp\r\n";
        for (int k = 1; k <= 8; ++k)
            texte += "depart " + std::to_string(k) + " 60 " + std::to_string(40 + 50 * k) + "\r\n";
        EcrireFichier("grand.pcr", texte);
        ReinitialiserChargeur();
        const TRenseignementCircuit circuit = ChargerCircuit("grand.pcr");
        ASSERT_EQ(circuit.Image != nullptr, image);
        auto partie = NouvellePartie(circuit, 3);
        TJournalCourse journal;
        std::mt19937 alea(3);
        std::uniform_int_distribution<int> x(0, 639), y(0, 479);
        int arrets = 0;
        while (journal.Taille() < 150) {
            const TJoueurInfos& j = partie->Joueur(partie->JoueurCourant);
            const TPoint clic =
                j.RayonCible > 1000 ? TPoint{x(alea), y(alea)} : essai::ClicAuHasard(*partie, alea);
            const TCoupJoue* coup = journal.Jouer(*partie, clic);
            ASSERT_TRUE(coup);
            arrets += coup->Arrete;
        }
        EcrireRejeu("grand.vlr", "grand.pcr", EnteteCourse(3, 0, TNiveau::Pilote, 0), journal);
        const TResultat r = Executer({"grand.vlr", "--gif", "grand.gif"});
        ASSERT_EQ(r.code, 0) << r.erreurs;
        const std::vector<TBitmap> images = LireImagesGIF("grand.gif");
        ASSERT_EQ(images.size(), 151u);
        auto deZero = NouvellePartie(circuit, 3);
        std::vector<TCoupJoue> coups;
        for (std::size_t k = 0; k < images.size(); ++k) {
            if (k > 0) coups.push_back(*JouerClic(*deZero, journal[k - 1].Clic));
            ASSERT_TRUE(images[k].MemesPixels(ImagePlateau(*deZero, coups)))
                << "image " << k << (image ? " avec image" : " sans image");
        }
        EXPECT_GT(arrets, 10);
        int tours = 0;
        for (int k = 0; k < 3; ++k)
            tours += partie->Joueur(k).Tours;
        EXPECT_GT(tours, 3);
    }
}

// A picture of thousands of colours (a bundled track): the drawn colours stay exact and the
// picture takes the nearest colours of its median-cut palette.
TEST_F(Programme, UnePisteRicheEnCouleursGardeLesCouleursDesJoueurs) {
    const std::string lac = std::string(VIROLAC_PISTES) + "/lac.pcr";
    const TRenseignementCircuit circuit = ChargerCircuit(lac);
    auto partie = NouvellePartie(circuit, 2);
    TJournalCourse journal;
    std::mt19937 alea(9);
    while (journal.Taille() < 12)
        journal.Jouer(*partie, essai::ClicAuHasard(*partie, alea));
    EcrireRejeu("lac.vlr", lac, EnteteCourse(2, 0, TNiveau::Pilote, 0), journal);
    const TResultat r =
        Executer({"lac.vlr", "--pistes", VIROLAC_PISTES, "--gif", "lac.gif", "--png", "lac.png"});
    ASSERT_EQ(r.code, 0) << r.erreurs;
    const std::vector<TBitmap> images = LireImagesGIF("lac.gif");
    ASSERT_EQ(images.size(), 13u);

    const TPaletteGif palette(circuit.Image.get(), CouleursDessinees(2));
    EXPECT_FALSE(palette.Exacte());
    const TBitmap png = LirePNG("lac.png");
    EXPECT_TRUE(png.MemesPixels(ImagePlateau(*partie, journal.Coups())));
    int differents = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(images.back().Pixel(x, y), palette.Reduite(png.Pixel(x, y)));
            differents += images.back().Pixel(x, y) != png.Pixel(x, y);
        }
    EXPECT_GT(differents, 0);
    // The drawn colours are entries of their own: markers, lines and trails keep them.
    for (const TCouleur c : CouleursDessinees(2))
        EXPECT_EQ(palette.Reduite(c), c);
}

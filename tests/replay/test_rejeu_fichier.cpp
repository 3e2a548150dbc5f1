// Replay files: the text written, a round trip, a table of broken and hostile files each
// refused with its line, and replays refused for a changed track or an illegal move.
#include "PisteEssai.h"

#include "Course_ChargementCircuit.h"
#include "Course_Rejeu.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Three digests of 64 lower-case characters, the form the reader accepts. They differ from one
// another so that a mix-up between the track, its image and its zone map changes the result. They
// come before the example text because it is built from them when the program starts, and objects
// of one source file are initialised in the order they are written.
const std::string ShaA(64, 'a'), ShaB(64, 'b'), ShaC(64, 'c');

TEmpreintePiste EmpreinteFictive() {
    return TEmpreintePiste{"lac.pcr", ShaA, {"lac.bmp", ShaB}, {"lac_zones.gif", ShaC}};
}

// Builds moves from (player, x, y), with players counted from 0 as in the journal. The file counts
// them from 1, so {0, 338, 411} is written "coup 1 338 411". Only the player and the click are
// set, the two things a move line holds.
std::vector<TCoupJoue> Coups(std::initializer_list<std::tuple<int, int, int>> coups) {
    std::vector<TCoupJoue> v;
    for (const auto& [j, x, y] : coups) {
        TCoupJoue c;
        c.Joueur = static_cast<std::uint8_t>(j);
        c.Clic = {x, y};
        v.push_back(c);
    }
    return v;
}

const std::string Exemple = "VIROLAC-REJEU 1\n"
                            "piste " +
                            ShaA +
                            " lac.pcr\n"
                            "image " +
                            ShaB +
                            " lac.bmp\n"
                            "zones " +
                            ShaC +
                            " lac_zones.gif\n"
                            "joueurs 3\n"
                            "joueur 1 personne\n"
                            "joueur 2 personne\n"
                            "joueur 3 ordinateur Débutant\n"
                            "tours 2\n"
                            "coup 1 338 411\n"
                            "coup 2 349 377\n"
                            "coup 3 -5 0\n"
                            "fin 3\n";

// The example with its text from `avant` on replaced by `apres`.
std::string Remplace(const std::string& avant, const std::string& apres) {
    // Works on a copy, so each case starts from the intact example. Only the first occurrence is
    // replaced.
    std::string t = Exemple;
    const std::size_t p = t.find(avant);
    // Names the pattern that was not found, because the replace below throws std::out_of_range
    // when given npos and would not say which text was missing.
    if (p == std::string::npos) ADD_FAILURE() << "not in the example: " << avant;
    return t.replace(p, avant.size(), apres);
}

// Gives the refusal message of the parser, or an empty string when the text is accepted, so a file
// wrongly accepted also fails the comparison with its expected message. Other exceptions pass
// through and fail the test.
std::string Refus(std::string_view contenu) {
    try {
        AnalyserRejeu(contenu);
    } catch (const ERejeuRefuse& e) {
        return e.what();
    }
    return "";
}

// Fixture for the tests that go through real files: a race is played and saved, then the replay or
// the files it depends on are altered before it is read again.
class Rejeu : public Bac {
  protected:
    // A race of three on the test track, with a lap target, saved as "course.vlr".
    TJournalCourse JouerEtEnregistrer(int coups, int toursAFaire = 0) {
        // The seed is fixed because some tests below name exact lines, positions and players of
        // this race. In the header the second argument counts the computer drivers, who take the
        // last places: with 3 and 1, players 1 and 2 are people and player 3 is a computer.
        essai::TCourseAuHasard c(3, static_cast<std::size_t>(coups), 21);
        EcrireRejeu("course.vlr", essai::Fichier, EnteteCourse(3, 1, TNiveau::Pilote, toursAFaire),
                    c.journal);
        return c.journal;
    }
    // Same contract as the free function of this name, but for any call that may refuse, such as
    // reading or verifying a file. Inside tests of this fixture it hides the free one, so they
    // must pass a callable and not a text.
    static std::string Refus(const std::function<void()>& f) {
        try {
            f();
        } catch (const ERejeuRefuse& e) {
            return e.what();
        }
        return "";
    }
};

} // namespace

// The whole text is compared, so a change in a separator, the order of lines or the final newline
// fails here.
TEST(FichierRejeu, LeTexteEcrit) {
    TEnteteRejeu e = EnteteCourse(3, 1, TNiveau::Debutant, 2);
    EXPECT_EQ(TexteRejeu(EmpreinteFictive(), e, Coups({{0, 338, 411}, {1, 349, 377}, {2, -5, 0}})),
              Exemple);
    // Two different absences are written: a track that names no image gives "aucune", while a zone
    // map that is named but has no file gives "absente" and keeps its name. Reading must give back
    // the same two states.
    TEmpreintePiste sansImage = EmpreinteFictive();
    sansImage.Image = {};
    sansImage.Zones.Sha256 = ImageAbsente;
    const std::string t = TexteRejeu(sansImage, e, {});
    // The newlines in the pattern tie both entries to whole, consecutive lines.
    EXPECT_NE(t.find("\nimage aucune\nzones absente lac_zones.gif\n"), std::string::npos) << t;
    EXPECT_EQ(AnalyserRejeu(t).Piste, sansImage);
}

TEST(FichierRejeu, LectureDeLExemple) {
    const TRejeu r = AnalyserRejeu(Exemple);
    EXPECT_EQ(r.Piste, EmpreinteFictive());
    EXPECT_EQ(r.Entete, EnteteCourse(3, 1, TNiveau::Debutant, 2));
    // The reader turns player numbers back to counting from 0 and keeps the line of each move,
    // here 10 to 12, for later refusal messages.
    const std::vector<TClicRejeu> attendus = {
        {0, {338, 411}, 10}, {1, {349, 377}, 11}, {2, {-5, 0}, 12}};
    EXPECT_EQ(r.Coups, attendus);
    // Lines ending in CR LF read the same.
    std::string crlf;
    // Line numbers are part of the comparison, so a CR LF pair must count as one line end.
    for (char c : Exemple)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(AnalyserRejeu(crlf).Coups, attendus);
}

// Players with names of their own: version 2, each name after its driver, read back as
// written; a race without names stays version 1, the text older programs read.
TEST(FichierRejeu, LesNomsDesJoueurs) {
    // Players 2 and 3 are computers here. The three players cover a person with a name, a computer
    // without one, and a computer whose name contains blanks and even a level word, which must not
    // be confused with the level before it.
    TEnteteRejeu e = EnteteCourse(3, 2, TNiveau::Debutant, 2);
    e.Joueurs[0].Nom = "Alice";
    e.Joueurs[1].Niveau = TNiveau::Champion;
    e.Joueurs[2].Nom = "Bob le Débutant";
    const std::string t = TexteRejeu(EmpreinteFictive(), e, Coups({{0, 338, 411}}));
    // The first line is 15 characters and its newline, hence 16.
    EXPECT_EQ(t.substr(0, 16), "VIROLAC-REJEU 2\n");
    EXPECT_NE(t.find("joueurs 3\njoueur 1 personne Alice\njoueur 2 ordinateur Champion\n"
                     "joueur 3 ordinateur Débutant Bob le Débutant\ntours 2\n"),
              std::string::npos)
        << t;
    EXPECT_EQ(AnalyserRejeu(t).Entete, e);
    // A name from elsewhere is written as a typed one would be kept: the file always reads.
    e.Joueurs[0].Nom = " Alice\n";
    // This is the default name of the third player, a computer, so it comes back empty. The name
    // of player 1 above loses its leading blank and its newline; left in, the newline would split
    // the player line in two.
    e.Joueurs[2].Nom = "Ordinateur 3";
    const TRejeu relu = AnalyserRejeu(TexteRejeu(EmpreinteFictive(), e, {}));
    EXPECT_EQ(relu.Entete.Joueurs[0].Nom, "Alice");
    EXPECT_EQ(relu.Entete.Joueurs[2].Nom, "");
    // The default name written out is no name: the same race as without it.
    const std::string defaut = Remplace("joueur 2 personne", "joueur 2 personne Joueur 2");
    // The version line is swapped by keeping everything from position 15, the newline after the
    // version digit. Version 2 is needed because version 1 refuses any text after "personne".
    EXPECT_EQ(AnalyserRejeu("VIROLAC-REJEU 2" + defaut.substr(15)).Entete,
              EnteteCourse(3, 1, TNiveau::Debutant, 2));
}

// Only the last extension counts and its case is ignored: "course.VLR" is kept as typed, while
// "course.vlr.txt" gets a second ".vlr".
TEST(FichierRejeu, ExtensionAjoutee) {
    EXPECT_EQ(AvecExtensionRejeu("course"), "course.vlr");
    EXPECT_EQ(AvecExtensionRejeu("course.VLR"), "course.VLR");
    EXPECT_EQ(AvecExtensionRejeu("course.vlr.txt"), "course.vlr.txt.vlr");
}

// One refused file. The content is a std::string and not a C string because one case contains a
// zero byte, which would end a C string early.
struct CasRefus {
    const char* nom;
    std::string contenu;
    std::string message;
};

// GoogleTest prints a parameter through this operator. Showing just the name keeps control bytes
// and contents of 100000 characters out of the test output.
std::ostream& operator<<(std::ostream& os, const CasRefus& c) {
    return os << c.nom;
}

class FichierRefuse : public ::testing::TestWithParam<CasRefus> {};

// The message is compared in full, so its line number, quoted text and limits are all fixed by the
// table.
TEST_P(FichierRefuse, MessageClairAvecLaLigne) {
    EXPECT_EQ(Refus(GetParam().contenu), GetParam().message);
}

const std::string Coupe = Exemple.substr(0, Exemple.find("coup 2 349") + 7);

// A missing line is reported one past the last one present: without "fin 3" twelve lines remain
// and the message says 13. Bounds are tried just outside the range, such as 2147483648 for a
// 32-bit coordinate. The zero-byte case gives its length, 11, since the literal would otherwise
// stop at the zero; six characters come before it, hence column 7. Over-long lines are refused for
// their length even when no newline ends them. Unprintable bytes are quoted as escapes such as
// \xFF.
INSTANTIATE_TEST_SUITE_P(
    Table, FichierRefuse,
    ::testing::Values(
        CasRefus{"vide", "", "fichier vide : ce n'est pas un rejeu de Virolac"},
        CasRefus{"image", "GIF89a\x80\x02\xE0\x01\n",
                 "ligne 1 : ce n'est pas un rejeu de Virolac : la première ligne doit être "
                 "« VIROLAC-REJEU 1 »"},
        CasRefus{"version", Remplace("REJEU 1", "REJEU 3"),
                 "ligne 1 : version 3 non prise en charge (ce programme lit les versions 1 et 2)"},
        CasRefus{"coupe en ligne", Coupe,
                 "ligne 11 : fichier tronqué : la ligne n'est pas terminée"},
        CasRefus{"coupe entre lignes", Exemple.substr(0, Exemple.find("fin 3")),
                 "ligne 13 : fichier tronqué : la ligne « fin » manque"},
        CasRefus{"coupe dans l'en-tete", Exemple.substr(0, Exemple.find("joueur 2")),
                 "ligne 7 : fichier tronqué : une ligne « joueur » manque"},
        CasRefus{"fin sans retour", Exemple.substr(0, Exemple.size() - 1),
                 "ligne 13 : fichier tronqué : la ligne n'est pas terminée"},
        CasRefus{"fin menteuse", Remplace("fin 3", "fin 4"),
                 "ligne 13 : « fin » annonce 4 coups, le fichier en a 3"},
        CasRefus{"apres la fin", Exemple + "coup 1 0 0\n",
                 "ligne 14 : rien ne doit suivre la ligne « fin »"},
        CasRefus{"sha majuscules", Remplace(ShaA, std::string(64, 'A')),
                 "ligne 2 : empreinte SHA-256 incorrecte (64 chiffres hexadécimaux en minuscules "
                 "attendus) : « AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA… »"},
        CasRefus{"piste absente", Remplace(ShaA, ImageAbsente),
                 "ligne 2 : empreinte SHA-256 incorrecte (64 chiffres hexadécimaux en minuscules "
                 "attendus) : « absente »"},
        CasRefus{"piste dans un dossier", Remplace(" lac.pcr", " ../../etc/lac.pcr"),
                 "ligne 2 : le nom de la piste doit être un nom de fichier sans dossier : "
                 "« ../../etc/lac.pcr »"},
        CasRefus{"piste sans nom", Remplace(" lac.pcr", ""),
                 "ligne 2 : 2 éléments séparés chacun par un seul blanc attendus : « piste "
                 "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa… »"},
        CasRefus{
            "cle inconnue", Remplace("image ", "imagé "),
            "ligne 3 : « image » attendu, trouvé « imagé bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb… »"},
        CasRefus{"trop de joueurs", Remplace("joueurs 3", "joueurs 9"),
                 "ligne 5 : le nombre de joueurs hors limites : « 9 » (de 1 à 8)"},
        CasRefus{"joueurs pas un nombre", Remplace("joueurs 3", "joueurs trois"),
                 "ligne 5 : le nombre de joueurs n'est pas un nombre entier : « trois »"},
        CasRefus{"joueur dans le desordre", Remplace("joueur 2 personne", "joueur 3 personne"),
                 "ligne 7 : « joueur 2 » attendu, trouvé « joueur 3 personne »"},
        CasRefus{"niveau inconnu", Remplace("Débutant", "Expert"),
                 "ligne 8 : niveau inconnu « Expert » (Débutant, Pilote ou Champion)"},
        CasRefus{"ni personne ni ordinateur", Remplace("joueur 2 personne", "joueur 2 humain"),
                 "ligne 7 : « personne » ou « ordinateur NIVEAU » attendu, trouvé « humain »"},
        CasRefus{"nom en version 1", Remplace("joueur 2 personne", "joueur 2 personne Alice"),
                 "ligne 7 : « personne » ou « ordinateur NIVEAU » attendu, trouvé « personne "
                 "Alice »"},
        CasRefus{"nom trop long",
                 "VIROLAC-REJEU 2" +
                     Remplace("joueur 2 personne", "joueur 2 personne " + std::string(25, 'a'))
                         .substr(15),
                 "ligne 7 : nom de joueur incorrect : « aaaaaaaaaaaaaaaaaaaaaaaaa » (de 1 à 24 "
                 "caractères, sans blanc au début ni à la fin)"},
        CasRefus{"nom vide", "VIROLAC-REJEU 2" + Remplace("Débutant", "Débutant ").substr(15),
                 "ligne 8 : nom de joueur incorrect : «  » (de 1 à 24 caractères, sans blanc au "
                 "début ni à la fin)"},
        CasRefus{"nom hors UTF-8",
                 "VIROLAC-REJEU 2" +
                     Remplace("joueur 2 personne", "joueur 2 personne \xC9ric").substr(15),
                 "ligne 7 : nom de joueur incorrect : « \\xC9ric » (de 1 à 24 caractères, sans "
                 "blanc au début ni à la fin)"},
        CasRefus{"tours", Remplace("tours 2", "tours 100"),
                 "ligne 9 : le nombre de tours hors limites : « 100 » (de 0 à 99)"},
        CasRefus{"joueur inconnu", Remplace("coup 2 349", "coup 4 349"),
                 "ligne 11 : le numéro du joueur hors limites : « 4 » (de 1 à 3)"},
        CasRefus{"joueur zero", Remplace("coup 2 349", "coup 0 349"),
                 "ligne 11 : le numéro du joueur hors limites : « 0 » (de 1 à 3)"},
        CasRefus{"x immense", Remplace("coup 2 349", "coup 2 99999999999999999999999"),
                 "ligne 11 : x hors limites : « 99999999999999999999999 » (de -2147483648 à "
                 "2147483647)"},
        CasRefus{"x au-dela de 32 bits", Remplace("coup 2 349", "coup 2 2147483648"),
                 "ligne 11 : x hors limites : « 2147483648 » (de -2147483648 à 2147483647)"},
        CasRefus{"signe plus", Remplace("coup 2 349", "coup 2 +349"),
                 "ligne 11 : x n'est pas un nombre entier : « +349 »"},
        CasRefus{"deux blancs", Remplace("coup 2 349", "coup 2  349"),
                 "ligne 11 : 3 éléments séparés chacun par un seul blanc attendus : « coup 2  349 "
                 "377 »"},
        CasRefus{"blanc final", Remplace("coup 2 349 377", "coup 2 349 377 "),
                 "ligne 11 : 3 éléments séparés chacun par un seul blanc attendus : « coup 2 349 "
                 "377  »"},
        CasRefus{"quatre nombres", Remplace("coup 2 349 377", "coup 2 349 377 5"),
                 "ligne 11 : 3 éléments séparés chacun par un seul blanc attendus : « coup 2 349 "
                 "377 5 »"},
        CasRefus{"ligne vide", Remplace("coup 2", "\ncoup 2"),
                 "ligne 11 : « coup » ou « fin » attendu, trouvé «  »"},
        CasRefus{"octet nul", Remplace("coup 2 349", std::string("coup 2\0 349", 11)),
                 "ligne 11 : caractère de contrôle en colonne 7 : « coup 2\\x00 349 377 »"},
        CasRefus{"octets hors UTF-8", Remplace("coup 2", "\xFF\xFE 2"),
                 "ligne 11 : « coup » ou « fin » attendu, trouvé « \\xFF\\xFE 2 349 377 »"},
        CasRefus{"ligne immense", Remplace(" lac.pcr", " " + std::string(100000, 'x')),
                 "ligne 2 : ligne trop longue (plus de 512 octets)"},
        CasRefus{"ligne immense sans fin", "VIROLAC-REJEU 1\n" + std::string(100000, 'x'),
                 "ligne 2 : ligne trop longue (plus de 512 octets)"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "fin sans
        // retour" becomes "fin_sans_retour". Two case names must not become equal after this. The
        // cast matters because isalnum is undefined for negative char values.
        std::string n;
        for (char c : std::string(info.param.nom))
            n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return n;
    });

// Reads the file without replaying it, and compares fingerprint, header and moves with what was
// saved.
TEST_F(Rejeu, AllerRetour) {
    const TJournalCourse journal = JouerEtEnregistrer(90, 0);
    const TRejeu lu = LireRejeu("course.vlr");
    EXPECT_EQ(lu.Piste, EmpreintePiste(essai::Fichier));
    // The track and its pictures are stored by file name, without a folder, which lets a replay be
    // moved to another place.
    EXPECT_EQ(lu.Piste.Fichier, "essai.pcr");
    EXPECT_EQ(lu.Piste.Image.Nom, "essai_fond.bmp");
    EXPECT_EQ(lu.Piste.Zones.Sha256, Sha256(LireFichier("essai_zones.bmp")));
    EXPECT_EQ(lu.Entete, EnteteCourse(3, 1, TNiveau::Pilote, 0));
    ASSERT_EQ(lu.Coups.size(), journal.Taille());
    for (std::size_t i = 0; i < lu.Coups.size(); ++i) {
        EXPECT_EQ(lu.Coups[i].Joueur, journal[i].Joueur);
        EXPECT_EQ(lu.Coups[i].Point, journal[i].Clic);
        EXPECT_EQ(lu.Coups[i].Ligne, static_cast<int>(i) + 10);
    }
    EXPECT_TRUE(fs::is_regular_file("course.vlr"));
    // A search backwards limited to position 0 returns 0 only when the name starts with the
    // prefix.
    for (const auto& e : fs::directory_iterator(".")) // no temporary file left behind
        EXPECT_NE(e.path().filename().string().rfind(".virolac-", 0), 0u) << e.path();
}

// Fixed digests from outside the program. The round trip compares the function with itself, which
// a wrong but consistent hash would also pass.
TEST_F(Rejeu, Sha256Connu) {
    EXPECT_EQ(Sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// A file that cannot be read at all, absent or a folder, raises a different exception from one
// that is read and refused for what it is.
TEST_F(Rejeu, FichiersIllisiblesOuTropGrands) {
    EXPECT_THROW(LireRejeu("absent.vlr"), ERejeuIllisible);
    fs::create_directory("dossier.vlr");
    EXPECT_THROW(LireRejeu("dossier.vlr"), ERejeuIllisible);
    // The limit is 4 MiB, 4194304 bytes, and this file exceeds it by the length of the example.
    EcrireFichier("gros.vlr", Exemple + std::string(TailleMaxRejeu, 'x'));
    EXPECT_EQ(Refus([] { LireRejeu("gros.vlr"); }),
              "fichier trop grand pour un rejeu (" +
                  std::to_string(Exemple.size() + TailleMaxRejeu) + " octets, au plus 4194304)");
}

// Each step spoils one of the three files the replay depends on, checks the refusal, then restores
// the file so that the next refusal has a single cause. The line in the message is that of the
// fingerprint concerned: 2, 3 or 4.
TEST_F(Rejeu, UnePisteChangeeEstRefuseeEnNommantLeFichier) {
    JouerEtEnregistrer(20);
    EXPECT_NO_THROW(VerifierRejeu("course.vlr"));

    const std::string piste = LireFichier(essai::Fichier);
    // The digest covers the bytes of the track file, so one added comment line is enough to refuse
    // it.
    EcrireFichier(essai::Fichier, piste + "; un commentaire de plus\r\n");
    EXPECT_EQ(Refus([] { VerifierRejeu("course.vlr"); }),
              "ligne 2 : la piste a changé depuis l'enregistrement : essai.pcr n'est plus le "
              "fichier enregistré");
    EcrireFichier(essai::Fichier, piste);

    TBitmap fond = essai::Fond();
    // One altered pixel must be enough for the image too.
    fond.SetPixel(5, 5, 0x123456);
    EcrireFichier("essai_fond.bmp", OctetsBMP24(fond));
    EXPECT_EQ(Refus([] { VerifierRejeu("course.vlr"); }),
              "ligne 3 : l'image de la piste a changé depuis l'enregistrement : essai_fond.bmp");
    EcrireFichier("essai_fond.bmp", OctetsBMP24(essai::Fond()));

    // The map is removed instead of altered, which gives a message of its own: not found or
    // unreadable, and not changed.
    fs::remove("essai_zones.bmp");
    EXPECT_EQ(Refus([] { VerifierRejeu("course.vlr"); }),
              "ligne 4 : la carte des zones de la piste est introuvable ou illisible : "
              "essai_zones.bmp");
    EcrireFichier("essai_zones.bmp", OctetsBMP24(essai::Zones()));
    EXPECT_NO_THROW(VerifierRejeu("course.vlr"));

    // Last step, so the track is not put back. The message names the folder searched, here that of
    // the replay.
    fs::remove(essai::Fichier);
    EXPECT_EQ(Refus([] { VerifierRejeu("course.vlr"); }),
              "ligne 2 : piste introuvable : essai.pcr n'est pas dans le dossier .");
}

// The track is found beside the replay, or in the folder given.
TEST_F(Rejeu, LaPisteACoteDuRejeuOuDansLeDossierDonne) {
    JouerEtEnregistrer(12);
    fs::create_directories("ailleurs");
    fs::rename("course.vlr", "ailleurs/course.vlr");
    // With no folder given, the search is made beside the replay and not in the current folder,
    // where the track still is.
    EXPECT_EQ(Refus([] { VerifierRejeu("ailleurs/course.vlr"); }),
              "ligne 2 : piste introuvable : essai.pcr n'est pas dans le dossier ailleurs");
    EXPECT_EQ(VerifierRejeu("ailleurs/course.vlr", ".").Course.Journal.Taille(), 12u);
    fs::create_directories("pistes");
    // All three files move together, since the replay holds a fingerprint for each of them.
    for (const char* f : {"essai.pcr", "essai_fond.bmp", "essai_zones.bmp"})
        fs::rename(f, std::string("ailleurs/") + f);
    EXPECT_EQ(VerifierRejeu("ailleurs/course.vlr").CheminPiste, "ailleurs/essai.pcr");
}

TEST_F(Rejeu, UnCoupIllegalEstRefuseAvecSaLigne) {
    const TJournalCourse journal = JouerEtEnregistrer(6);
    const std::string texte = LireFichier("course.vlr");
    // Replaces one line, counted from 1, always starting from the text first saved, so the changes
    // do not pile up from one call to the next.
    auto remplacerLigne = [&](int ligne, const std::string& nouvelle) {
        std::string t = texte;
        std::size_t debut = 0;
        for (int i = 1; i < ligne; ++i)
            debut = t.find('\n', debut) + 1;
        t.replace(debut, t.find('\n', debut) - debut, nouvelle);
        EcrireFichier("course.vlr", t);
    };
    // Line 10 is the first move, player 1's; its circle is centred on its start (60, 90).
    remplacerLigne(12, "coup 2 60 140");
    EXPECT_EQ(
        Refus([] { VerifierRejeu("course.vlr"); }),
        "ligne 12 : coup refusé : c'est à Ordinateur 3 (vert) de jouer, pas à Joueur 2 (bleu)");
    // The click is 11 away from the centre with a radius of 10, just outside the circle.
    remplacerLigne(10, "coup 1 71 90");
    EXPECT_EQ(
        Refus([] { VerifierRejeu("course.vlr"); }),
        "ligne 10 : coup refusé : le clic (71, 90) de Joueur 1 (rouge) est hors de son cercle "
        "(centre (60, 90), rayon 10)");
    remplacerLigne(10, "coup 1 70 90"); // on the circle: legal, but the moves after it
    EXPECT_EQ(
        Refus([] { VerifierRejeu("course.vlr"); }).rfind("ligne 13 : coup refusé : le clic", 0),
        0u);
    EcrireFichier("course.vlr", texte);
    EXPECT_NO_THROW(VerifierRejeu("course.vlr"));
}

// With a lap target, once the round that saw it reached is over, no move is legal.
TEST_F(Rejeu, PlusAucunCoupApresLaFin) {
    essai::TCourseAuHasard c(2, 0, 21);
    const TEnteteRejeu entete = EnteteCourse(2, 0, TNiveau::Pilote, 1);
    // The end is tested before each move, so the journal stops at the first position where the
    // race is over and every move saved is still allowed.
    while (!CourseTerminee(*c.partie, entete.ToursAFaire).Terminee)
        c.Jouer();
    const TFinCourse fin = CourseTerminee(*c.partie, 1);
    EcrireRejeu("course.vlr", essai::Fichier, entete, c.journal);
    // A finished race must replay in full and give the same winners and the same number of moves
    // as the live one.
    const TRejeuVerifie v = VerifierRejeu("course.vlr");
    EXPECT_TRUE(v.Course.Fin.Terminee);
    EXPECT_EQ(v.Course.Fin.Gagnants, fin.Gagnants);
    EXPECT_EQ(v.Course.Fin.Coups, fin.Coups);

    // One more move, legal by the engine's rules, is refused with its line.
    c.Jouer();
    // The writer accepts the extra move; the refusal comes when the file is verified.
    EcrireRejeu("course.vlr", essai::Fichier, entete, c.journal);
    const std::string message = Refus([] { VerifierRejeu("course.vlr"); });
    EXPECT_EQ(message.rfind("ligne " + std::to_string(8 + c.journal.Taille()) +
                                " : coup refusé : la course est finie (" +
                                TexteResultat(entete, fin) + ") et plus aucun coup n'est permis",
                            0),
              0u)
        << message;
}

// The replay loads its track as a fresh program would and leaves the game's loader as it
// was: a race window's next load must not notice.
TEST_F(Rejeu, LeChargeurDuJeuNestPasTouche) {
    // Another track is loaded between saving and verifying. It has 7 checkpoints where the test
    // track has 2, so either one leaking into the other would show.
    JouerEtEnregistrer(3);
    Bac::Fichier("autre.pcr", Lignes({"nom Autre", "nb_checkpoints 7", "depart 3 1 2"}));
    ChargerCircuit("autre.pcr");
    // Copies taken before the replay is verified; a reference would follow the loader's globals
    // and hide a change.
    const TRenseignementCircuit avant = CircuitCharge;
    const std::string repertoire = RepertoireCircuit;
    const auto compteur = CompteurEffets;
    const TRejeuVerifie v = VerifierRejeu("course.vlr");
    EXPECT_EQ(CircuitCharge.Nom, avant.Nom);
    EXPECT_EQ(CircuitCharge.NbCheckpoints, 7);
    EXPECT_EQ(CircuitCharge.Departs, avant.Departs);
    EXPECT_EQ(RepertoireCircuit, repertoire);
    EXPECT_EQ(CompteurEffets, compteur);
    // The replay really used its own track, so the unchanged globals above do not come from a load
    // that never took place.
    EXPECT_EQ(v.Course.Partie->Circuit.NbCheckpoints, 2);
    EXPECT_TRUE(boite->messages.empty()); // nothing shown
}

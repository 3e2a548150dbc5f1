// The track description reader: text functions, line splitting, keys, numbers, failures
// and the state that one load leaves to the next.
#include "Bac.h"

#include <functional>

#include <sys/stat.h>

namespace {

// ---- Text functions ----

struct CasTexte {
    // Picks the function under test by name in Appliquer, so it must be spelt exactly as there.
    // CompterOccurrences is the branch taken by a name that matches none of the other four.
    const char* fonction;
    // A count is expected as its decimal text, for example "2", so that one string comparison
    // serves the functions that return text and the one that returns a number.
    std::string separateur, texte, attendu;
};

std::string Appliquer(const CasTexte& c) {
    // Copied into a std::string so that == compares the characters; between two const char* it
    // would compare addresses.
    const std::string f = c.fonction;
    if (f == "TexteAvant") return TexteAvant(c.separateur, c.texte);
    if (f == "TexteApres") return TexteApres(c.separateur, c.texte);
    if (f == "TexteApresDernier") return TexteApresDernier(c.separateur, c.texte);
    if (f == "RepertoireDe") return RepertoireDe(c.separateur, c.texte);
    return std::to_string(CompterOccurrences(c.separateur, c.texte));
}

class FonctionTexte : public ::testing::TestWithParam<CasTexte> {};

// The failed call is printed with its arguments because the generated case names are only indexes
// in the table.
TEST_P(FonctionTexte, GivesTheExpectedText) {
    const CasTexte& c = GetParam();
    EXPECT_EQ(Appliquer(c), c.attendu)
        << c.fonction << "(\"" << c.separateur << "\", \"" << c.texte << "\")";
}

// A separator that is empty or absent yields "" (or a count of 0). TexteAvant cuts at the first
// occurrence, even inside a word: "nom " in "renom nom x" is found at index 2 and leaves "re".
// Counting does not overlap: "aaaaa" holds "aa" twice, with one letter over. RepertoireDe drops
// the part after the last cut and the separator itself: in "xaaay" the last part is "ay", so 5 - 2
// - 2 = 1 character stays, "x".
INSTANTIATE_TEST_SUITE_P(
    Table, FonctionTexte,
    ::testing::Values(
        CasTexte{"TexteAvant", " ", "effet 1 2", "effet"}, CasTexte{"TexteAvant", " ", "abc", ""},
        CasTexte{"TexteAvant", " ", " abc", ""}, CasTexte{"TexteAvant", "", "abc", ""},
        CasTexte{"TexteAvant", "nom ", "renom nom x", "re"},
        CasTexte{"TexteApres", " ", "effet 1 2", "1 2"}, CasTexte{"TexteApres", "x", "abc", ""},
        CasTexte{"TexteApres", "abc", "abc", ""}, CasTexte{"TexteApres", "", "abc", ""},
        CasTexte{"TexteApres", "B", "aBcB", "cB"},
        CasTexte{"TexteApresDernier", "nom ", "nom Le renom du lac", "du lac"},
        CasTexte{"TexteApresDernier", "nom ", "nom Boucle du lac", "Boucle du lac"},
        CasTexte{"TexteApresDernier", "\\", "a\\b\\c", "c"},
        CasTexte{"TexteApresDernier", "x", "abc", ""}, CasTexte{"TexteApresDernier", "", "abc", ""},
        CasTexte{"TexteApresDernier", "c", "abc", ""},
        // Overlapping separators: each cut starts after the first occurrence.
        CasTexte{"TexteApresDernier", "aa", "aaa", "a"},
        CasTexte{"TexteApresDernier", "aa", "aaaa", ""},
        CasTexte{"TexteApresDernier", "aba", "ababa!", "ba!"},
        CasTexte{"CompterOccurrences", "\\", "a\\b\\c", "2"},
        CasTexte{"CompterOccurrences", "aa", "aaaaa", "2"},
        CasTexte{"CompterOccurrences", "x", "abc", "0"},
        CasTexte{"CompterOccurrences", "", "abc", "0"},
        CasTexte{"CompterOccurrences", "\\", "\\", "1"},
        CasTexte{"RepertoireDe", "\\", "pistes\\lac.pcr", "pistes"},
        CasTexte{"RepertoireDe", "\\", "lac.pcr", ""},
        CasTexte{"RepertoireDe", "\\", "a\\b\\c.pcr", "a\\b"},
        CasTexte{"RepertoireDe", "\\", "\\lac.pcr", ""},
        CasTexte{"RepertoireDe", "\\", "pistes\\", "pistes"},
        CasTexte{"RepertoireDe", "aa", "xaaay", "x"}, CasTexte{"RepertoireDe", "", "a\\b", ""}));

struct CasCommentaire {
    std::string ligne, attendu;
};

class Commentaire : public ::testing::TestWithParam<CasCommentaire> {};

// The cut at the first ";" comes before the removal of the blank, so "nom ;x" becomes "nom " and
// then "nom". Only one space goes, and a tab stays. With two spaces before the comment one is left
// behind, and the reader then refuses a last number written that way, as the case
// deux_blancs_avant_commentaire shows.
TEST_P(Commentaire, CutsTheCommentAndOneTrailingBlank) {
    EXPECT_EQ(RetirerCommentaire(GetParam().ligne), GetParam().attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Commentaire,
    ::testing::Values(CasCommentaire{"nom A;B", "nom A"},
                      CasCommentaire{"zones lac_zones.gif ; carte des zones",
                                     "zones lac_zones.gif"},
                      CasCommentaire{"effet 1 2 3 4 5  ; x", "effet 1 2 3 4 5 "},
                      CasCommentaire{"nom ;x", "nom"}, CasCommentaire{"; Boucle du lac", ""},
                      CasCommentaire{"abc  ", "abc "}, CasCommentaire{"abc\t", "abc\t"},
                      CasCommentaire{"", ""}, CasCommentaire{" ", ""}, CasCommentaire{"a;b;c", "a"},
                      CasCommentaire{"nom Lac", "nom Lac"}));

// ---- Lines ----

struct CasLignes {
    // Becomes the suffix of the test's name, so it must be unique in its table and made of
    // letters, digits and underscores only.
    const char* nom;
    std::string octets;
    std::vector<std::string> lignes;
};

class Decoupage : public ::testing::TestWithParam<CasLignes> {};

TEST_P(Decoupage, SplitsOnEveryLineEnd) {
    std::vector<std::string> lignes;
    // emplace_back builds a std::string from each piece, so the comparison below is between
    // vectors of one type.
    for (auto l : DecouperLignes(GetParam().octets))
        lignes.emplace_back(l);
    EXPECT_EQ(lignes, GetParam().lignes);
}

using V = std::vector<std::string>;
// CR, LF and CR LF each end a line. A CR takes one LF after it, but an LF never takes a CR:
// "a\n\rb" holds an empty line between a and b, while "a\r\nb" holds none. A line end at the very
// end opens no further line, so "a\r\n" is one line and "\n" is one empty line. Byte 0x1A ends the
// text wherever it stands, and adds no line when it comes first on one. The literal with 0x1A is
// written in two parts because "\x1Ab" would be read as one longer hexadecimal escape.
INSTANTIATE_TEST_SUITE_P(
    Octets, Decoupage,
    ::testing::Values(
        CasLignes{"vide", "", V{}}, CasLignes{"sans_fin", "a", V{"a"}},
        CasLignes{"cr_final", "a\r", V{"a"}}, CasLignes{"crlf_final", "a\r\n", V{"a"}},
        CasLignes{"deux", "a\r\nb", V{"a", "b"}}, CasLignes{"lf_seuls", "a\nb\n", V{"a", "b"}},
        CasLignes{"lf_final", "a\n", V{"a"}}, CasLignes{"cr_seuls", "a\rb\r", V{"a", "b"}},
        CasLignes{"un_seul_lf_avale", "a\r\n\nb", V{"a", "", "b"}},
        CasLignes{"cr_cr", "a\r\rb", V{"a", "", "b"}},
        CasLignes{"lf_lf", "a\n\nb", V{"a", "", "b"}},
        CasLignes{"lf_cr", "a\n\rb", V{"a", "", "b"}},
        CasLignes{"lf_cr_lf", "a\n\r\nb", V{"a", "", "b"}},
        CasLignes{"melange", "a\nb\r\nc\rd", V{"a", "b", "c", "d"}},
        CasLignes{"lf_seul", "\n", V{""}}, CasLignes{"ligne_vide_finale", "a\r\n\r\n", V{"a", ""}},
        CasLignes{"cr_seul", "\r", V{""}},
        CasLignes{"fin_de_fichier_en_ligne",
                  "a\x1A"
                  "b\r\nc",
                  V{"a"}},
        CasLignes{"fin_de_fichier_en_debut_de_ligne", "a\r\n\x1A\r\nb", V{"a"}},
        CasLignes{"fin_de_fichier_seule", "\x1A", V{}},
        CasLignes{"octets_hauts", "nom \xE9t\xE9\r", V{"nom \xE9t\xE9"}}),
    [](const auto& info) { return std::string(info.param.nom); });

// ---- The worked example ----

constexpr TCouleur Falaise = 0x00639C, Sable = 0x00CEFF, Glace = 0x633100, Rouge = 0x0000FF,
                   Bleu = 0xFF0000;

// Paints five squares of 10 by 10 pixels on a plain green ground, with their left edges at x = 0,
// 100, 200, 300 and 400 and rows 50 to 59. Green has no effect line in the example, so it plays
// the part of ground without effect.
TBitmap CarteDesZones() {
    // The size must be 640 by 480: the loader rejects an image of another size with a message, and
    // the example expects none.
    TBitmap z(640, 480, 0x00FF00);
    const TCouleur couleurs[] = {Falaise, Sable, Glace, Rouge, Bleu};
    // The bound is the number of entries in couleurs; a colour added there needs it raised too.
    for (int i = 0; i < 5; ++i)
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                z.SetPixel(100 * i + x, 50 + y, couleurs[i]);
    return z;
}

class Exemple : public Bac {};

// Runs each kind of line through one load, starting from the loader that SetUp has just reset. The
// two images are written before the track because they are read while its lines are.
TEST_F(Exemple, TheLakeLoopLoadsLineByLine) {
    TBitmap image(640, 480, 0x336699);
    // One odd pixel in the last corner makes the picture asymmetrical: on a uniform image, a
    // flipped or shifted reading would still compare equal.
    image.SetPixel(639, 479, 0x010203);
    Fichier("lac.bmp", OctetsBMP24(image));
    Fichier("lac_zones.gif", OctetsGIFDe(CarteDesZones()));
    const TRenseignementCircuit r = Charger(Lignes({
        "; Boucle du lac, deux joueurs",
        "nom Boucle du lac",
        "image lac.bmp",
        "zones lac_zones.gif ; carte des zones",
        "effet $00639C 1 0 0 0 ; falaise",
        "effet $00CEFF 2 3 50 0",
        "effet $633100 3 2 -1 120",
        "effet 255 4 1 0 0",
        "effet $FF0000 4 2 0 0",
        "nb_checkpoints 2",
        "depart 1 100 240",
        "depart 2 100 260",
    }));
    EXPECT_EQ(r.Nom, "Boucle du lac");
    ASSERT_TRUE(r.Image);
    EXPECT_TRUE(r.Image->MemesPixels(image));
    ASSERT_TRUE(r.Zones);
    EXPECT_TRUE(r.Zones->MemesPixels(CarteDesZones()));
    // The top left pixel of the second square, Sable: 0x00CEFF is 206 * 256 + 255 = 52991, the
    // same number as the colour of the second effect below. Zone pixels and effect colours must
    // agree in this way for an effect to be found.
    EXPECT_EQ(r.Zones->Pixel(100, 50), 52991u);
    // Entries stand in the order of the lines, colour first. The file writes colours in
    // hexadecimal after "$" or in decimal, and both end as plain integers: $00639C is 99 * 256 +
    // 156 = 25500.
    const TEffetsListe attendus = {{25500, 1, 0, 0, 0},
                                   {52991, 2, 3, 50, 0},
                                   {6500608, 3, 2, -1, 120},
                                   {255, 4, 1, 0, 0},
                                   {16711680, 4, 2, 0, 0}};
    EXPECT_EQ(r.Effets, attendus);
    EXPECT_EQ(r.NbCheckpoints, 2);
    EXPECT_EQ(r.Departs[1], (TPoint{100, 240}));
    EXPECT_EQ(r.Departs[2], (TPoint{100, 260}));
    // Slots run from 1 to 8, and those without a "depart" line stay at the origin because the
    // loader was reset before this load.
    for (int k = 3; k <= 8; ++k)
        EXPECT_EQ(r.Departs[k], (TPoint{0, 0})) << k;
    // The track was opened as "t.pcr", a name without a directory part.
    EXPECT_EQ(RepertoireCircuit, "");
    EXPECT_EQ(CompteurEffets, 5);
    EXPECT_TRUE(boite->messages.empty());
    // The loader keeps the same record and the same bitmaps.
    EXPECT_EQ(CircuitCharge.Image, r.Image);
    EXPECT_EQ(CircuitCharge.Zones, r.Zones);
}

// ---- Lines that load ----

struct CasLigne {
    const char* nom;
    std::string contenu;
    // Receives the record returned by the load. The cases give generic lambdas, or RienNeChange
    // for a line that must be ignored.
    std::function<void(const TRenseignementCircuit&)> verifier;
};

// Bac is already a testing::Test, so only the parameter interface is added; deriving from
// TestWithParam as well would bring in a second Test base.
class LigneValide : public Bac, public ::testing::WithParamInterface<CasLigne> {};

// Each case is a load on a loader reset by SetUp, so a field that its lines do not set must hold
// its default.
TEST_P(LigneValide, SetsWhatItShould) {
    GetParam().verifier(Charger(GetParam().contenu));
    EXPECT_TRUE(boite->messages.empty());
}

const TRenseignementCircuit Vierge{};
// For lines whose key is not recognised: they are skipped without an exception or a message. The
// comparison with defaults holds only on a freshly reset loader, since a load otherwise keeps
// earlier values.
void RienNeChange(const TRenseignementCircuit& r) {
    EXPECT_EQ(r.Nom, "");
    EXPECT_TRUE(r.Effets.empty());
    EXPECT_EQ(r.NbCheckpoints, 0);
    EXPECT_EQ(r.Departs, Vierge.Departs);
}

// A key counts only in lower case, at the start of the line and followed by a space. The comment
// and one final blank are removed first, so "nb_checkpoints " loses its space and is no longer a
// key. A name is what follows the last "nom " of the line: "nom Le renom du lac" gives "du lac".
// Blanks before the last number of a line are accepted, and a leading zero does not mean octal:
// 0123 is 123.
INSTANTIATE_TEST_SUITE_P(
    Lignes, LigneValide,
    ::testing::Values(
        CasLigne{"renom", "nom Le renom du lac\r\n",
                 [](const auto& r) { EXPECT_EQ(r.Nom, "du lac"); }},
        CasLigne{"nom_avec_commentaire", "nom A;B", [](const auto& r) { EXPECT_EQ(r.Nom, "A"); }},
        CasLigne{"nom_blancs_gardes", "nom  Deux  blancs  \r",
                 [](const auto& r) { EXPECT_EQ(r.Nom, " Deux  blancs "); }},
        CasLigne{"nom_tabulation", "nom\tBoucle\r\n", RienNeChange},
        CasLigne{"Nom_majuscule", "Nom Boucle\r\n", RienNeChange},
        CasLigne{"blanc_en_tete", " nom Boucle\r\n", RienNeChange},
        CasLigne{"sans_blanc", "nomBoucle\r\n", RienNeChange},
        CasLigne{"cle_inconnue", "vitesse 12\r\n", RienNeChange},
        CasLigne{"cle_et_commentaire", "nom ;x\r\n", RienNeChange},
        CasLigne{"cle_et_un_blanc", "nb_checkpoints \r\n", RienNeChange},
        CasLigne{"lf_seuls_commentaire_d_abord", "; piste\nnom A\nnb_checkpoints 3\n",
                 [](const auto& r) {
                     EXPECT_EQ(r.Nom, "A");
                     EXPECT_EQ(r.NbCheckpoints, 3);
                 }},
        CasLigne{"fin_de_fichier_1A", "nom A\r\nnb_checkpoints 3\x1Anb_checkpoints 9\r\nnom B",
                 [](const auto& r) {
                     // Byte 0x1A ends the reading in the middle of the second line: the count
                     // before it is still applied, while the 9 after it and the name B are not
                     // seen.
                     EXPECT_EQ(r.Nom, "A");
                     EXPECT_EQ(r.NbCheckpoints, 3);
                 }},
        CasLigne{"sans_fin_de_ligne", "nom A\r\nnb_checkpoints 3",
                 [](const auto& r) { EXPECT_EQ(r.NbCheckpoints, 3); }},
        CasLigne{"cr_seuls", "nom A\rnb_checkpoints 3\r",
                 [](const auto& r) {
                     EXPECT_EQ(r.Nom, "A");
                     EXPECT_EQ(r.NbCheckpoints, 3);
                 }},
        CasLigne{"effet_et_commentaire", "effet $00CEFF 2 3 50 0 ; sable",
                 [](const auto& r) {
                     EXPECT_EQ(r.Effets, (TEffetsListe{{52991, 2, 3, 50, 0}}));
                 }},
        CasLigne{"effet_blancs_avant_le_dernier", "effet $00CEFF 2 3 50     0",
                 [](const auto& r) {
                     EXPECT_EQ(r.Effets, (TEffetsListe{{52991, 2, 3, 50, 0}}));
                 }},
        CasLigne{"effet_un_blanc_final", "effet 1 2 3 4 5 \r\n",
                 [](const auto& r) {
                     EXPECT_EQ(r.Effets, (TEffetsListe{{1, 2, 3, 4, 5}}));
                 }},
        CasLigne{"meme_couleur_deux_fois", "effet 9 1 0 0 0\r\neffet 9 2 3 50 0\r\n",
                 [](const auto& r) {
                     // Entries of one colour are neither merged nor replaced; both stay, in file
                     // order.
                     EXPECT_EQ(r.Effets, (TEffetsListe{{9, 1, 0, 0, 0}, {9, 2, 3, 50, 0}}));
                 }},
        CasLigne{"nb_checkpoints_hexa", "nb_checkpoints 0x10",
                 [](const auto& r) { EXPECT_EQ(r.NbCheckpoints, 16); }},
        CasLigne{"nb_checkpoints_blancs", "nb_checkpoints    7",
                 [](const auto& r) { EXPECT_EQ(r.NbCheckpoints, 7); }},
        CasLigne{"nb_checkpoints_remplace", "nb_checkpoints 7\r\nnb_checkpoints 0123",
                 [](const auto& r) { EXPECT_EQ(r.NbCheckpoints, 123); }},
        CasLigne{"depart_hexa", "depart $1 10 20",
                 [](const auto& r) {
                     EXPECT_EQ(r.Departs[1], (TPoint{10, 20}));
                 }},
        CasLigne{"depart_blancs_avant_y", "depart 8 -5    $FFFFFFFF",
                 [](const auto& r) {
                     // Hexadecimal numbers fill the 32 bits of a signed integer, so $FFFFFFFF
                     // reads as -1. A decimal number may carry a minus sign.
                     EXPECT_EQ(r.Departs[8], (TPoint{-5, -1}));
                 }},
        CasLigne{"depart_remplace", "depart 2 1 1\r\ndepart 2 3 4",
                 [](const auto& r) {
                     EXPECT_EQ(r.Departs[2], (TPoint{3, 4}));
                 }}),
    [](const auto& info) { return std::string(info.param.nom); });

// ---- Lines that fail ----

struct CasEchec {
    const char* nom;
    std::string contenu;
    // In the form that Erreur returns, "Type: message", so a case fixes the class of the exception
    // as well as its text.
    std::string erreur;
    std::function<void()> etatApres; // what CircuitCharge holds after the failure
};

class LigneFautive : public Bac, public ::testing::WithParamInterface<CasEchec> {};

// The loader is not reset between the two loads, so what is found afterwards mixes values of the
// first track with those the second one set before its failure.
TEST_P(LigneFautive, RaisesAndKeepsWhatTheLinesBeforeDid) {
    // An earlier load, whose values the failing one keeps or partly overwrites.
    Charger(Lignes({"nom Avant", "effet 1 1 0 0 0", "effet 2 2 3 50 0", "effet 3 3 2 -1 120",
                    "nb_checkpoints 4", "depart 3 30 33"}),
            "avant.pcr");
    // Written apart from the load, so that only ChargerCircuit runs inside Erreur.
    Fichier("t.pcr", GetParam().contenu);
    EXPECT_EQ(Erreur([] { ChargerCircuit("t.pcr"); }), GetParam().erreur);
    GetParam().etatApres();
    EXPECT_TRUE(boite->messages.empty());
}

// The message quotes the exact text given to the conversion, blanks included. It therefore also
// shows how the line was cut: "0 " means that a blank was left after the last number.
std::string Malforme(const std::string& texte) {
    return "EConvertError: '" + texte + "' n'est pas une valeur entière correcte";
}

// The start slots after the earlier load: only slot 3 set.
TDeparts Charge3() {
    TDeparts d;
    d[3] = {30, 33};
    return d;
}

// The counter goes up only once an entry is complete. After a failed "effet" line the table is
// thus one entry longer than the counter says: sizes 1, 2 and 4 go with 0, 1 and 3 in the cases
// below.
void EffetsEtCompteur(const TEffetsListe& effets, std::int32_t compteur) {
    EXPECT_EQ(CircuitCharge.Effets, effets);
    EXPECT_EQ(CompteurEffets, compteur);
}

// Numbers are converted and stored one at a time, so a failure leaves the values before it in
// place. The first "effet" line of a file also cuts the earlier table of three to its first entry,
// {1, 1, 0, 0, 0}, which is then overwritten from the left. A count that cannot be converted
// leaves the earlier 4: 2147483648 is one above the largest signed 32-bit value, $100000000 needs
// 33 bits, and a sign before "$" is refused.
INSTANTIATE_TEST_SUITE_P(
    Lignes, LigneFautive,
    ::testing::Values(
        CasEchec{"deux_blancs_avant_commentaire", "effet $00CEFF 2 3 50 0  ; sable", Malforme("0 "),
                 // The first entry of the earlier table is overwritten up to the failure.
                 [] {
                     EffetsEtCompteur({{52991, 2, 3, 50, 0}}, 0);
                 }},
        CasEchec{"deux_blancs_apres_la_cle", "effet  $00CEFF 2 3 50 0", Malforme(""),
                 [] {
                     // The text between the two blanks is empty, and it is taken as the colour.
                     // The first conversion fails, so the earlier entry keeps all its values.
                     EffetsEtCompteur({{1, 1, 0, 0, 0}}, 0);
                 }},
        CasEchec{"quatre_nombres", "effet 1 2 3 4", Malforme(""),
                 [] {
                     // The fourth number is the text up to the next blank, and "4" has none after
                     // it, which gives "". The three values before it are stored; the last two are
                     // the zeros of the earlier entry.
                     EffetsEtCompteur({{1, 2, 3, 0, 0}}, 0);
                 }},
        CasEchec{"six_nombres", "effet 1 2 3 4 5 6", Malforme("5 6"),
                 [] {
                     // The fifth number takes all the rest of the line, "5 6", which is not a
                     // number. The first four are already stored.
                     EffetsEtCompteur({{1, 2, 3, 4, 0}}, 0);
                 }},
        CasEchec{"deuxieme_effet_fautif",
                 Lignes({"nom B", "effet 7 8 9 10 11", "effet 5 6 x 0 0", "nom C"}), Malforme("x"),
                 [] {
                     // The first line cut the earlier table to one entry, so the second entry
                     // is new: filled up to the failure, zero after it. The line after the
                     // failure is not read.
                     EffetsEtCompteur({{7, 8, 9, 10, 11}, {5, 6, 0, 0, 0}}, 1);
                     EXPECT_EQ(CircuitCharge.Nom, "B");
                 }},
        CasEchec{
            "nouvel_effet_fautif",
            Lignes({"effet 1 1 1 1 1", "effet 2 2 2 2 2", "effet 3 3 3 3 3", "effet 4 $1G 0 0 0"}),
            Malforme("$1G"),
            [] {
                // Three complete lines bring the table to three entries, and the fourth line
                // appends one. Its colour 4 is stored before "$1G" fails, and the rest of the new
                // entry is zero.
                EffetsEtCompteur(
                    {{1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {3, 3, 3, 3, 3}, {4, 0, 0, 0, 0}}, 3);
            }},
        CasEchec{"nb_checkpoints_trop_grand", "nb_checkpoints 2147483648", Malforme("2147483648"),
                 [] { EXPECT_EQ(CircuitCharge.NbCheckpoints, 4); }},
        CasEchec{"nb_checkpoints_signe_et_hexa", "nb_checkpoints -$10", Malforme("-$10"),
                 [] { EXPECT_EQ(CircuitCharge.NbCheckpoints, 4); }},
        CasEchec{"nb_checkpoints_100000000", "nb_checkpoints $100000000", Malforme("$100000000"),
                 [] { EXPECT_EQ(CircuitCharge.NbCheckpoints, 4); }},
        CasEchec{"nb_checkpoints_sans_nombre", "nb_checkpoints  ", Malforme(""),
                 [] { EXPECT_EQ(CircuitCharge.NbCheckpoints, 4); }},
        CasEchec{"depart_y_fautif", "depart 3 10 2x", Malforme("2x"),
                 [] {
                     // X is stored before Y is converted, so the slot ends up with the new X, 10,
                     // and the old Y, 33. The range of the slot number is checked between the two
                     // conversions: "depart 9 1x 20" complains about "1x", but "depart 9 10 2y"
                     // about the 9.
                     EXPECT_EQ(CircuitCharge.Departs[3], (TPoint{10, 33}));
                 }},
        CasEchec{"depart_y_deux_blancs_finaux", "depart 3 10 20  ", Malforme("20 "),
                 [] {
                     // One of the two final blanks is removed with the end of the line; the other
                     // stays in "20 " and makes Y fail after X was stored.
                     EXPECT_EQ(CircuitCharge.Departs[3], (TPoint{10, 33}));
                 }},
        CasEchec{"depart_sans_y", "depart 3 10", Malforme(""),
                 [] {
                     // With no blank after the 10, the text taken for X is empty. The failure
                     // comes before anything is stored, so both old coordinates stay.
                     EXPECT_EQ(CircuitCharge.Departs[3], (TPoint{30, 33}));
                 }},
        CasEchec{"depart_x_avant_le_numero", "depart 9 1x 20", Malforme("1x"),
                 [] { EXPECT_EQ(CircuitCharge.Departs, Charge3()); }},
        CasEchec{"depart_numero_fautif", "depart z 10 20", Malforme("z"),
                 [] { EXPECT_EQ(CircuitCharge.Departs, Charge3()); }},
        CasEchec{"depart_numero_9", "depart 9 10 2y",
                 "EReadError: Numéro de départ incorrect : 9 (de 1 à 8)",
                 [] { EXPECT_EQ(CircuitCharge.Departs, Charge3()); }},
        CasEchec{"depart_numero_0", "depart 0 10 20",
                 "EReadError: Numéro de départ incorrect : 0 (de 1 à 8)",
                 [] { EXPECT_EQ(CircuitCharge.Departs, Charge3()); }},
        CasEchec{"depart_numero_negatif", "depart $FFFFFFFF 10 20",
                 "EReadError: Numéro de départ incorrect : -1 (de 1 à 8)",
                 [] { EXPECT_EQ(CircuitCharge.Departs, Charge3()); }}),
    [](const auto& info) { return std::string(info.param.nom); });

// ---- Files that cannot be opened ----

class Ouverture : public Bac {
  protected:
    // A first load that sets every piece of state, from a subdirectory.
    void Precharger() {
        // Creates the directory "pistes" as well, which the track written next needs. The track
        // names the image without that directory, since image names are taken relative to the
        // track's own folder.
        ImageBMP("pistes/fond.bmp", 640, 480, Sable);
        Charger(Lignes({"nom Avant", "image fond.bmp", "effet 1 1 0 0 0", "effet 2 2 3 50 0",
                        "nb_checkpoints 4", "depart 3 30 33"}),
                "pistes/avant.pcr");
        // The copy shares the bitmap with the loader, which lets RienNaChange compare pointers: an
        // image read again would differ even with equal pixels.
        avant_ = CircuitCharge;
        // A fatal assertion returns from this helper only, not from the test that calls it.
        ASSERT_EQ(RepertoireCircuit, "pistes");
    }
    // The directory and the effect counter are checked besides the record, because they are state
    // of the loader too and a refused file must not touch them.
    void RienNaChange() {
        EXPECT_EQ(CircuitCharge.Nom, avant_.Nom);
        EXPECT_EQ(CircuitCharge.Image, avant_.Image);
        EXPECT_EQ(CircuitCharge.Effets, avant_.Effets);
        EXPECT_EQ(CircuitCharge.NbCheckpoints, avant_.NbCheckpoints);
        EXPECT_EQ(CircuitCharge.Departs, avant_.Departs);
        EXPECT_EQ(RepertoireCircuit, "pistes");
        EXPECT_EQ(CompteurEffets, 2);
    }
    TRenseignementCircuit avant_;
};

TEST_F(Ouverture, AMissingFileIsFichierIntrouvableAndChangesNothing) {
    Precharger();
    // Both separators, an empty name and a name with a zero byte are tried. The explicit length of
    // 11 keeps the zero byte and the x after it; without it the string would stop at "avant.pcr".
    for (const std::string& nom :
         std::vector<std::string>{"absent.pcr", "ailleurs\\absent.pcr", "ailleurs/absent.pcr", "",
                                  std::string("avant.pcr\0x", 11)}) {
        EXPECT_EQ(Erreur([&] { ChargerCircuit(nom); }), "EInOutError: Fichier introuvable") << nom;
        RienNaChange();
    }
}

TEST_F(Ouverture, ADirectoryIsRefusedAndChangesNothing) {
    Precharger();
    std::filesystem::create_directories("rep.pcr");
    // The path exists, so the message differs from the one for a missing file, but the class of
    // exception is the same.
    EXPECT_EQ(Erreur([] { ChargerCircuit("rep.pcr"); }), "EInOutError: Accès refusé");
    RienNaChange();
    // A named pipe with no writer: refused at once instead of waiting for data.
    ASSERT_EQ(::mkfifo("tube.pcr", 0600), 0);
    EXPECT_EQ(Erreur([] { ChargerCircuit("tube.pcr"); }), "EInOutError: Accès refusé");
    RienNaChange();
}

// ---- State carried from one load to the next ----

class Enchainement : public Bac {};

// Three loads in a row without a reset: the first sets every field, the second some of them, the
// third only the number of checkpoints.
TEST_F(Enchainement, FieldsThatAFileDoesNotSetKeepTheirValues) {
    ImageBMP("fond.bmp", 640, 480, Sable);
    ImageGIF("zones.gif", 640, 480, Falaise);
    const auto r1 = Charger(
        Lignes({"nom Premier", "image fond.bmp", "zones zones.gif", "effet 1 1 0 0 0",
                "effet 2 2 3 50 0", "effet 3 3 2 -1 120", "effet 4 4 1 0 0", "effet 5 4 2 0 0",
                "nb_checkpoints 2", "depart 1 10 11", "depart 2 20 21", "depart 3 30 31"}),
        "un.pcr");
    const auto r2 =
        Charger(Lignes({"nom Second", "effet 7 3 0 0 100", "effet 8 4 1 0 0", "depart 1 12 13"}),
                "deux.pcr");
    // Two entries exactly: the first "effet" line cut the five-entry table down.
    EXPECT_EQ(r2.Effets, (TEffetsListe{{7, 3, 0, 0, 100}, {8, 4, 1, 0, 0}}));
    // Equal pointers: without an "image" line the second record shares the first one's bitmap.
    EXPECT_EQ(r2.Image, r1.Image);
    EXPECT_EQ(r2.Zones, r1.Zones);
    EXPECT_EQ(r2.NbCheckpoints, 2);
    // Slots are replaced one by one, unlike the effects, whose whole table restarts at the first
    // "effet" line.
    EXPECT_EQ(r2.Departs[1], (TPoint{12, 13}));
    EXPECT_EQ(r2.Departs[2], (TPoint{20, 21}));
    EXPECT_EQ(r2.Departs[3], (TPoint{30, 31}));

    const auto r3 = Charger(Lignes({"nb_checkpoints 3"}), "trois.pcr");
    EXPECT_EQ(r3.Effets, r2.Effets); // no "effet" line: the table stays
    EXPECT_EQ(r3.Nom, "Second");
    EXPECT_EQ(r3.NbCheckpoints, 3);

    // Records handed out earlier are their own.
    EXPECT_EQ(r1.Nom, "Premier");
    EXPECT_EQ(r1.Effets.size(), 5u);
    EXPECT_EQ(r1.Effets[0], (TEffet{1, 1, 0, 0, 0}));
    EXPECT_EQ(r1.NbCheckpoints, 2);
    EXPECT_EQ(r1.Departs[1], (TPoint{10, 11}));
}

TEST_F(Enchainement, EveryLoadMakesNewBitmapsAndEarlierOnesLive) {
    ImageBMP("fond.bmp", 640, 480, Sable);
    ImageGIF("zones.gif", 640, 480, Falaise);
    const std::string piste = Lignes({"image fond.bmp", "zones zones.gif"});
    const auto r1 = Charger(piste);
    // Watches the first bitmap without keeping it alive. After the second load has replaced the
    // loader's own reference, r1 is what holds it.
    const std::weak_ptr<const TBitmap> premiere = r1.Image;
    ImageBMP("fond.bmp", 640, 480, Glace); // the file changes between the loads
    const auto r2 = Charger(piste);
    EXPECT_NE(r2.Image, r1.Image);
    // The zone file did not change between the loads, and still a new bitmap is made: nothing is
    // reused because the name is the same.
    EXPECT_NE(r2.Zones, r1.Zones);
    EXPECT_EQ(r1.Image->Pixel(0, 0), Sable);
    EXPECT_EQ(r2.Image->Pixel(0, 0), Glace);
    EXPECT_EQ(r1.Zones->Pixel(639, 479), Falaise);
    EXPECT_FALSE(premiere.expired());
}

// An image file that is absent stops the load with an exception. The name set before it stays, the
// old image stays, and "nom Trois" is never read.
TEST_F(Enchainement, AMissingImageRaisesAndKeepsTheFieldAndStopsTheLoad) {
    ImageBMP("fond.bmp", 640, 480, Sable);
    const auto r1 = Charger(Lignes({"image fond.bmp"}), "un.pcr");
    Fichier("deux.pcr", Lignes({"nom Deux", "image absent.bmp", "nom Trois"}));
    EXPECT_EQ(Erreur([] { ChargerCircuit("deux.pcr"); }),
              "EFOpenError: Impossible d'ouvrir le fichier absent.bmp");
    EXPECT_EQ(CircuitCharge.Image, r1.Image);
    EXPECT_EQ(CircuitCharge.Nom, "Deux");
    EXPECT_TRUE(boite->messages.empty());
}

// An image that opens but has the wrong size is handled otherwise than a missing one: a message is
// shown, the field becomes null instead of keeping the earlier image, and the next lines are still
// read.
TEST_F(Enchainement, ARejectedImageIsReportedWhileReadingAndTheLoadGoesOn) {
    ImageBMP("fond.bmp", 640, 480, Sable);
    ImageBMP("petit.bmp", 320, 240, Sable);
    Charger(Lignes({"image fond.bmp"}), "un.pcr");
    std::string nomPendantLaBoite;
    // Starts at a value that the loader would not hold here, so the check for 0 below also proves
    // that the callback ran.
    std::int32_t checkpointsPendantLaBoite = -1;
    // Runs while the message is being shown, and so sees the record half loaded: the name from the
    // line before the image is there, the 5 from the line after it is not.
    boite->SurAffichage = [&](const auto&) {
        nomPendantLaBoite = CircuitCharge.Nom;
        checkpointsPendantLaBoite = CircuitCharge.NbCheckpoints;
    };
    const auto r =
        Charger(Lignes({"nom Avant la boite", "image petit.bmp", "nb_checkpoints 5"}), "deux.pcr");
    ASSERT_EQ(boite->messages.size(), 1u);
    EXPECT_EQ(boite->messages[0].genre, TGenreMessage::Erreur);
    EXPECT_EQ(boite->messages[0].texte,
              "Erreur de chargement : l'image (petit.bmp) n'a pas le format correct (640x480).");
    EXPECT_EQ(nomPendantLaBoite, "Avant la boite");
    EXPECT_EQ(checkpointsPendantLaBoite, 0);
    EXPECT_EQ(r.Image, nullptr);
    EXPECT_EQ(r.NbCheckpoints, 5);
}

// ---- Line ends ----

// The same track written with each kind of line end, images included: one record.
TEST_F(Enchainement, EveryLineEndGivesTheRecordOfCrLf) {
    ImageBMP("fond.bmp", 640, 480, Sable);
    ImageGIF("zones.gif", 640, 480, Falaise);
    const std::vector<std::string> lignes = {"; Boucle",
                                             "nom Boucle du lac",
                                             "image fond.bmp",
                                             "zones zones.gif ; carte",
                                             "effet $00639C 1 0 0 0",
                                             "effet 255 4 1 0 0",
                                             "nb_checkpoints 1",
                                             "depart 1 100 240",
                                             "depart 2 100 260"};
    // Ends line i with fins[i % fins.size()], so a list of three ends goes round three times over
    // the nine lines. No line is empty, so a CR that ends one line never stands right before the
    // LF of another and joins with it.
    const auto ecrire = [&](const std::vector<std::string>& fins) {
        std::string s;
        for (std::size_t i = 0; i < lignes.size(); ++i)
            s += lignes[i] + fins[i % fins.size()];
        return s;
    };
    const TRenseignementCircuit attendu = Charger(ecrire({"\r\n"}));
    // Makes sure that the reference really was split into lines; otherwise two equally empty
    // records would pass the comparisons.
    ASSERT_EQ(attendu.Effets.size(), 2u);
    for (const auto& fins : std::vector<std::vector<std::string>>{
             {"\n"}, {"\r"}, {"\n", "\r\n", "\r"}, {"\r", "\n", "\n", "\r\n"}}) {
        // Without this reset, a line missed with one kind of end would go unnoticed, its value
        // being left over from the load before.
        ReinitialiserChargeur();
        const TRenseignementCircuit r = Charger(ecrire(fins));
        EXPECT_EQ(r.Nom, attendu.Nom);
        EXPECT_EQ(r.Effets, attendu.Effets);
        EXPECT_EQ(r.NbCheckpoints, attendu.NbCheckpoints);
        EXPECT_EQ(r.Departs, attendu.Departs);
        ASSERT_TRUE(r.Image && r.Zones);
        // Compared by pixels, since each load makes its own bitmaps and the pointers differ.
        EXPECT_TRUE(r.Image->MemesPixels(*attendu.Image));
        EXPECT_TRUE(r.Zones->MemesPixels(*attendu.Zones));
    }
    EXPECT_TRUE(boite->messages.empty());
}

// ---- Size ----

TEST_F(Enchainement, AFileUpToTheCapLoadsAndALongerOneIsRefused) {
    // Exactly the cap: 4 characters for "nom ", the cap less 12 of x, and 8 for " nom fin". The
    // name is what follows the last "nom ", so "fin" comes out only if the file was read to its
    // last byte.
    const std::string nom = "nom " + std::string(TailleMaxCircuit - 12, 'x') + " nom fin";
    ASSERT_EQ(nom.size(), TailleMaxCircuit);
    EXPECT_EQ(Charger(nom).Nom, "fin");

    // One byte more: refused before any line is read, whatever lines come before.
    Fichier("long.pcr", "nom Long\r\n" + nom.substr(10) + "x");
    // The ten bytes of "nom Long\r\n" take the place of the first ten of the earlier text, and the
    // added x brings the total to the cap plus one.
    EXPECT_EQ(Erreur([] { ChargerCircuit("long.pcr"); }),
              "EInOutError: Le fichier long.pcr est trop gros pour une piste (plus de 4 Mo)");
    EXPECT_EQ(CircuitCharge.Nom, "fin");

    std::string lignes;
    // The size is tested before a line is added, so the margin must hold a whole line: 16 fixed
    // characters and at most 10 digits make 26, under the 30 kept free. The file therefore ends
    // just below the cap.
    for (int i = 0; lignes.size() < TailleMaxCircuit - 30; ++i)
        lignes += "effet " + std::to_string(i) + " 4 1 0 0\r\n";
    const std::size_t n = static_cast<std::size_t>(std::count(lignes.begin(), lignes.end(), '\n'));
    const auto r = Charger(lignes);
    // Fatal, because back() on an empty table would be undefined.
    ASSERT_EQ(r.Effets.size(), n);
    // Colours count up from 0, so the last of n entries has colour n - 1; finding it there shows
    // that no line was lost or reordered at the end.
    EXPECT_EQ(r.Effets.back(), (TEffet{static_cast<std::int32_t>(n - 1), 4, 1, 0, 0}));
    EXPECT_EQ(CompteurEffets, static_cast<std::int32_t>(n));
}

} // namespace

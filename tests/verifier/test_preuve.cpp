// The proof command: its file read back and refused when damaged or of another track, a proof
// interrupted after a pass and taken up, the command line's options.
#include "PisteVerifiee.h"
#include "PreuveEssai.h"
#include "Verifier_Preuve.h"
#include "Verifier_Sortie.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>

namespace {

// The tests expect code 0 for a proved par, 1 for a proof stopped before its end, and 2 for a
// refused file or command line.
struct TSorties {
    int code;
    std::string sortie, erreurs;
};

// Calls the proof directly with the caller's options, so a test can set Arret and ApresPasse,
// which the command line tests do not reach.
TSorties Prouver(const std::string& fichier, const TOptionsPreuve& options) {
    std::ostringstream sortie, erreurs;
    const int code = ProuverPar(fichier, options, sortie, erreurs);
    return {code, sortie.str(), erreurs.str()};
}

// Goes through the parsing of the arguments, which are given without a program name.
TSorties Executer(const std::vector<std::string>& arguments) {
    std::ostringstream sortie, erreurs;
    const int code = ExecuterVerificateur(arguments, sortie, erreurs);
    return {code, sortie.str(), erreurs.str()};
}

std::string Lire(const std::string& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Valid in form only: both footprints have 64 hexadecimal digits (60 + 4 for the zones) but are
// made up, so a later test uses it as another track's proof. The bound 3 equals the three clicks,
// the highest value accepted, and -5 exercises a negative coordinate.
TFichierPreuve Exemple() {
    TFichierPreuve p;
    p.Piste = std::string(64, 'a');
    p.Zones = std::string(60, '0') + "beef";
    p.Depart = 1;
    p.Borne = 3;
    p.Clics = {{60, 240}, {-5, 12}, {100, 260}};
    p.Etats = 12345;
    p.Secondes = 2.5;
    return p;
}

// The second half drops the clicks but keeps the bound at 3: a bound is limited by the lap only
// when a lap is known.
TEST(FichierPreuve, RelitCeQuIlEcrit) {
    std::string erreur;
    const auto lu = LirePreuve(TextePreuve(Exemple()), erreur);
    ASSERT_TRUE(lu) << erreur;
    EXPECT_EQ(*lu, Exemple());
    TFichierPreuve sansTour = Exemple();
    sansTour.Clics.clear();
    EXPECT_EQ(LirePreuve(TextePreuve(sansTour), erreur), sansTour) << erreur;
}

TEST(FichierPreuve, AbimeRefuseAvecSaLigne) {
    const std::string bon = TextePreuve(Exemple());
    // Changes the first occurrence only. The searched text must be present, since replace throws
    // std::out_of_range when find returns npos.
    const auto remplacer = [&](const std::string& avant, const std::string& apres) {
        std::string t = bon;
        t.replace(t.find(avant), avant.size(), apres);
        return t;
    };
    const struct {
        std::string texte, debut;
    } table[] = {
        {"", "ligne 1 :"},
        {remplacer("preuve virolac 1", "preuve virolac 2"), "ligne 1 :"},
        {remplacer("piste aaaa", "piste Aaaa"), "ligne 2 :"},
        {remplacer("depart 1", "depart 9"), "ligne 4 :"},
        {remplacer("borne 3", "borne -3"), "ligne 5 :"},
        {remplacer("borne 3", "borne 4"), "ligne 5 :"}, // beyond the lap known
        {remplacer("-5,12", "-5;12"), "ligne 6 :"},
        {remplacer("etats 12345", "etat 12345"), "ligne 7 :"},
        {remplacer("secondes 2.5", "secondes nan"), "ligne 8 :"},
        {bon.substr(0, bon.find("etats")), "ligne 7 :"},
        {bon + "encore\n", "ligne 9 :"},
    };
    // rfind with position 0 can match only at the start, so the line number must open the message.
    for (const auto& c : table) {
        std::string erreur;
        EXPECT_FALSE(LirePreuve(c.texte, erreur)) << c.texte;
        EXPECT_EQ(erreur.rfind(c.debut, 0), 0u) << erreur << "\n" << c.texte;
    }
}

// Below a minute the tenths are kept, with a decimal comma. From 60 s only whole minutes remain:
// 41 * 60 + 10 = 2470 s gives "41 min".
TEST(FichierPreuve, Durees) {
    EXPECT_EQ(DureePreuve(2.34), "2,3 s");
    EXPECT_EQ(DureePreuve(59.9), "59,9 s");
    EXPECT_EQ(DureePreuve(60.0), "1 min");
    EXPECT_EQ(DureePreuve(41 * 60 + 10), "41 min");
}

// A full run gives the reference, then the same proof is run in a second folder, stopped, resumed
// and finally opened once more when finished.
TEST(Preuve, InterrompueApresUnePassePuisReprise) {
    TPisteVerifiee p = PisteAContourner();
    const std::string f = p.Ecrire();
    TOptionsPreuve o = OptionsEssai(p, 256);
    const TSorties complete = Prouver(f, o);
    ASSERT_EQ(complete.code, 0) << complete.erreurs << complete.sortie;
    EXPECT_NE(complete.sortie.find("coups (optimal, prouvé en "), std::string::npos)
        << complete.sortie;
    EXPECT_NE(complete.erreurs.find("preuve dans "), std::string::npos) << complete.erreurs;
    // A line after each pass ended without a lap.
    EXPECT_NE(complete.erreurs.find("\npreuve : au moins "), std::string::npos) << complete.erreurs;
    std::string erreur;
    const auto prouvee = LirePreuve(Lire(p.Chemin("preuve/preuve.txt")), erreur);
    ASSERT_TRUE(prouvee) << erreur;
    // A proof is finished when its lower bound meets the length of the lap it holds.
    EXPECT_EQ(prouvee->Borne, static_cast<int>(prouvee->Clics.size()));

    // Again from nothing, stopped after its first pass.
    o.Dossier = p.Chemin("coupee");
    // The options keep a pointer to this flag, so it must outlive the runs that use them.
    std::atomic<bool> arret{false};
    o.Arret = &arret;
    int passes = 0;
    // Raising the flag from inside the callback stops the run at a known point, after a pass,
    // whatever the machine's speed. A bound above the proved par would mean that a pass claimed
    // too much.
    o.ApresPasse = [&](const TFichierPreuve& f) {
        ++passes;
        EXPECT_LE(f.Borne, prouvee->Borne);
        arret = true;
    };
    const TSorties coupee = Prouver(f, o);
    // Without a pass ended before the par is found there would be nothing to interrupt, and the
    // rest of the test would prove nothing.
    ASSERT_GE(passes, 1) << coupee.erreurs << "une passe au moins avant le par";
    ASSERT_EQ(coupee.code, 1) << coupee.erreurs << coupee.sortie;
    EXPECT_NE(coupee.sortie.find("(interrompue)"), std::string::npos) << coupee.sortie;
    EXPECT_NE(coupee.erreurs.find("la reprend"), std::string::npos) << coupee.erreurs;
    const auto gardee = LirePreuve(Lire(p.Chemin("coupee/preuve.txt")), erreur);
    ASSERT_TRUE(gardee) << erreur;
    // Strictly lower, so the resumed run still has something to prove.
    EXPECT_LT(gardee->Borne, prouvee->Borne);

    // Both must be reset: the old callback would raise the flag again after the next pass.
    arret = false;
    o.ApresPasse = nullptr;
    const TSorties reprise = Prouver(f, o);
    ASSERT_EQ(reprise.code, 0) << reprise.erreurs << reprise.sortie;
    EXPECT_NE(reprise.erreurs.find("preuve reprise de "), std::string::npos) << reprise.erreurs;
    EXPECT_NE(reprise.erreurs.find("au moins " + std::to_string(gardee->Borne) + " coups prouvés"),
              std::string::npos)
        << reprise.erreurs;
    // Only the time after " en " may differ between the runs. The expected text joins the par from
    // the complete run to the resumed run's own ending.
    EXPECT_EQ(
        reprise.sortie.substr(reprise.sortie.find("par : ")),
        complete.sortie.substr(complete.sortie.find("par : "),
                               complete.sortie.find(" en ") - complete.sortie.find("par : ")) +
            reprise.sortie.substr(reprise.sortie.find(" en ")));

    // A proof that has ended, taken up: its par at once, no pass run again.
    o.ApresPasse = [&](const TFichierPreuve&) { ADD_FAILURE() << "une passe de trop"; };
    const TSorties finie = Prouver(f, o);
    ASSERT_EQ(finie.code, 0) << finie.erreurs << finie.sortie;
    EXPECT_EQ(finie.sortie.substr(0, finie.sortie.find(" en ")),
              reprise.sortie.substr(0, reprise.sortie.find(" en ")));
    // This progress text must be absent too, as the callback alone would only notice passes that
    // end.
    EXPECT_EQ(finie.erreurs.find("course grossière"), std::string::npos) << finie.erreurs;
}

// Within too little memory for its last pass: the bound of the passes it ended, and why.
TEST(Preuve, MemoireEpuisee) {
    TPisteVerifiee p = PisteAContourner();
    const std::string f = p.Ecrire();
    // 12 MiB for the track that the previous test proves within 256.
    TOptionsPreuve o = OptionsEssai(p, 12);
    const TSorties s = Prouver(f, o);
    ASSERT_EQ(s.code, 1) << s.erreurs << s.sortie;
    EXPECT_NE(s.sortie.find(" (mémoire épuisée : 12 Mio)\n"), std::string::npos) << s.sortie;
    std::string erreur;
    const auto gardee = LirePreuve(Lire(p.Chemin("preuve/preuve.txt")), erreur);
    ASSERT_TRUE(gardee) << erreur;
    // The bound printed must be the one kept in the file, so that what was proved is not lost.
    EXPECT_NE(s.sortie.find("au moins " + std::to_string(gardee->Borne) + " ("), std::string::npos)
        << s.sortie;
    EXPECT_LT(gardee->Borne, 9); // the par, proved with more memory
}

TEST(Preuve, FichierDUneAutrePisteOuAbimeJamaisRemplace) {
    TPisteVerifiee p;
    const std::string f = p.Ecrire();
    // EcrireTexte opens a file but creates no folder, so the folder must exist first.
    std::filesystem::create_directories(p.Chemin("preuve"));
    TOptionsPreuve o;
    o.OctetsMax = std::size_t{64} << 20;
    o.Fils = 2;
    o.Dossier = p.Chemin("preuve");
    o.DureeTour = std::chrono::milliseconds(200);
    const std::string chemin = p.Chemin("preuve/preuve.txt");
    // The first text is well formed but has another track's footprints; the second fails while
    // being read. Both must end with code 2 and leave the file byte for byte as it was.
    const struct {
        std::string texte, message;
    } table[] = {
        {TextePreuve(Exemple()), "est la preuve d'une autre piste"},
        {"preuve virolac 1\npiste zz\n", "ligne 2 : empreinte SHA-256 attendue"},
    };
    for (const auto& c : table) {
        p.EcrireTexte("preuve/preuve.txt", c.texte);
        const TSorties s = Prouver(f, o);
        EXPECT_EQ(s.code, 2);
        EXPECT_NE(s.erreurs.find(c.message), std::string::npos) << s.erreurs;
        EXPECT_EQ(Lire(chemin), c.texte);
    }
}

// One complete run through the command line, then the combinations it must refuse.
TEST(Preuve, LigneDeCommande) {
    TPisteVerifiee p;
    const std::string f = p.Ecrire();
    const TSorties s = Executer({"--preuve", "--memoire", "64", "--dossier", p.Chemin("d"), f});
    EXPECT_EQ(s.code, 0) << s.erreurs;
    EXPECT_NE(s.sortie.find(" : par : "), std::string::npos) << s.sortie;
    EXPECT_NE(s.sortie.find("(optimal, prouvé en "), std::string::npos) << s.sortie;
    EXPECT_NE(s.erreurs.find("preuve dans "), std::string::npos) << s.erreurs;
    EXPECT_NE(s.erreurs.find("mémoire 64 Mio"), std::string::npos) << s.erreurs;
    // The test never creates "d", so the command must have made the folder itself.
    EXPECT_TRUE(std::filesystem::exists(p.Chemin("d/preuve.txt")));

    // Several cases hold a valid track, so the refusal can come only from the options. The last
    // one ends before the value that --dossier needs.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } refus[] = {
        {{"--preuve", "--temps", "5", f}, "--preuve ne va pas avec --temps"},
        {{"--preuve", "--preuve", f}, "l'option --preuve est donnée deux fois"},
        {{"--preuve", "--json", f}, "--preuve ne va pas avec --json"},
        {{"--preuve", f, f}, "--preuve ne vaut que pour un seul fichier"},
        {{"--dossier", p.Chemin("d"), f}, "--dossier ne vaut qu'avec --preuve"},
        {{"--preuve", "--dossier"}, "--dossier attend le nom d'un dossier"},
    };
    for (const auto& r : refus) {
        const TSorties e = Executer(r.arguments);
        EXPECT_EQ(e.code, 2);
        // The reason must come first, and the usage text is then looked for anywhere in the
        // output.
        EXPECT_EQ(e.erreurs.rfind("virolac-verifier : " + r.message, 0), 0u) << e.erreurs;
        EXPECT_NE(e.erreurs.find("usage : "), std::string::npos);
    }
}

} // namespace

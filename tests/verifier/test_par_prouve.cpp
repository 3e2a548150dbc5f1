// The proved par kept beside a track: made by the real proof, read back as outside input,
// refused when damaged or of another track, and said by the checker without a search.
#include "Course_PisteLue.h"
#include "PisteVerifiee.h"
#include "Verifier_Preuve.h"
#include "Verifier_Sortie.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>

namespace {

std::string Lire(const std::string& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

struct TSorties {
    int code;
    std::string sortie, erreurs;
};

TSorties Prouver(const TPisteVerifiee& p, const std::string& fichier,
                 const std::string& dossier = "preuve") {
    TOptionsPreuve o;
    o.OctetsMax = std::size_t{64} << 20;
    o.Fils = 2;
    o.Dossier = p.Chemin(dossier);
    o.DureeTour = std::chrono::milliseconds(200);
    std::ostringstream sortie, erreurs;
    const int code = ProuverPar(fichier, o, sortie, erreurs);
    return {code, sortie.str(), erreurs.str()};
}

TRenseignementCircuit Circuit(const std::string& fichier) {
    TOptionsVerification o;
    o.ChercherTour = false;
    return VerifierCircuit(fichier, o).Circuit;
}

// The small track of the checker's tests, its par proved by the proof command.
struct TPisteProuvee : TPisteVerifiee {
    std::string fichier, par;
    TSorties preuve;
    TPisteProuvee() {
        fichier = Ecrire();
        preuve = Prouver(*this, fichier);
        par = Lire(Chemin("piste.par"));
    }
};

TEST(ParProuve, LaPreuveFinieDevientLeParDeLaPiste) {
    TPisteProuvee p;
    ASSERT_EQ(p.preuve.code, 0) << p.preuve.erreurs << p.preuve.sortie;
    EXPECT_NE(p.preuve.erreurs.find("par prouvé gardé dans " + p.Chemin("piste.par")),
              std::string::npos)
        << p.preuve.erreurs;
    // The proof's resumable file and the par are one text.
    EXPECT_EQ(p.par, Lire(p.Chemin("preuve/preuve.txt")));
    const TParProuve lu = ParProuveDe(p.fichier, Circuit(p.fichier));
    ASSERT_EQ(lu.Etat, TParProuve::Valide) << lu.Message;
    EXPECT_TRUE(lu.Preuve.Finie());
    EXPECT_EQ(lu.Preuve.Depart, 1);
    const std::string coups = std::to_string(lu.Preuve.Clics.size()) + " coups (optimal, prouvé";
    EXPECT_NE(p.preuve.sortie.find("par : " + coups), std::string::npos) << p.preuve.sortie;
    // Proved again: the par of this same track is replaced by the new one.
    const TSorties encore = Prouver(p, p.fichier, "encore");
    ASSERT_EQ(encore.code, 0) << encore.erreurs;
    EXPECT_NE(encore.erreurs.find("par prouvé gardé dans "), std::string::npos) << encore.erreurs;
    EXPECT_EQ(Lire(p.Chemin("piste.par")), Lire(p.Chemin("encore/preuve.txt")));
}

// Comment lines (a par line rewritten, a description) keep the footprint; any other line,
// or the zones image, changes it.
TEST(ParProuve, EmpreinteSansLesCommentaires) {
    TPisteProuvee p;
    ASSERT_EQ(p.preuve.code, 0) << p.preuve.erreurs;
    const auto etat = [&](const std::function<void(TPisteVerifiee&)>& changer) {
        TPisteVerifiee copie = p;
        copie.dossier = p.dossier;
        changer(copie);
        const std::string f = copie.Ecrire();
        const TParProuve r = ParProuveDe(f, Circuit(f));
        copie.dossier.clear(); // the fixture's folder stays p's to remove
        return r;
    };
    const auto commentaires = etat([](TPisteVerifiee& c) {
        c.lignes.insert(c.lignes.begin(), "; Essai : une piste pour les tests");
        c.lignes.insert(c.lignes.begin() + 2, "  \t; Par : 9 coups (départ 1, prouvé)");
        c.lignes.push_back(";");
    });
    EXPECT_EQ(commentaires.Etat, TParProuve::Valide) << commentaires.Message;
    const auto fins = etat([](TPisteVerifiee& c) { c.lignes.push_back("; sans fin de ligne"); });
    EXPECT_EQ(fins.Etat, TParProuve::Valide) << fins.Message;
    const auto autre = etat([](TPisteVerifiee& c) { c.lignes[15] = "depart 7 30 281"; });
    EXPECT_EQ(autre.Etat, TParProuve::Refuse);
    EXPECT_EQ(autre.Message,
              p.Chemin("piste.par") +
                  " : c'est la preuve d'une autre piste (ou de cette piste avant qu'elle ne "
                  "change)");
    const auto zones = etat([](TPisteVerifiee& c) { c.Rectangle(600, 10, 610, 20, 0x00639C); });
    EXPECT_EQ(zones.Etat, TParProuve::Refuse);
    EXPECT_NE(zones.Message.find("autre piste"), std::string::npos) << zones.Message;
    // A comment that holds a 0x1A ends the file for the game: the lines after it are gone.
    const auto fin =
        etat([](TPisteVerifiee& c) { c.lignes.insert(c.lignes.begin() + 10, ";\x1A"); });
    EXPECT_EQ(fin.Etat, TParProuve::Refuse);
    // A ';' that does not start its line is not a comment.
    const auto milieu = etat([](TPisteVerifiee& c) { c.lignes[0] += " ; essai"; });
    EXPECT_EQ(milieu.Etat, TParProuve::Refuse);
}

TEST(ParProuve, DUneAutrePisteRefuse) {
    TPisteProuvee p;
    ASSERT_EQ(p.preuve.code, 0) << p.preuve.erreurs;
    TPisteVerifiee autre;
    autre.Rectangle(200, 150, 220, 330, 0x00639C);
    const std::string f = autre.Ecrire();
    autre.EcrireTexte("piste.par", p.par);
    const TParProuve r = ParProuveDe(f, Circuit(f));
    EXPECT_EQ(r.Etat, TParProuve::Refuse);
    EXPECT_NE(r.Message.find("c'est la preuve d'une autre piste"), std::string::npos) << r.Message;
    // Without a file, nothing to say.
    TPisteVerifiee seule;
    const std::string g = seule.Ecrire();
    EXPECT_EQ(ParProuveDe(g, Circuit(g)).Etat, TParProuve::Absent);
}

TEST(ParProuve, AbimeRefuseSansPlanterAvecSaLigne) {
    TPisteProuvee p;
    ASSERT_EQ(p.preuve.code, 0) << p.preuve.erreurs;
    const TRenseignementCircuit circuit = Circuit(p.fichier);
    const TEmpreintePreuve empreinte = EmpreintePreuve(p.fichier);
    std::string erreur;
    const TFichierPreuve bonne = *LirePreuve(p.par, erreur);
    const auto texte = [&](const std::function<void(TFichierPreuve&)>& changer) {
        TFichierPreuve f = bonne;
        changer(f);
        return TextePreuve(f);
    };
    const std::string chemin = p.Chemin("piste.par");
    const struct {
        std::string texte, message; // the message after the file's name
    } table[] = {
        {"", ", ligne 1 : « preuve virolac 1 » attendu"},
        {p.par.substr(0, p.par.find("ligne")), ", ligne 6 : le fichier s'arrête avant sa fin"},
        {p.par.substr(0, p.par.size() / 2), ", ligne "},
        {std::string("\x89PNG\r\n\x1a\n\0\0", 10), ", ligne 1 : « preuve virolac 1 » attendu"},
        {p.par + "\n", ", ligne 9 : ligne de trop"},
        {std::string(2 << 20, '\n'), " : il dépasse 1048576 octets"},
        {texte([](TFichierPreuve& f) { f.Depart = 2; }),
         " : c'est la preuve du départ 2, pas celle du départ 1"},
        {texte([](TFichierPreuve& f) { f.Borne -= 1; }),
         " : cette preuve n'est pas finie (au moins " + std::to_string(bonne.Borne - 1) +
             " coups prouvés, tour connu de " + std::to_string(bonne.Clics.size()) + " coups)"},
        {texte([](TFichierPreuve& f) {
             f.Clics.clear();
             f.Borne = 0;
         }),
         " : cette preuve n'est pas finie (au moins 0 coups prouvés, aucun tour connu)"},
        {texte([](TFichierPreuve& f) {
             f.Clics[1] = {f.Clics[1].X + 200, f.Clics[1].Y};
         }),
         ", ligne 6 : le coup 2 du tour n'est pas valide"},
        {texte([](TFichierPreuve& f) {
             f.Clics.push_back(f.Clics.back());
             f.Borne += 1;
         }),
         ", ligne 6 : ce tour ne finit pas la course à son dernier coup"},
        {texte([](TFichierPreuve& f) { f.Zones[0] = f.Zones[0] == 'a' ? 'b' : 'a'; }),
         " : c'est la preuve d'une autre piste"},
    };
    for (const auto& c : table) {
        p.EcrireTexte("piste.par", c.texte);
        const TParProuve r = LireParProuve(chemin, empreinte, TCarteSolveur(circuit));
        EXPECT_EQ(r.Etat, TParProuve::Refuse) << c.message;
        EXPECT_EQ(r.Message.rfind(chemin + c.message, 0), 0u) << r.Message;
    }
    // A folder at the name.
    std::filesystem::remove(chemin);
    std::filesystem::create_directory(chemin);
    const TParProuve dossier = LireParProuve(chemin, empreinte, TCarteSolveur(circuit));
    EXPECT_EQ(dossier.Etat, TParProuve::Refuse);
    EXPECT_EQ(dossier.Message, chemin + " : c'est un dossier");
    std::filesystem::remove(chemin);

    // Bytes changed, cut or put in anywhere: never a crash, and a file that is refused always
    // says which and why.
    std::mt19937 alea(38);
    const TCarteSolveur carte(circuit);
    for (int essai = 0; essai < 400; ++essai) {
        std::string t = p.par;
        for (int k = 0, n = 1 + static_cast<int>(alea() % 4); k < n; ++k) {
            const std::size_t i = alea() % t.size();
            switch (alea() % 3) {
            case 0:
                t[i] = static_cast<char>(alea());
                break;
            case 1:
                t.erase(i, 1 + alea() % 8);
                break;
            default:
                t.insert(i, 1, " -,0\n9;x"[alea() % 8]);
            }
        }
        p.EcrireTexte("piste.par", t);
        const TParProuve r = LireParProuve(chemin, empreinte, carte);
        if (r.Etat == TParProuve::Valide)
            EXPECT_TRUE(r.Preuve.Finie());
        else
            EXPECT_EQ(r.Message.rfind(chemin, 0), 0u) << r.Message;
    }
}

// The checker's default check says the proved par at once: even a search stopped before it
// begins reports it.
TEST(ParProuve, LeVerificateurLeDitSansChercher) {
    TPisteProuvee p;
    ASSERT_EQ(p.preuve.code, 0) << p.preuve.erreurs;
    std::string erreur;
    const TFichierPreuve preuve = *LirePreuve(p.par, erreur);
    const std::atomic<bool> arret{true};
    TOptionsVerification o;
    o.Recherche.Arret = &arret;
    const TRapportCircuit r = VerifierCircuit(p.fichier, o);
    ASSERT_TRUE(r.Par);
    EXPECT_EQ(*r.Par, static_cast<int>(preuve.Clics.size()));
    EXPECT_TRUE(r.ParProuve);
    EXPECT_EQ(r.LigneIdeale, preuve.Clics);
    EXPECT_EQ(r.Nombre(TGravite::Avertissement), 0);
    std::ostringstream sortie, erreurs;
    ASSERT_EQ(ExecuterVerificateur({p.fichier}, sortie, erreurs), 0) << erreurs.str();
    EXPECT_NE(sortie.str().find(":9: note: par : " + std::to_string(preuve.Clics.size()) +
                                " coups (optimal, prouvé par piste.par)\n"),
              std::string::npos)
        << sortie.str();

    // A par that does not hold: a warning, then the search as without it.
    p.EcrireTexte("piste.par", p.par.substr(0, 30));
    const TRapportCircuit abime = VerifierCircuit(p.fichier, o);
    EXPECT_FALSE(abime.Par);
    ASSERT_EQ(abime.Nombre(TGravite::Avertissement), 2); // and the search stopped at once
    const TConstat& c = abime.Constats.back().Code == "par-prouve-ignore"
                            ? abime.Constats.back()
                            : abime.Constats[abime.Constats.size() - 2];
    EXPECT_EQ(c.Code, "par-prouve-ignore");
    EXPECT_EQ(c.Message.rfind(p.Chemin("piste.par") + ", ligne 2 : "), 0u) << c.Message;
    EXPECT_NE(c.Message.find(" : ce par prouvé est ignoré"), std::string::npos) << c.Message;
    const TRapportCircuit cherche = VerifierCircuit(p.fichier, TOptionsVerification{});
    ASSERT_TRUE(cherche.Par);
    EXPECT_EQ(*cherche.Par, static_cast<int>(preuve.Clics.size()));
}

// A proof begun by an earlier version, which kept the SHA-256 of the whole track file, is
// taken up; its par then has the footprint without the comment lines.
TEST(ParProuve, UnePreuveDAvantReprend) {
    TPisteVerifiee p;
    p.lignes.push_back("; Par : 9 coups (départ 1)");
    const std::string fichier = p.Ecrire();
    ASSERT_EQ(Prouver(p, fichier).code, 0);
    std::string erreur;
    TFichierPreuve avant = *LirePreuve(Lire(p.Chemin("piste.par")), erreur);
    avant.Piste = EmpreintePiste(fichier).Sha256;
    avant.Borne = 0; // nothing proved yet
    ASSERT_NE(avant.Piste, EmpreintePreuve(fichier).Piste);
    std::filesystem::remove(p.Chemin("piste.par"));
    std::filesystem::create_directories(p.Chemin("avant"));
    p.EcrireTexte("avant/preuve.txt", TextePreuve(avant));
    const TSorties s = Prouver(p, fichier, "avant");
    ASSERT_EQ(s.code, 0) << s.erreurs;
    EXPECT_NE(s.erreurs.find("preuve reprise de "), std::string::npos) << s.erreurs;
    const TParProuve lu = ParProuveDe(fichier, Circuit(fichier));
    EXPECT_EQ(lu.Etat, TParProuve::Valide) << lu.Message;
}

// A file at the par's name that is not a proof of this track is never replaced.
TEST(ParProuve, UnAutreFichierNEstJamaisRemplace) {
    const struct {
        std::string texte, message;
    } table[] = {
        {"mes notes\n", "n'est pas un fichier de preuve (ligne 1 : "},
        {"preuve virolac 1\npiste " + std::string(64, 'a') + "\nzones " + std::string(64, 'b') +
             "\ndepart 1\nborne 0\nligne\netats 0\nsecondes 0.0\n",
         "est la preuve d'une autre piste"},
    };
    for (const auto& c : table) {
        TPisteVerifiee p;
        const std::string f = p.Ecrire();
        p.EcrireTexte("piste.par", c.texte);
        const TSorties s = Prouver(p, f);
        ASSERT_EQ(s.code, 0) << s.erreurs;
        EXPECT_EQ(Lire(p.Chemin("piste.par")), c.texte);
        EXPECT_NE(s.erreurs.find("virolac-verifier : " + p.Chemin("piste.par") + " " + c.message),
                  std::string::npos)
            << s.erreurs;
        EXPECT_NE(s.erreurs.find(" : il n'est pas remplacé ; la preuve est gardée dans " +
                                 p.Chemin("preuve/preuve.txt") + "\n"),
                  std::string::npos)
            << s.erreurs;
        std::string erreur;
        EXPECT_TRUE(LirePreuve(Lire(p.Chemin("preuve/preuve.txt")), erreur)->Finie());
    }
}

} // namespace

// Files made to exhaust the game or the checker, each read in a child process whose
// address space may grow by 150 MB at most: every one ends in an error or a normal load.
#include "Assainisseur.h"
#include "Bac.h"
#include "Course_Moteur.h"
#include "Course_Sortie.h"
#include "LectureTube.h"
#include "VerifierCircuit.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

#ifndef VIROLAC_ASAN
constexpr std::size_t Marge = std::size_t{150} << 20;

// The address space that the process holds now, in bytes.
std::size_t EspaceAdressage() {
    std::ifstream statut("/proc/self/status");
    std::string ligne;
    while (std::getline(statut, ligne))
        if (ligne.rfind("VmSize:", 0) == 0) return std::stoull(ligne.substr(7)) * 1024;
    return 0;
}
#endif

// Runs `cas` in a child process and returns what it returns, or how the child ended. The
// child may map 150 MB more than it holds at the start; an alarm ends it if it hangs.
// AddressSanitizer reserves terabytes of shadow memory, which no such limit allows: under
// it the case runs without the limit, and only its result is checked.
std::string SousLimite(const std::function<std::string()>& cas) {
    int tube[2];
    if (::pipe(tube) != 0) return "pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(tube[0]);
#ifndef VIROLAC_ASAN
        const rlim_t limite = EspaceAdressage() + Marge;
        const rlimit r{limite, limite};
        ::setrlimit(RLIMIT_AS, &r);
#endif
        ::alarm(120); // against a hang only: the times are measured apart
        std::string resultat;
        try {
            resultat = cas();
        } catch (const std::bad_alloc&) {
            resultat = "mémoire épuisée";
        } catch (const std::exception& e) {
            resultat = std::string("exception : ") + e.what();
        }
        const char* p = resultat.data();
        std::size_t reste = resultat.size();
        while (reste > 0) {
            const ssize_t n = ::write(tube[1], p, reste);
            if (n <= 0) break;
            p += n;
            reste -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(tube[1]);
    std::string lu = LireTube(tube[0]);
    int statut = 0;
    ::waitpid(pid, &statut, 0);
    if (WIFSIGNALED(statut)) return "signal " + std::string(strsignal(WTERMSIG(statut)));
    return lu;
}

// A load as the race window does it, reported in one line: the error, or the boxes shown
// and what the record holds.
std::string Charge(const std::string& piste, TBoiteMessageEnregistreuse& boite) {
    const std::string e = Erreur([&] { ChargerCircuit(piste); });
    if (!e.empty()) return e;
    return "boîtes " + std::to_string(boite.messages.size()) + ", image " +
           (CircuitCharge.Image ? "oui" : "non") + ", zones " +
           (CircuitCharge.Zones ? "oui" : "non") + ", nb " +
           std::to_string(CircuitCharge.NbCheckpoints);
}

class Ressources : public Bac {
  protected:
    void SetUp() override {
        Bac::SetUp();
#ifdef VIROLAC_ASAN
        std::cout << "[ info ] sous AddressSanitizer : sans limite d'espace d'adressage, "
                     "seul le résultat est vérifié\n";
#endif
    }
    // A file of `taille` bytes that begins with `debut` and holds nothing else on disk.
    static void Creux(const std::string& nom, const std::string& debut, std::uintmax_t taille) {
        Fichier(nom, debut);
        fs::resize_file(nom, taille);
    }
};

constexpr std::uintmax_t UnGio = std::uintmax_t{1} << 30;

} // namespace

TEST_F(Ressources, UnePisteQuiMeneAPagemapEstRefusee) {
    fs::create_symlink("/proc/self/pagemap", "a.pcr");
    EXPECT_EQ(SousLimite([&] { return Charge("a.pcr", *boite); }),
              "EInOutError: Le fichier a.pcr est trop gros pour une piste (plus de 4 Mo)");
}

TEST_F(Ressources, UnePisteDUnGioEstRefusee) {
    Creux("a.pcr", "nom Enorme\r\n", UnGio);
    EXPECT_EQ(SousLimite([&] { return Charge("a.pcr", *boite); }),
              "EInOutError: Le fichier a.pcr est trop gros pour une piste (plus de 4 Mo)");
}

TEST_F(Ressources, UneImageDUnGioAuBonFormatEstRefusee) {
    Creux("i.bmp", OctetsBMP24(TBitmap(640, 480, 0x00CEFF)), UnGio);
    Fichier("t.pcr", Lignes({"nom I", "image i.bmp", "nb_checkpoints 1"}));
    EXPECT_EQ(SousLimite([&] { return Charge("t.pcr", *boite); }),
              "EReadError: Le fichier i.bmp est trop long pour une image BMP de 640x480");
}

TEST_F(Ressources, UneImageQuiMeneAPagemapEstRefusee) {
    fs::create_symlink("/proc/self/pagemap", "i.bmp");
    fs::create_symlink("/proc/self/pagemap", "j.gif");
    Fichier("t.pcr", Lignes({"image i.bmp"}));
    Fichier("u.pcr", Lignes({"image j.gif"}));
    EXPECT_EQ(SousLimite([&] { return Charge("t.pcr", *boite); }),
              "EReadError: Le fichier i.bmp n'est pas une image BMP valide");
    EXPECT_EQ(SousLimite([&] { return Charge("u.pcr", *boite); }),
              "EReadError: Le fichier j.gif n'est pas une image GIF valide");
}

TEST_F(Ressources, DesEntetesDe8192Sur8192DonnentLaBoiteSansAllouer) {
    // A kilobyte of RLE8 bitmap whose stream ends at once.
    std::string rle = OctetsBMP24(TBitmap(1, 1));
    rle.resize(54);
    const auto poser32 = [&](std::size_t i, std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            rle[i + static_cast<std::size_t>(k)] = static_cast<char>(v >> (8 * k));
    };
    poser32(10, 54 + 1024);
    poser32(18, 8192);
    poser32(22, 8192);
    rle[28] = 8;
    poser32(30, 1); // RLE8
    poser32(34, 0);
    rle += std::string(1024, '\0') + std::string("\x00\x01", 2);
    Fichier("r.bmp", rle);
    // A few dozen bytes of GIF: an 8192 x 8192 screen and a one-pixel image.
    TGifTest g;
    g.largeurEcran = g.hauteurEcran = 8192;
    g.tableGlobale = {0x000000, 0xFFFFFF};
    g.largeur = g.hauteur = 1;
    g.indices = {1};
    Fichier("g.gif", OctetsGIF(g));
    ImageGIF("z.gif", 640, 480, 0x00CEFF);
    Fichier("t.pcr", Lignes({"image r.bmp", "zones g.gif", "zones z.gif", "nb_checkpoints 2"}));
    EXPECT_EQ(SousLimite([&] { return Charge("t.pcr", *boite); }),
              "boîtes 2, image non, zones oui, nb 2");
}

TEST_F(Ressources, VingtMilleLignesZonesLisentLImageUneFois) {
    ImageGIF("z.gif", 640, 480, 0x00CEFF);
    ImageBMP("p.bmp", 64, 48, 0x00CEFF);
    std::string f;
    for (int i = 0; i < 20'000; ++i)
        f += i % 2 ? "zones z.gif\r\n" : "zones p.bmp\r\n";
    Fichier("t.pcr", f + "nb_checkpoints 1\r\n");
    EXPECT_EQ(SousLimite([&] { return Charge("t.pcr", *boite); }),
              "boîtes 10000, image non, zones oui, nb 1");
}

// Target radii and drifts at the 32-bit limits: moves traced and boards drawn in bounded
// time, since only what lies on the board is visited.
TEST_F(Ressources, RayonsEtDerivesExtremesSeJouentEtSeDessinent) {
    ImageBMP("fond.bmp", 640, 480, 0xCECECE);
    ImageBMP("herbe.bmp", 640, 480, 0x00CE00);
    const std::string departs = "depart 1 2147483647 -2147483648\r\ndepart 2 320 240\r\n";
    Fichier("rayon.pcr", Lignes({"image fond.bmp", "zones herbe.bmp",
                                 "effet $00CE00 2 200 2147483647 0", "nb_checkpoints 1"}) +
                             departs);
    Fichier("derive.pcr",
            Lignes({"image fond.bmp", "zones herbe.bmp",
                    "effet $00CE00 3 2147483647 -2147483648 2147483647", "nb_checkpoints 1"}) +
                departs);
    for (const char* piste : {"rayon.pcr", "derive.pcr"}) {
        const std::string r = SousLimite([&] {
            TPartieCourse partie;
            partie.Circuit = ChargerCircuit(piste);
            for (int k = 1; k <= 2; ++k)
                partie.Joueurs.push_back(std::make_unique<TJoueurInfos>(partie.Circuit.Departs[k]));
            CalculerCibles(partie);
            DessinerPlateau(partie);
            std::int64_t rayonMax = 0;
            for (int coup = 0; coup < 40; ++coup) {
                const TJoueurInfos& j = partie.Joueur(partie.JoueurCourant);
                // A corner of the board when the circle reaches it (the longest move there
                // is), else a short move from the centre, else the centre itself.
                const TPoint coin{coup % 4 < 2 ? 0 : 639, coup % 2 ? 0 : 479};
                const TPoint pres{std::min(j.Cible.X + 5, 639), std::min(j.Cible.Y + 5, 479)};
                TPoint p = j.Cible;
                for (const TPoint c : {coin, pres})
                    if (CoupValide(partie, partie.JoueurCourant, c)) {
                        p = c;
                        break;
                    }
                if (!CoupValide(partie, partie.JoueurCourant, p)) return std::string("coup refusé");
                JouerCoup(partie, partie.JoueurCourant, p);
                DessinerPlateau(partie);
                for (int k = 0; k < 2; ++k)
                    rayonMax = std::max<std::int64_t>(rayonMax, partie.Joueur(k).RayonCible);
            }
            return "rayon max " + std::to_string(rayonMax);
        });
        EXPECT_EQ(r, std::string("rayon max ") +
                         (std::string(piste) == "rayon.pcr" ? "214748365" : "10"))
            << piste;
    }
}

TEST_F(Ressources, LeVerificateurEstLineaireEnLignesEffet) {
    ImageBMP("fond.bmp", 640, 480, 0xCECECE);
    ImageBMP("zones.bmp", 640, 480, 0xCECECE);
    std::string f = Lignes({"image fond.bmp", "zones zones.bmp", "nb_checkpoints 1"});
    for (int i = 0; i < 100'000; ++i)
        f += "effet " + std::to_string(0x100000 + i) + " 1 0 0 0\r\n";
    Fichier("t.pcr", f);
    EXPECT_EQ(SousLimite([] {
                  TOptionsVerification options;
                  options.ChercherTour = false;
                  const TRapportCircuit r = VerifierCircuit("t.pcr", options);
                  return std::to_string(r.Circuit.Effets.size()) + " effets, " +
                         std::to_string(r.Nombre(TGravite::Avertissement)) + " avertissements";
              }),
              // One absent colour an effect, and the start points never set.
              "100000 effets, 100001 avertissements");
}

TEST_F(Ressources, LIndiceDeCouleurProcheEstBorne) {
    // A zone map of 307,200 colours, and 20,000 effect colours that none of them is.
    TBitmap zones(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            zones.SetPixel(x, y, static_cast<TCouleur>(y * 640 + x));
    ImageBMP("fond.bmp", 640, 480, 0xCECECE);
    Fichier("zones.bmp", OctetsBMP24(zones));
    std::string f = Lignes({"image fond.bmp", "zones zones.bmp", "nb_checkpoints 1"});
    for (int i = 0; i < 20'000; ++i)
        f += "effet " + std::to_string(0xF00000 + 13 * i) + " 2 1 50 0\r\n";
    Fichier("t.pcr", f);
    EXPECT_EQ(SousLimite([] {
                  TOptionsVerification options;
                  options.ChercherTour = false;
                  const TRapportCircuit r = VerifierCircuit("t.pcr", options);
                  int indices = 0;
                  for (const TConstat& c : r.Constats)
                      indices += c.Message.find("la plus proche présente") != std::string::npos;
                  return std::to_string(indices) + " indices";
              }),
              "256 indices");
}

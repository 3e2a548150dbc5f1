// Loading a track: its file and two 640x480 images (goal: under 5 ms), and huge files.
#include "BoiteMessage.h"
#include "Course_ChargementCircuit.h"
#include "FabriqueImages.h"
#include "ImageLecture.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// A scratch directory holding a typical track: a picture BMP and a zone map GIF.
class Piste {
  public:
    // The directory name is fixed, so leftovers of a run that ended before its destructor are
    // wiped first. Two objects alive at once would share the directory and delete each other's
    // files.
    Piste() {
        dossier_ = fs::temp_directory_path() / "virolac-bench-piste";
        fs::remove_all(dossier_);
        fs::create_directories(dossier_);
        TBitmap image(640, 480, 0x336699), zones(640, 480, 0x00FF00);
        // Zones are 40-pixel tiles: (40, 80) gives 1 + 2 = 3, a multiple of 3, so it takes the
        // second colour. The band from x = 301 to 339 is set last and covers the tiles.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                // One step right adds 0x010101 and one step down adds 0x000100, so adjacent pixels
                // differ and the picture has no flat areas.
                image.SetPixel(x, y, static_cast<TCouleur>(x * 0x010101 + y * 0x000100));
                if ((x / 40 + y / 40) % 3 == 0) zones.SetPixel(x, y, 0x00CEFF);
                if (x > 300 && x < 340) zones.SetPixel(x, y, 0x0000FF);
            }
        EcrireFichier(Chemin("lac.bmp"), OctetsBMP24(image));
        EcrireFichier(Chemin("lac_zones.gif"), OctetsGIFDe(zones));
        EcrireFichier(Chemin("lac.pcr"),
                      "; Boucle du lac\r\nnom Boucle du lac\r\nimage lac.bmp\r\n"
                      "zones lac_zones.gif ; carte\r\neffet $00639C 1 0 0 0\r\n"
                      "effet $00CEFF 2 3 50 0\r\neffet $633100 3 2 -1 120\r\n"
                      "effet 255 4 1 0 0\r\neffet $FF0000 4 2 0 0\r\nnb_checkpoints 2\r\n"
                      "depart 1 100 240\r\ndepart 2 100 260\r\n");
    }
    ~Piste() { fs::remove_all(dossier_); }
    std::string Chemin(const std::string& nom) const { return (dossier_ / nom).string(); }

  private:
    fs::path dossier_;
};

// The files are written before the loop, so only the load is timed.
void BM_ChargerCircuit(benchmark::State& etat) {
    const Piste piste;
    const std::string fichier = piste.Chemin("lac.pcr");
    for (auto _ : etat) {
        const TRenseignementCircuit r = ChargerCircuit(fichier);
        // Reading a pixel through Zones makes the loaded zone map count as used.
        benchmark::DoNotOptimize(r.Zones->Pixel(0, 0));
    }
    ReinitialiserChargeur();
}
BENCHMARK(BM_ChargerCircuit)->Unit(benchmark::kMillisecond);

// Each pass opens and reads the file anew, path building included.
void BM_LireBMP640x480(benchmark::State& etat) {
    const Piste piste;
    for (auto _ : etat)
        benchmark::DoNotOptimize(LireBMP(piste.Chemin("lac.bmp")));
}
BENCHMARK(BM_LireBMP640x480)->Unit(benchmark::kMillisecond);

void BM_LireGIF640x480(benchmark::State& etat) {
    const Piste piste;
    for (auto _ : etat)
        benchmark::DoNotOptimize(LireGIF(piste.Chemin("lac_zones.gif")));
}
BENCHMARK(BM_LireGIF640x480)->Unit(benchmark::kMillisecond);

// The largest track files accepted must load in time proportional to their size.
void BM_LigneDeQuatreMegaOctets(benchmark::State& etat) {
    const Piste piste;
    std::string ligne = "nom ";
    // The last word is added at TailleMaxCircuit - 11 bytes at most, giving at most - 7; the 5
    // bytes of "fin\r\n" then end the file at - 2 or less, still within the limit.
    while (ligne.size() < TailleMaxCircuit - 10)
        ligne += "nom ";
    ligne += "fin\r\n";
    EcrireFichier(piste.Chemin("long.pcr"), ligne);
    for (auto _ : etat)
        benchmark::DoNotOptimize(ChargerCircuit(piste.Chemin("long.pcr")).Nom);
    ReinitialiserChargeur();
}
// Three fixed iterations replace the library's own choice of a count.
BENCHMARK(BM_LigneDeQuatreMegaOctets)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CentQuatreVingtMilleLignes(benchmark::State& etat) {
    const Piste piste;
    std::string lignes;
    // A different colour number on each line, so no line repeats an earlier one; the file comes to
    // about 3.8 MB.
    for (int i = 0; i < 180'000; ++i)
        lignes += "effet " + std::to_string(i) + " 4 1 0 0\r\n";
    EcrireFichier(piste.Chemin("effets.pcr"), lignes);
    for (auto _ : etat)
        benchmark::DoNotOptimize(ChargerCircuit(piste.Chemin("effets.pcr")).Effets.size());
    ReinitialiserChargeur();
}
BENCHMARK(BM_CentQuatreVingtMilleLignes)->Unit(benchmark::kMillisecond)->Iterations(3);

// One image named on 20,000 lines is read once a load.
void BM_VingtMilleLignesZones(benchmark::State& etat) {
    const Piste piste;
    std::string lignes;
    // 21 bytes a line, so 420,000 bytes of text naming a single GIF.
    for (int i = 0; i < 20'000; ++i)
        lignes += "zones lac_zones.gif\r\n";
    EcrireFichier(piste.Chemin("zones.pcr"), lignes);
    for (auto _ : etat)
        benchmark::DoNotOptimize(ChargerCircuit(piste.Chemin("zones.pcr")).Zones);
    ReinitialiserChargeur();
}
BENCHMARK(BM_VingtMilleLignesZones)->Unit(benchmark::kMillisecond);

// An image of another size is told from its header: nothing decoded, nothing allocated.
void BM_EnteteDe8192Sur8192(benchmark::State& etat) {
    const Piste piste;
    TGifTest g;
    // The header announces 8192 x 8192, or 67,108,864 pixels, while the only image inside is 1 x
    // 1: the file stays tiny and its size disagrees with the 640 x 480 asked for.
    g.largeurEcran = g.hauteurEcran = 8192;
    g.tableGlobale = {0x000000, 0xFFFFFF};
    g.largeur = g.hauteur = 1;
    g.indices = {1};
    EcrireFichier(piste.Chemin("grand.gif"), OctetsGIF(g));
    for (auto _ : etat)
        benchmark::DoNotOptimize(LireGIFAuFormat(piste.Chemin("grand.gif"), {640, 480}));
}
BENCHMARK(BM_EnteteDe8192Sur8192)->Unit(benchmark::kMicrosecond);

} // namespace

// Fuzz target: a whole track description file, with real and hostile images beside it.
// A load either ends in one of the program's errors or returns a record that agrees with
// the file: as many effect entries as "effet" lines, images absent or 640x480, and every
// message box an image rejection.
#include "BoiteMessage.h"
#include "Course_ChargementCircuit.h"
#include "Erreurs.h"
#include "Fichiers.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A small 1-bit Windows bitmap, built by hand (header, two palette entries, rows).
std::string BMP1(int largeur, int hauteur) {
    const std::uint32_t pas = (static_cast<std::uint32_t>(largeur) + 31) / 32 * 4;
    const std::uint32_t donnees = pas * static_cast<std::uint32_t>(hauteur);
    std::string b;
    auto u16 = [&](std::uint32_t v) { b += char(v & 0xFF), b += char(v >> 8 & 0xFF); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    b += "BM";
    u32(62 + donnees), u32(0), u32(62);
    u32(40), u32(static_cast<std::uint32_t>(largeur)), u32(static_cast<std::uint32_t>(hauteur));
    u16(1), u16(1), u32(0), u32(donnees), u32(2835), u32(2835), u32(2), u32(0);
    u32(0x000000), u32(0xFFFFFF);
    b.append(donnees, '\x55');
    return b;
}

// The images that a fuzzed file may name. A full 640x480 decode costs tens of
// milliseconds under the sanitizers, so only two such images are offered, "a.bmp" and
// "z.gif" (the lake's zone map); the bundled tracks' image names hold tiny images of the
// wrong size, refused in a box while the load goes on. Then a wrong size, headers that
// declare 8192 x 8192 (decided from the header, nothing decoded), garbage, a directory, a
// device and a named pipe. "A.BMP" finds "a.bmp" by its letter case; "c.bmp" and "C.bmp"
// are two variants of "c.BMP", which is then not found.
void PreparerDossier() {
    const fs::path& d = DossierFuzz();
    const std::string gif1x1("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF"
                             ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                             35);
    for (const auto& e : fs::directory_iterator(VIROLAC_PISTES)) {
        if (e.path().extension() == ".gif") EcrireOctets(d / e.path().filename(), gif1x1);
        if (e.path().extension() == ".bmp") EcrireOctets(d / e.path().filename(), BMP1(8, 8));
    }
    fs::copy_file(fs::path(VIROLAC_PISTES) / "lac_zones.gif", d / "z.gif",
                  fs::copy_options::overwrite_existing);
    EcrireOctets(d / "a.bmp", BMP1(640, 480));
    EcrireOctets(d / "p.bmp", BMP1(8, 8));
    EcrireOctets(d / "c.bmp", BMP1(8, 8));
    EcrireOctets(d / "C.bmp", BMP1(8, 8));
    std::string grand = BMP1(8, 8);
    grand[18] = grand[22] = 0, grand[19] = grand[23] = 0x20; // 8192 x 8192
    EcrireOctets(d / "grand.bmp", grand);
    fs::resize_file(d / "grand.bmp", 62 + 1024 * 8192); // pixels there, but never written
    EcrireOctets(d / "grand.gif",
                 std::string("GIF89a\x00\x20\x00\x20\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF"
                             ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                             35));
    EcrireOctets(d / "x.gif", std::string("GIF89a\x80\x02\xE0\x01"
                                          "garbage"));
    fs::create_directories(d / "dossier.bmp");
    fs::remove(d / "zero.gif");
    fs::create_symlink("/dev/zero", d / "zero.gif");
    fs::remove(d / "tube.bmp");
    ::mkfifo((d / "tube.bmp").c_str(), 0600);
}

// The scratch directory goes when the fuzzer ends normally.
struct TNettoyage {
    ~TNettoyage() {
        std::error_code e;
        fs::remove_all(DossierFuzz(), e);
    }
} nettoyage;

// Counts "effet" lines by the file's rules, written independently of the reader: a CR, an
// LF or a CR LF pair ends a line, 0x1A ends the file, ";" starts a comment, one trailing
// blank goes, the key runs to the first blank.
std::size_t LignesEffet(std::string_view f) {
    std::size_t n = 0;
    std::string ligne;
    bool enCours = false;
    auto finir = [&] {
        std::string l = ligne.substr(0, ligne.find(';'));
        if (!l.empty() && l.back() == ' ') l.pop_back();
        const std::size_t blanc = l.find(' ');
        if (blanc != std::string::npos) {
            const std::string cle = l.substr(0, blanc);
            if (cle == "effet") ++n;
        }
        ligne.clear();
        enCours = false;
    };
    for (std::size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        if (c == '\x1A') break;
        if (c == '\r' || c == '\n') {
            finir();
            if (c == '\r' && i + 1 < f.size() && f[i + 1] == '\n') ++i;
            continue;
        }
        ligne += c;
        enCours = true;
    }
    if (enCours) finir();
    return n;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PreparerDossier();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const std::string_view fichier(reinterpret_cast<const char*>(donnees), taille);
    const std::size_t effets = LignesEffet(fichier);

    // Named with its directory, so that image names resolve beside it: libFuzzer's own
    // relative paths stay valid, since the current directory does not change.
    static const std::string piste = (DossierFuzz() / "piste.pcr").string();
    EcrireOctets(piste, donnees, taille);
    ReinitialiserChargeur();
    TBoiteMessageTemporaire boite;
    try {
        const TRenseignementCircuit c = ChargerCircuit(piste);
        if (c.Effets.size() != effets) std::abort();
        for (const auto* image : {c.Image.get(), c.Zones.get()})
            if (image != nullptr && !FormatCorrect(image)) std::abort();
    } catch (const Exception&) {
        // one of the program's own errors: reported to the user, nothing else to check
    }
    for (const auto& m : boite->messages)
        if (m.genre != TGenreMessage::Erreur ||
            m.texte.rfind("Erreur de chargement : l'image (", 0) != 0)
            std::abort();
    return 0;
}

// Fuzz target: a replay file's bytes. Reading either refuses the file with a message that
// names a line and stays valid UTF-8 whatever the bytes, or gives a replay that writes back
// to a file read as the same replay; its clicks are then replayed on the lake track (the
// footprint is not checked here), and each is either played or refused with its line.
#include "BoiteMessage.h"
#include "Course_ChargementCircuit.h"
#include "Course_Rejeu.h"

#include <cstdlib>
#include <string_view>

namespace {

TRenseignementCircuit Lac;

// Whether the text is well-formed UTF-8, written apart from the reader's own escaping.
bool Utf8Valide(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size()) {
        const auto c = static_cast<unsigned char>(t[i]);
        const std::size_t n = c < 0x80         ? 1
                              : (c >> 5) == 6  ? 2
                              : (c >> 4) == 14 ? 3
                              : (c >> 3) == 30 ? 4
                                               : 0;
        if (n == 0 || i + n > t.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

void VerifierMessage(const ERejeuRefuse& e) {
    const std::string_view m = e.what();
    if (!Utf8Valide(m)) std::abort();
    if (e.Ligne > 0 && m.rfind("ligne " + std::to_string(e.Ligne) + " : ", 0) != 0) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TBoiteMessageTemporaire boite;
    Lac = ChargerCircuit(std::string(VIROLAC_PISTES) + "/lac.pcr");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const std::string_view contenu(reinterpret_cast<const char*>(donnees), taille);
    TRejeu r;
    try {
        r = AnalyserRejeu(contenu);
    } catch (const ERejeuRefuse& e) {
        VerifierMessage(e);
        return 0;
    }
    const std::size_t n = r.Entete.Joueurs.size();
    if (n < 1 || n > 8 || r.Entete.ToursAFaire < 0 || r.Entete.ToursAFaire > ToursAFaireMax)
        std::abort();
    std::vector<TCoupJoue> coups;
    for (const TClicRejeu& c : r.Coups) {
        if (c.Joueur >= n) std::abort();
        TCoupJoue coup;
        coup.Joueur = c.Joueur;
        coup.Clic = c.Point;
        coups.push_back(coup);
    }
    // What the writer makes of it reads back the same.
    const TRejeu relu = AnalyserRejeu(TexteRejeu(r.Piste, r.Entete, coups));
    if (!(relu.Piste == r.Piste) || !(relu.Entete == r.Entete) ||
        relu.Coups.size() != r.Coups.size())
        std::abort();
    for (std::size_t i = 0; i < r.Coups.size(); ++i)
        if (relu.Coups[i].Joueur != r.Coups[i].Joueur || relu.Coups[i].Point != r.Coups[i].Point)
            std::abort();
    try {
        const TCourseRejouee course = RejouerCoups(Lac, r);
        if (course.Journal.Taille() != r.Coups.size()) std::abort();
    } catch (const ERejeuRefuse& e) {
        VerifierMessage(e);
        if (e.Ligne <= 0) std::abort();
    }
    return 0;
}

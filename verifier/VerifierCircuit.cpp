// The track checker: runs each check in turn over the file's lines, then orders the findings.
#include "VerifierCircuit.h"

#include "Course_ChargementCircuit.h"
#include "Nombres.h"
#include "Texte.h"
#include "Verifier_Checkpoints.h"
#include "Verifier_Departs.h"
#include "Verifier_Etat.h"
#include "Verifier_Images.h"
#include "Verifier_Lignes.h"
#include "Verifier_Tour.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// Each check reads what the ones before it found: the colours need the lines, the bypasses
// the census, the search every verdict on whether a lap can exist.
void Verifier(TVerification& verif, const std::string& contenu) {
    const std::vector<TLigne> lignes = DecouperLignes(verif, contenu);
    for (const TLigne& l : lignes)
        AnalyserLigne(verif, l);
    VerifierAbsences(verif);
    VerifierCouleurs(verif);
    // Must come before VerifierBarrages, which returns at once when this check has set
    // RechercheImpossible, as for a checkpoint that no effect carries.
    VerifierCheckpoints(verif);
    VerifierDeparts(verif);
    VerifierBarrages(verif);
    VerifierTour(verif);
    // The stable sort keeps findings of one line in the order the checks made them.
    std::stable_sort(verif.Rapport.Constats.begin(), verif.Rapport.Constats.end(),
                     [](const TConstat& a, const TConstat& b) {
                         const int la = a.Ligne == 0 ? std::numeric_limits<int>::max() : a.Ligne;
                         const int lb = b.Ligne == 0 ? std::numeric_limits<int>::max() : b.Ligne;
                         return la < lb;
                     });
}

} // namespace

int TRapportCircuit::Nombre(TGravite g) const {
    return static_cast<int>(std::count_if(Constats.begin(), Constats.end(),
                                          [g](const TConstat& c) { return c.Gravite == g; }));
}

// Padded to six digits: 6500608 gives "$633100".
std::string TexteCouleur(TCouleur couleur) {
    return "$" + IntToHex(couleur, 6);
}

// Works on the three low bytes separately and drops any higher one. The integer division picks the
// step: 47 gives 0, 48 gives 51, 206 gives 204. 255 stays 255, so no channel spills into the next.
TCouleur CouleurReduiteGIF(TCouleur couleur) {
    TCouleur r = 0;
    for (int d = 0; d < 24; d += 8)
        r |= (51u * ((((couleur >> d) & 0xFFu) + 3u) / 51u)) << d;
    return r;
}

// Conversion to UTF-8 comes first, so the loop sees the bytes of accented letters, all 0x80 or
// above, and copies them unchanged.
std::string TexteLisible(const std::string& octets) {
    std::string s;
    for (const char c : TexteDepuisOctets(octets)) {
        // Where char is signed, those bytes would be negative and pass for control characters
        // without this cast.
        const auto b = static_cast<unsigned char>(c);
        if (b == '\t') {
            s += "\\t";
        } else if (b < 0x20 || b == 0x7F) {
            // An escape such as "\x1A" takes four characters and the terminating zero, so eight
            // bytes are enough.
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
        // The message passes through TexteLisible so that control bytes in it are shown escaped.
        rapport.Constats.push_back({0, TGravite::Erreur, "fichier-trop-gros",
                                    TexteLisible(MessageCircuitTropGros(fichier))});
        return rapport;
    case TResultatLecture::ErreurLecture:
        rapport.Illisible = true;
        rapport.Constats.push_back(
            {0, TGravite::Erreur, "fichier-illisible", "Erreur de lecture du fichier"});
        return rapport;
    }
    // The checks write their findings into `rapport` through `verif`, so it is complete and sorted
    // only once Verifier returns.
    TVerification verif(rapport, options);
    Verifier(verif, contenu);
    return rapport;
}

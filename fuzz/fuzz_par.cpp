// Fuzz target: a proved par's file (NAME.par, or a proof's preuve.txt). Reading either
// refuses it with a message that names its line, or gives a proof that writes back to the
// same proof; its lap is then checked on the lake track (the footprint taken as matching),
// and either holds or is refused with a reason.
#include "BoiteMessage.h"
#include "Course_ChargementCircuit.h"
#include "Solveur_ParProuve.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::unique_ptr<TCarteSolveur> Lac;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TBoiteMessageTemporaire boite;
    Lac = std::make_unique<TCarteSolveur>(ChargerCircuit(std::string(VIROLAC_PISTES) + "/lac.pcr"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    if (taille > TailleMaxPreuve) return 0;
    const std::string contenu(reinterpret_cast<const char*>(donnees), taille);
    std::string erreur;
    const std::optional<TFichierPreuve> preuve = LirePreuve(contenu, erreur);
    if (!preuve) {
        if (erreur.rfind("ligne ", 0) != 0) std::abort();
        return 0;
    }
    std::string encore;
    const std::optional<TFichierPreuve> relue = LirePreuve(TextePreuve(*preuve), encore);
    if (!relue || relue->Clics != preuve->Clics || relue->Borne != preuve->Borne ||
        relue->Piste != preuve->Piste || relue->Zones != preuve->Zones ||
        relue->Depart != preuve->Depart || relue->Etats != preuve->Etats)
        std::abort();
    const std::string refus = RefusParProuve(*preuve, {preuve->Piste, preuve->Zones}, *Lac);
    if (refus.empty() && !preuve->Finie()) std::abort();
    return 0;
}

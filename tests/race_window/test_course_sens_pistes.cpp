// The way out of the start of every bundled track, from the solver's fields: the way the
// arrows beyond its grid point on its picture.
#include "Course_ChargementCircuit.h"
#include "Course_Sens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Each case pairs a track file with the one word expected for leaving its start. The test loads
// the file, builds a solver from the circuit and compares what SensDepart returns with that word.
struct TCas {
    const char* piste;
    const char* sens;
};

class SensDesPistes : public testing::TestWithParam<TCas> {};

TEST_P(SensDesPistes, CommeLesFleches) {
    const std::filesystem::path ici = std::filesystem::current_path();
    // The track is loaded by bare file name, so the current folder must be the tracks' folder
    // during the load. It is put back before the first assertion, since a failed ASSERT returns
    // from the test at once.
    std::filesystem::current_path(DOSSIER_PISTES);
    ReinitialiserChargeur();
    const TRenseignementCircuit circuit = ChargerCircuit(GetParam().piste);
    std::filesystem::current_path(ici);
    const TSolveur solveur(circuit);
    const std::optional<std::string> sens = SensDepart(solveur);
    // Dereferencing an empty optional below would be undefined, so a missing way must stop the
    // test here.
    ASSERT_TRUE(sens.has_value());
    EXPECT_EQ(*sens, GetParam().sens);
}

INSTANTIATE_TEST_SUITE_P(Pistes, SensDesPistes,
                         testing::Values(TCas{"aerodrome.pcr", "bas"},
                                         TCas{"carrieres.pcr", "gauche"},
                                         TCas{"dunes.pcr", "gauche"}, TCas{"goulet.pcr", "gauche"},
                                         TCas{"hippodrome.pcr", "droite"}, TCas{"huit.pcr", "bas"},
                                         TCas{"lac.pcr", "gauche"}, TCas{"ovale.pcr", "droite"},
                                         TCas{"pins.pcr", "droite"}, TCas{"pres.pcr", "droite"},
                                         TCas{"raffinerie.pcr", "droite"},
                                         TCas{"virages.pcr", "droite"}),
                         [](const testing::TestParamInfo<TCas>& i) {
                             // GoogleTest accepts only letters, digits and underscores in a case
                             // name, so the extension goes: "dunes.pcr" gives "dunes".
                             std::string n = i.param.piste;
                             return n.substr(0, n.find('.'));
                         });

} // namespace

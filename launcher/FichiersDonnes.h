// The files given to the game on its command line (the file manager's double click): the
// replays to watch and the track to select in the launcher.
#pragma once

#include <string>
#include <vector>

class TCourseDemarreur;

struct TFichiersDonnes {
    std::vector<std::string> Rejeux;  // ".vlr" files, absolute, in the order given
    std::string Piste;                // the ".pcr" or ".cir" file to select, absolute; or none
    std::vector<std::string> Erreurs; // one French text for each argument left aside
};

// The arguments after the program's name, once Qt has taken its own; names relative to
// `dossier` (the folder the game was started in). Options are not files and are left to
// the start-up. The file types go by their extension, in any case; a track file must
// exist, and only the first track given is selected.
TFichiersDonnes AnalyserFichiers(const std::vector<std::string>& arguments,
                                 const std::string& dossier);

// What the launcher does with them once shown: the track's folder listed and the track
// selected, each error in a box, then each replay in a window of its own.
void OuvrirFichiers(TCourseDemarreur& lanceur, const TFichiersDonnes& fichiers);

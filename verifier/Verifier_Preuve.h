// The proof of a par: the exact search without a time bound, one pass a move, each pass's
// bound kept in a small file so that an interrupted proof resumes where it was.
#pragma once

#include "Course_Etat.h"
#include "Solveur_ParProuve.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The file's name in a proof folder.
constexpr const char* NomFichierPreuve = "preuve.txt";

struct TOptionsPreuve {
    std::size_t OctetsMax = std::size_t{1} << 30;
    std::string Dossier;                           // empty: the track's name and ".preuve", here
    const std::atomic<bool>* Arret = nullptr;      // set by a signal or a test: stop at once
    int Fils = 0;                                  // threads (0: one a core)
    std::chrono::duration<double> Intervalle{5.0}; // between two progress lines
    std::chrono::duration<double> DureeTour{5.0};  // for a good lap before the passes
    // Called after each pass kept on disk (tests interrupt a proof there).
    std::function<void(const TFichierPreuve&)> ApresPasse;
};

// The footprint that a proof of the track file's par depends on, as the file is now. Throws
// EPisteIllisible when the track file cannot be read.
TEmpreintePreuve EmpreintePreuve(const std::string& fichierPiste);
// The proved par kept beside the track file (CheminParProuve), checked against the track as
// it is now, `circuit` being that track.
TParProuve ParProuveDe(const std::string& fichierPiste, const TRenseignementCircuit& circuit);

// The memory a proof takes by default: three quarters of the machine's.
std::size_t MemoirePreuveParDefaut();

// "41 min", or "2,3 s" under a minute.
std::string DureePreuve(double secondes);

// The proof of the par from start slot 1 of the track file: progress on `erreurs`, the par
// on `sortie`. A par proved is also kept beside the track (CheminParProuve), unless a file of
// that name is there that is not a proof of this same track. 0 when the par is proved, 1 when the
// proof stopped before, 2 when it could not begin (an unreadable track, a proof file damaged or of
// another track).
int ProuverPar(const std::string& fichier, const TOptionsPreuve& options, std::ostream& sortie,
               std::ostream& erreurs);

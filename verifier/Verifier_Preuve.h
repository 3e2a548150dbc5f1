// The proof of a par: the exact search without a time bound, one pass a move, each pass's
// bound kept in a small file so that an interrupted proof resumes where it was.
#pragma once

#include "Course_Etat.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// What a proof has settled so far, for one track and one start slot.
struct TFichierPreuve {
    std::string Piste; // SHA-256 of the track file
    std::string Zones; // SHA-256 of its zones image
    int Depart = 1;
    int Borne = 0;             // proved: every lap needs at least this many moves
    std::vector<TPoint> Clics; // the best lap known, empty when none
    std::size_t Etats = 0;     // states of the last pass
    double Secondes = 0.0;     // time spent on the proof, every run counted
    friend bool operator==(const TFichierPreuve&, const TFichierPreuve&) = default;
};

// The file's name in a proof folder.
constexpr const char* NomFichierPreuve = "preuve.txt";
// Largest proof file read.
constexpr std::size_t TailleMaxPreuve = 1 << 20;

std::string TextePreuve(const TFichierPreuve& preuve);
// The file read back; on a mistake, nullopt and `erreur` says which line and why, in French.
std::optional<TFichierPreuve> LirePreuve(const std::string& texte, std::string& erreur);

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

// The memory a proof takes by default: three quarters of the machine's.
std::size_t MemoirePreuveParDefaut();

// "41 min", or "2,3 s" under a minute.
std::string DureePreuve(double secondes);

// The proof of the par from start slot 1 of the track file: progress on `erreurs`, the par
// on `sortie`. 0 when the par is proved, 1 when the proof stopped before, 2 when it could
// not begin (an unreadable track, a proof file damaged or of another track).
int ProuverPar(const std::string& fichier, const TOptionsPreuve& options, std::ostream& sortie,
               std::ostream& erreurs);

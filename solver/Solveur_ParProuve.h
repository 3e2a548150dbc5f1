// The file of a par's proof: the resumable file of a proof under way, and, once the proof is
// finished, the proved par kept beside its track (NAME.par next to NAME.pcr).
#pragma once

#include "Solveur_Carte.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What a proof depends on: the SHA-256 of the track file without its whole comment lines
// (a par line rewritten keeps it), and of its zones image.
struct TEmpreintePreuve {
    std::string Piste, Zones;
    friend bool operator==(const TEmpreintePreuve&, const TEmpreintePreuve&) = default;
};

// What a proof has settled so far, for one track and one start slot.
struct TFichierPreuve {
    std::string Piste; // TEmpreintePreuve::Piste
    std::string Zones; // TEmpreintePreuve::Zones
    int Depart = 1;
    int Borne = 0;             // proved: every lap needs at least this many moves
    std::vector<TPoint> Clics; // the best lap known, empty when none
    std::size_t Etats = 0;     // states of the last pass
    double Secondes = 0.0;     // time spent on the proof, every run counted
    // The proof is finished: no lap is shorter than the one it holds.
    bool Finie() const { return !Clics.empty() && Borne == static_cast<int>(Clics.size()); }
    friend bool operator==(const TFichierPreuve&, const TFichierPreuve&) = default;
};

// Largest proof file read.
constexpr std::size_t TailleMaxPreuve = 1 << 20;

std::string TextePreuve(const TFichierPreuve& preuve);
// The file read back; on a mistake, nullopt and `erreur` says which line and why, in French.
std::optional<TFichierPreuve> LirePreuve(const std::string& texte, std::string& erreur);

// Where the proved par of a track file is kept: its name with ".par" in place of its extension.
std::string CheminParProuve(const std::string& fichierPiste);

// A proved par looked for beside a track.
struct TParProuve {
    enum TEtat { Absent, Valide, Refuse } Etat = Absent;
    TFichierPreuve Preuve; // when Valide
    std::string Message;   // when Refuse: why, in French, the file named (and its line)
};

// Why `preuve` cannot stand for the proved par from start slot 1 of the track of `empreinte`
// and `carte`, in French; empty when it can: the same footprint, slot 1, a finished proof, and
// its lap replayed on the map completes the lap with its last click.
std::string RefusParProuve(const TFichierPreuve& preuve, const TEmpreintePreuve& empreinte,
                           const TCarteSolveur& carte);

// The proved par at `chemin` (CheminParProuve of the track), checked against the track.
TParProuve LireParProuve(const std::string& chemin, const TEmpreintePreuve& empreinte,
                         const TCarteSolveur& carte);

// What a track file says of itself in its comment lines: its description, grade and par.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The shortest lap known of a track, from one start slot, and whether none is shorter.
struct TParPiste {
    int Coups = 0;
    int Depart = 1;
    bool Prouve = false;
    friend bool operator==(const TParPiste&, const TParPiste&) = default;
};

// The par's comment line, without its line end: "; Par : 33 coups (départ 1)", or
// "; Par : 23 coups (départ 1, prouvé)".
std::string LignePar(const TParPiste& par);

struct TFichePiste {
    std::string Description; // the first comment line, past "name : " when it starts so
    std::string Niveau;      // from "; Niveau : facile"
    std::optional<TParPiste> Par;
};

// The fiche of a track file's bytes, texts as UTF-8 (bytes that are not UTF-8 read as the
// code page 1252). Only whole comment lines (";" first) count; the first "Niveau" and "Par"
// lines win, and a par line that does not read exactly as LignePar writes it is ignored.
TFichePiste LireFichePiste(std::string_view contenu);

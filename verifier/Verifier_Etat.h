// The state the checker's checks share: the report, what the lines said, the colours' census.
#pragma once

#include "Course_ChargementCircuit.h"
#include "VerifierCircuit.h"

#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

// A line of the file as an editor shows it.
struct TLigne {
    int numero;
    std::string texte;
};

// Where an entry of the effect table came from.
struct TEffetLu {
    TEffet effet;
    int ligne;
};

// Filled line by line, then read by the checks that follow, in their order.
struct TVerification {
    TVerification(TRapportCircuit& r, const TOptionsVerification& o) : Rapport(r), Options(o) {}

    TRapportCircuit& Rapport;
    const TOptionsVerification& Options;
    TRenseignementCircuit& Circuit = Rapport.Circuit;
    std::vector<TEffetLu> Effets;
    std::map<std::string, int> LigneCle; // last line that set nom/image/zones/nb_checkpoints
    std::array<int, 9> LigneDepart{};    // last line that set each slot (0: never)
    bool NbLu = false;                   // the last "nb_checkpoints" line held a number
    int PremierArret = 0;                // first line at which the game's load stops
    bool ZonesGIF = false;
    int DerniereLigne = 0;
    TLecteurImages Images;                     // each image file read once
    std::map<TCouleur, long long> Recensement; // pixels that the engine reads, by colour
    // The entry of each colour that the engine finds: the last one of the table.
    std::unordered_map<TCouleur, std::size_t> DernierEffet;
    bool RechercheImpossible = false;

    void Constat(int ligne, TGravite g, const char* code, std::string message);
    // The game raises an error here and reads no further line.
    void Arret(int ligne);
    const TEffetLu* EffetDe(TCouleur c) const;
};

// «text» made readable.
std::string Guillemets(const std::string& octets);
// French decimal comma, one decimal.
std::string Decimal(double v);
std::string TextePoint(TPoint p);

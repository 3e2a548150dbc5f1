// The files that a track file names: its image lines and where the loader finds each image.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One "image" or "zones" line of a track file.
struct TImageNommee {
    bool Zones = false; // a "zones" line, else an "image" one
    std::string Nom;    // as the file writes it
    friend bool operator==(const TImageNommee&, const TImageNommee&) = default;
};

// Every "image" and "zones" line of a track file's bytes, in file order, read as the loader
// reads them (comments off, the text after the key's last occurrence). Each line loads its
// image; the last of each key is the one the track keeps.
std::vector<TImageNommee> ImagesNommees(std::string_view contenu);

// The path that the loader opens for the image `nom` of the track file `fichierPiste`:
// relative to the track file's folder ("\" or "/" between folders), each component that is
// not there as written taken without regard to letter case when exactly one entry matches.
std::string CheminImageCircuit(const std::string& fichierPiste, const std::string& nom);

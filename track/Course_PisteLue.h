// A track read once with its footprint: the track file and every image it names, their
// bytes kept so that a race, a replay's check and the track's load all use the same ones.
#pragma once

#include "Erreurs.h"
#include "Fichiers.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Largest track or image file hashed.
constexpr std::size_t TailleMaxHachee = 64u << 20;

// A track file that cannot be read at all (missing, a directory, unreadable).
class EPisteIllisible : public Exception {
  public:
    using Exception::Exception;
};

// SHA-256 of the bytes, 64 lower-case hexadecimal digits.
std::string Sha256(std::string_view octets);
// The bytes of a track file without its whole comment lines (";" first past spaces and
// tabs, and no 0x1A, which ends the file for the loader), each other line with its end (CR
// LF, CR or LF).
std::string SansCommentaires(std::string_view contenu);

// One image that a track names.
struct TImagePiste {
    std::string Nom;    // as the track file writes it; empty when the track names none
    std::string Sha256; // of the file's bytes, or "absente" when it cannot be read
    friend bool operator==(const TImagePiste&, const TImagePiste&) = default;
};
constexpr const char* ImageAbsente = "absente";

// What a replay holds of its track, to find it again and tell whether it changed.
struct TEmpreintePiste {
    std::string Fichier; // the track file's name, without its folder
    std::string Sha256;
    TImagePiste Image, Zones;
    friend bool operator==(const TEmpreintePiste&, const TEmpreintePiste&) = default;
};

// A track file and every image that it names, each read once, now: the footprint, the
// check of a replay and the load of the track all come from these bytes, whatever happens
// to the files meanwhile. The track file is named as the game names it (relative to the
// current folder, "\" or "/" between folders); its images are found as the game's loader
// finds them (CheminImageCircuit).
class TPisteLue {
  public:
    explicit TPisteLue(const std::string& fichierPiste);
    const std::string& Chemin() const { return chemin_; }
    // The last "image" and "zones" lines and the SHA-256 of the files. Throws
    // EPisteIllisible when the track file could not be read.
    const TEmpreintePiste& Empreinte() const;
    // The SHA-256 of the track file without its whole comment lines (";" first past spaces
    // and tabs): what a proof of its par depends on. Throws as Empreinte does.
    const std::string& Sha256SansCommentaires() const;
    // Every file read, for outputs that must not be one of them.
    std::vector<TIdentiteFichier> Identites() const;
    // The bytes read, to be put in place of the files while the track loads.
    TLecturesFigees& Lectures() const { return *lectures_; }

  private:
    std::string chemin_;
    std::unique_ptr<TLecturesFigees> lectures_;
    bool lisible_ = false;
    TEmpreintePiste empreinte_;
    std::string sansCommentaires_;
};

// The footprint of the track file as it is now (TPisteLue(fichierPiste).Empreinte()).
TEmpreintePiste EmpreintePiste(const std::string& fichierPiste);

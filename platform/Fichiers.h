// Reading outside files: regular files only, every read bounded by bytes really read, and
// names taken as the system's bytes, found without regard to letter case when need be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The path with "\" turned into "/": track files name files the Windows way.
std::string CheminNatif(const std::string& chemin);

enum class TResultatLecture {
    Lu,
    Introuvable, // does not exist (or a directory on its way does not)
    Refuse,      // exists but is a directory, a device, a pipe, or not readable
    ErreurLecture,
    TropLong // holds more bytes than the caller's limit
};

// What tells one file from another and from an earlier state of itself.
struct TIdentiteFichier {
    std::uint64_t Peripherique = 0, Noeud = 0, Taille = 0;
    std::int64_t Secondes = 0, Nanosecondes = 0; // modification time
    friend auto operator<=>(const TIdentiteFichier&, const TIdentiteFichier&) = default;
};

// The identity of the regular file at `chemin` (links followed); none for anything else.
std::optional<TIdentiteFichier> IdentiteFichier(const std::string& chemin);

// A regular file open for reading. Special files (devices, pipes, directories) are refused
// before a byte is read, and a pipe cannot hold the open. Sizes that the system reports
// are never trusted: every limit counts the bytes actually read.
class TFichierLecture {
  public:
    // `chemin` is used as given (no separator mapping).
    explicit TFichierLecture(const std::string& chemin);
    ~TFichierLecture();
    TFichierLecture(const TFichierLecture&) = delete;
    TFichierLecture& operator=(const TFichierLecture&) = delete;

    // Lu when the file is open; otherwise why it could not be.
    TResultatLecture Ouverture() const { return ouverture_; }

    // Up to `n` bytes into `tampon`: the count read, 0 at the end of the file, -1 on an
    // error. Reads go through a buffer, so small reads cost no system call each.
    long Lire(void* tampon, std::size_t n);
    // Appends what remains to `contenu` until it holds `limite` bytes: Lu at the end of the
    // file, TropLong when a byte lies beyond, ErreurLecture on a read error.
    TResultatLecture LireJusque(std::string& contenu, std::size_t limite);
    // Whether the file holds at least `taille` bytes, found by reading the last of them.
    bool Contient(std::uint64_t taille);
    // Whether a further byte follows what Lire has handed out (one byte is read to know).
    bool Encore();

  private:
    int fd_ = -1;
    TResultatLecture ouverture_ = TResultatLecture::Refuse;
    std::uint64_t tailleAnnoncee_ = 0; // st_size: a hint for allocations, never a limit
    std::vector<char> tampon_;
    std::size_t debut_ = 0, fin_ = 0; // the unread part of tampon_
};

// Reads a whole regular file into `contenu`: TropLong, with nothing kept, when it holds
// more than `limite` bytes. `chemin` is used as given.
TResultatLecture LireFichierBinaire(const std::string& chemin, std::string& contenu,
                                    std::size_t limite);

// Whether anything is at `chemin`, a dangling link included.
bool Existe(const std::string& chemin);
// The one entry of the folder `dossier` (the current one when empty) whose name `convient`
// takes; none when no entry or several do, or when the folder cannot be read.
std::optional<std::string> EntreeUnique(const std::string& dossier,
                                        const std::function<bool(const char* nom)>& convient);

// The path where each component that does not exist as written is replaced by the one
// entry of its folder with the same name without regard to ASCII letter case. None when a
// component has no such entry or several. A path that exists as written is returned as it is.
std::optional<std::string> CheminSansCasse(const std::string& chemin);

// Reading outside files: regular files only, every read bounded by bytes really read, and
// names taken as the system's bytes, found without regard to letter case when need be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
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

struct TFichierFige;

// A regular file open for reading. Devices, pipes and directories are refused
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
    // The file opened (none unless Ouverture() is Lu).
    std::optional<TIdentiteFichier> Identite() const { return identite_; }

  private:
    // The bytes kept by the thread's TLecturesFigees, read in place of the disk.
    std::shared_ptr<const TFichierFige> fige_;
    std::size_t positionFigee_ = 0;
    std::optional<TIdentiteFichier> identite_;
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

// Why the file at `chemin` was not read (`resultat` anything but Lu), in French, found by
// looking at it again: "aucun fichier ou dossier de ce nom", "c'est un dossier", "c'est un
// tube", "permission refusée", "il dépasse 1048576 octets" (`limite`)...
std::string RaisonLecture(const std::string& chemin, TResultatLecture resultat, std::size_t limite);

// A file as a TLecturesFigees read it.
struct TFichierFige {
    TResultatLecture Ouverture = TResultatLecture::Refuse; // Lu, or why it could not be read
    std::string Octets;                                    // its bytes, up to the limit
    bool Suite = false; // bytes lie beyond Octets: the file is larger than the limit
    std::optional<TIdentiteFichier> Identite;
};

// One reading of each file for a piece of work. While it is in place on a thread (through a
// TPorteeLectures), the first opening of a path there reads the whole file, up to the limit,
// and keeps its bytes; every later opening of that path on the thread reads the kept bytes,
// whatever the file has become meanwhile. A check and the load that follows it see the same
// track, even when someone rewrites the files between the two. Paths are keys as given.
class TLecturesFigees {
  public:
    explicit TLecturesFigees(std::size_t limite) : limite_(limite) {}
    TLecturesFigees(const TLecturesFigees&) = delete;
    TLecturesFigees& operator=(const TLecturesFigees&) = delete;

    // The file at `chemin`, read now if it was not yet.
    std::shared_ptr<const TFichierFige> Lire(const std::string& chemin);
    const std::map<std::string, std::shared_ptr<const TFichierFige>>& Fichiers() const {
        return fichiers_;
    }

  private:
    std::size_t limite_;
    std::map<std::string, std::shared_ptr<const TFichierFige>> fichiers_;
};

// Puts `lectures` in place on the calling thread for the life of a scope (the one in place
// before comes back after it); null puts none, so that the disk is read.
class TPorteeLectures {
  public:
    explicit TPorteeLectures(TLecturesFigees* lectures);
    ~TPorteeLectures();
    TPorteeLectures(const TPorteeLectures&) = delete;
    TPorteeLectures& operator=(const TPorteeLectures&) = delete;

  private:
    TLecturesFigees* precedentes_;
};

// The game's folder in the user's data: $XDG_DATA_HOME/virolac, or
// $HOME/.local/share/virolac when XDG_DATA_HOME is unset, empty or relative (relative values
// are invalid and ignored). Empty when neither gives an absolute path. Either argument may
// be null (variable unset).
std::string DossierDonneesVirolac(const char* xdgDataHome, const char* home);
// The same from the environment.
std::string DossierDonneesVirolac();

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

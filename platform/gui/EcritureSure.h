// Writing files safely: a temporary file beside the final one, renamed only once complete;
// and a giflib writer handle on such a file or on memory. What the user had stays as it
// was: a symbolic link stays a link (the file it points to is replaced), a replaced file
// keeps its permission bits, and only a regular file is ever replaced.
#pragma once

#include "Erreurs.h"

#include <gif_lib.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Any failure throws EFCreateError("Impossible de créer le fichier " + chemin), or an
// EFCreateError whose text says more where the file was written in place.
[[noreturn]] void EchecCreation(const std::string& chemin);

// A save that was not to replace anything found a file at its name: "Le fichier X existe
// déjà" (X its name without the folder).
class EFichierExistant : public EFCreateError {
  public:
    explicit EFichierExistant(const std::string& chemin);
};

// Whether a save may replace what is at its name.
enum class TRemplacement { Permis, Interdit };

// A file created beside the final one (beside the file that its links lead to). Nothing
// reaches the final name until Valider() has written everything out, synced and renamed
// it; otherwise the destructor removes it. So does any signal whose default action ends
// the process (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ, SIGUSR1, SIGALRM...): its handler,
// installed with such a file wherever the program leaves the signal's default action,
// removes the process's temporary files before the signal takes its usual course.
class TFichierProvisoire {
  public:
    explicit TFichierProvisoire(const std::string& chemin);
    ~TFichierProvisoire();
    TFichierProvisoire(const TFichierProvisoire&) = delete;
    TFichierProvisoire& operator=(const TFichierProvisoire&) = delete;

    int Descripteur() const { return fd_; }
    const std::string& Chemin() const { return chemin_; }
    const std::string& Provisoire() const { return provisoire_; }

    void Ecrire(const void* donnees, std::size_t taille);
    // Puts the file in place. Something other than a regular file at the final name is
    // never replaced; with TRemplacement::Interdit nothing is (EFichierExistant).
    void Valider(TRemplacement remplacement = TRemplacement::Permis);

  private:
    std::string chemin_; // as the caller named it, for the messages
    std::string cible_;  // the file replaced: the name, or what its links lead to
    std::string provisoire_;
    int fd_ = -1;
    int place_ = -1; // where the signal handler finds its path
    bool valide_ = false;
};

// Called first thing by every program that writes the user's files. SIGXFSZ and SIGPIPE
// are ignored, so that a write beyond the file-size limit or into a pipe that its reader
// left fails (EFBIG, EPIPE) and the save handles it as any failed write, instead of the
// process ending with a file half written; every other signal that ends the process gets
// the temporary files' cleanup. A signal ignored when the program started stays ignored.
void PreparerSignauxEcriture();

// Writes the bytes, built in full beforehand, to the file through a temporary file. In a
// folder where no new file can be made, a regular file there that is writable is written in
// place: its old bytes are kept in memory and written back if the new ones cannot all be
// written, so that it never holds a cut file; should even that fail, they are kept in
// DossierSauvegardes() and the error's text says where.
void EcrireFichierSur(const std::string& chemin, const void* donnees, std::size_t taille,
                      TRemplacement remplacement = TRemplacement::Permis);
void EcrireFichierSur(const std::string& chemin, const std::string& octets,
                      TRemplacement remplacement = TRemplacement::Permis);

// Where copies of files that a failed save could not put back are kept: the "sauvegardes"
// folder of the game's folder in the user's data.
std::string DossierSauvegardes();

// A file written over in place, for RemplacerEnPlace. Each call does all of its work or
// reports that it failed.
class TFichierEnPlace {
  public:
    virtual ~TFichierEnPlace() = default;
    virtual bool Ecrire(std::uint64_t position, std::string_view octets) = 0;
    virtual bool Tronquer(std::uint64_t taille) = 0;
    virtual bool Synchroniser() = 0;
};
// A file written over through its descriptor (not closed here); the first failure's errno
// is kept.
class TDescripteurEnPlace : public TFichierEnPlace {
  public:
    explicit TDescripteurEnPlace(int fd) : fd_(fd) {}
    bool Ecrire(std::uint64_t position, std::string_view octets) override;
    bool Tronquer(std::uint64_t taille) override;
    bool Synchroniser() override;
    int Erreur() const { return erreur_; }

  private:
    bool Echec(int erreur);
    int fd_;
    int erreur_ = 0;
};
enum class TIssueEnPlace {
    Ecrit, // the file holds the new bytes
    Remis, // the new bytes failed; the file holds its old bytes again
    Perdu  // neither: what the file holds is not known
};
// The new bytes written over the old ones from the start, then the file cut to their size;
// on any failure, the old bytes written back the same way.
TIssueEnPlace RemplacerEnPlace(TFichierEnPlace& fichier, std::string_view ancien,
                               std::string_view nouveau);
// RemplacerEnPlace, its failure told as the user is told it: EFCreateError naming `chemin`,
// saying that the file has its old bytes again or, when they could not be written back,
// where a copy of them is kept (a new file of DossierSauvegardes(), named after `chemin`).
void EcrireEnPlace(TFichierEnPlace& fichier, std::string_view ancien, std::string_view nouveau,
                   const std::string& chemin);

// Before a save: for each path where a file (or a link to one) is, asks "Le fichier X existe
// déjà. Le remplacer ?" ("Non" by default). True when there is none or every answer was
// yes. A folder, a pipe or a link to nothing is not asked about: no save replaces it, and
// the save's own error says so.
bool AccepterRemplacement(const std::vector<std::string>& chemins);
// A save that asks first: `ecrire` is called with Permis once the user has agreed to replace
// the file there, with Interdit when nothing was there (a file that appears meanwhile is
// not replaced: it is asked about in turn). False when the user said no: nothing written.
bool EnregistrerAvecAccord(const std::string& chemin,
                           const std::function<void(TRemplacement)>& ecrire);

// The GIF writer's handle, closed on every path. EGifCloseFile also closes the descriptor
// that it was given, which is why it gets a duplicate of the temporary file's one.
class TGifEcriture {
  public:
    TGifEcriture(int fd, const std::string& chemin);
    // Writes into `octets` instead, for a file to be put in place whole.
    TGifEcriture(std::string& octets, const std::string& chemin);
    ~TGifEcriture();
    TGifEcriture(const TGifEcriture&) = delete;
    TGifEcriture& operator=(const TGifEcriture&) = delete;

    GifFileType* Gif() const { return gif_; }
    void Verifier(int resultat) const {
        if (resultat == GIF_ERROR) EchecCreation(chemin_);
    }
    void Fermer();

  private:
    std::string chemin_;
    GifFileType* gif_ = nullptr;
};

// Writing files safely: a temporary file beside the final one, renamed only once complete;
// and a giflib writer handle on such a file or on memory. What the user had stays as it
// was: a symbolic link stays a link (the file it points to is replaced) and a replaced file
// keeps its permission bits.
#pragma once

#include <gif_lib.h>

#include <cstddef>
#include <string>

// Any failure throws EFCreateError("Impossible de créer le fichier " + chemin).
[[noreturn]] void EchecCreation(const std::string& chemin);

// A file created beside the final one (beside the file that its links lead to). Nothing
// reaches the final name until Valider() has written everything out, synced and renamed
// it; otherwise the destructor removes it.
class TFichierProvisoire {
  public:
    explicit TFichierProvisoire(const std::string& chemin);
    ~TFichierProvisoire();
    TFichierProvisoire(const TFichierProvisoire&) = delete;
    TFichierProvisoire& operator=(const TFichierProvisoire&) = delete;

    int Descripteur() const { return fd_; }
    const std::string& Chemin() const { return chemin_; }

    void Ecrire(const void* donnees, std::size_t taille);
    void Valider();

  private:
    std::string chemin_;    // as the caller named it, for the messages
    std::string cible_;     // the file replaced: the name, or what its links lead to
    std::string provisoire_;
    int fd_ = -1;
    bool valide_ = false;
};

// Writes the bytes, built in full beforehand, to the file through a temporary file. In a
// folder where no new file can be made, a file there that is writable is written in place.
void EcrireFichierSur(const std::string& chemin, const void* donnees, std::size_t taille);
void EcrireFichierSur(const std::string& chemin, const std::string& octets);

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

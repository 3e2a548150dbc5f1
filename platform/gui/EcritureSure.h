// Writing files safely: a temporary file beside the final one, renamed only once complete;
// and a giflib writer handle on such a file.
#pragma once

#include <gif_lib.h>

#include <cstddef>
#include <string>

// Any failure throws EFCreateError("Impossible de créer le fichier " + chemin).
[[noreturn]] void EchecCreation(const std::string& chemin);

// A file created beside the final one. Nothing reaches the final name until Valider() has
// written everything out, synced and renamed it; otherwise the destructor removes it.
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
    std::string chemin_;
    std::string provisoire_;
    int fd_ = -1;
    bool valide_ = false;
};

// Writes the bytes to the file through a temporary file.
void EcrireFichierSur(const std::string& chemin, const std::string& octets);

// The GIF writer's handle, closed on every path. EGifCloseFile also closes the descriptor
// that it was given, which is why it gets a duplicate of the temporary file's one.
class TGifEcriture {
  public:
    TGifEcriture(int fd, const std::string& chemin);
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

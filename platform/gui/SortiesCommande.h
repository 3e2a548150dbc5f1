// Outputs named on a command line: each written for what it is, none over an input of the
// run, none named twice.
#pragma once

#include "Fichiers.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class TGenreSortie {
    Fichier, // a regular file, a link to one, or a name not taken yet: replaced safely
    Flux     // a pipe, a terminal or another character device: written into, never replaced
};

struct TSortieCommande {
    std::string Chemin; // as the command line gave it
    TGenreSortie Genre = TGenreSortie::Fichier;
    // Where the name leads once its links are followed: the device and inode of what is
    // there, else the folder (resolved) and the name of the file to be made.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> Noeud;
    std::string Emplacement;
};

// How the output at `chemin` is to be written. Throws EFCreateError, with a French text
// naming it, for a name that no output may take: "la sortie X est un dossier", "... un
// lien symbolique qui ne mène à rien", "... une boucle de liens symboliques", "... un
// périphérique bloc" or "... une socket"; and "Impossible de créer le fichier X" when the
// folder it would be made in is not there.
TSortieCommande ExaminerSortie(const std::string& chemin);
// Every output examined; a second one leading where an earlier one leads is refused ("la
// sortie Y est aussi la sortie X", or "la sortie X est donnée deux fois" under one name).
std::vector<TSortieCommande> ExaminerSorties(const std::vector<std::string>& chemins);
// Refuses, before any work, an output that leads to one of the run's inputs, the files
// read (their links followed): "la sortie X est aussi une entrée".
void RefuserEntrees(const std::vector<TSortieCommande>& sorties,
                    const std::vector<TIdentiteFichier>& entrees);

// Writes the bytes, built in full beforehand: a file through a temporary file renamed into
// place, a stream opened without being created or cut (a pipe waits for its reader). A
// reader that goes away is an error, not a signal that ends the program.
void EcrireSortie(const TSortieCommande& sortie, const void* octets, std::size_t taille);
void EcrireSortie(const TSortieCommande& sortie, const std::string& octets);

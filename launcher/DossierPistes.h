// The per-user tracks folder that the game works in when started from the desktop menu.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The option (given by the desktop entry) that makes the game work in the user's folder.
inline constexpr const char* kOptionPistesUtilisateur = "--pistes-utilisateur";

bool OptionPistesUtilisateur(const std::vector<std::string>& arguments);

// $XDG_DATA_HOME/virolac/pistes, or $HOME/.local/share/virolac/pistes when XDG_DATA_HOME is
// unset, empty or relative (relative values are invalid and ignored). Empty when neither
// gives an absolute path. Either argument may be null (variable unset).
std::filesystem::path DossierPistesUtilisateur(const char* xdgDataHome, const char* home);

// The list, beside the tracks folder, of the bundled tracks already copied into it once.
std::filesystem::path RegistrePistesFournies(const std::filesystem::path& dossier);

// What a start did in the user's folder.
struct TPreparationPistes {
    std::vector<std::string> Copies;         // the names copied, each track after its images
                                             // and its proved par
    std::vector<std::string> Avertissements; // one for each entry left alone, naming it
};

// Creates `dossier` (and its parents) when absent, then copies into it each bundled track
// of `fournies` (its *.pcr and *.cir files, each with the images that it names and its
// proved par, NAME.par, when there is one) that the list `registre` does not hold: all of them at
// the first start, later the ones added to the game since. A track copied once goes on the list and
// never comes again: a track that the user deleted stays deleted. Nothing in `dossier` is ever
// removed or replaced: a name taken by a file (or a link to one) keeps it; a name taken by anything
// else (a folder, a link to a folder or to nothing, a pipe) is skipped with a warning naming it.
// Images come before their track file, and a track goes on the list once copied, so that an
// interrupted copy is taken up again at the next start. Without the list (a folder filled before it
// existed) but with a track file in the folder, a bundled track that left a trace there,
// its track file or one of its images, counts as copied once. The list is the user's to
// edit: a rewrite only adds lines at its end, and a list that cannot be read (larger than
// its bound, a folder, not readable) stays as it is, with a warning saying why, while the
// bundled tracks missing from the folder are copied as if it were empty. Throws
// std::runtime_error with a French text on failure.
TPreparationPistes PreparerDossierPistes(const std::filesystem::path& dossier,
                                         const std::filesystem::path& fournies,
                                         const std::filesystem::path& registre);
TPreparationPistes PreparerDossierPistes(const std::filesystem::path& dossier,
                                         const std::filesystem::path& fournies);

// Prepares the user's folder (from the environment) with the tracks of `fournies` and makes
// it the current folder. Returns the text to show (errors and warnings, one a line), empty
// when all went well; the current folder is left as it was when the user's folder cannot
// be made.
std::string EntrerDossierPistesUtilisateur(const std::filesystem::path& fournies);

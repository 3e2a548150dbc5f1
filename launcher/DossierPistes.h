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

// Creates `dossier` (and its parents) when absent; while it holds no track file (*.pcr,
// *.cir), copies into it the regular files of `fournies`, images first and track files
// last, so that an interrupted copy is taken up again at the next start. A file already in
// `dossier` is never replaced. Returns the names copied, in that order. A missing
// `fournies` copies nothing. Throws std::runtime_error with a French text on failure.
std::vector<std::string> PreparerDossierPistes(const std::filesystem::path& dossier,
                                               const std::filesystem::path& fournies);

// Prepares the user's folder (from the environment) with the tracks of `fournies` and makes
// it the current folder. Returns the text of the error to show, empty when all went well;
// the current folder is left as it was when the user's folder cannot be made.
std::string EntrerDossierPistesUtilisateur(const std::filesystem::path& fournies);

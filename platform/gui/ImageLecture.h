// Reading Windows bitmap and GIF files into TBitmap with their exact colours.
#pragma once

#include "Bitmap.h"

#include <cstddef>
#include <memory>
#include <string>

// Both throw EFOpenError("Impossible d'ouvrir le fichier <chemin>") when the file cannot be
// opened (missing, a directory, unreadable), and EReadError when it opens but does not
// hold a valid image of that kind. Sizes are checked before anything is allocated.
// A "\" in the path is a directory separator, as in the track files.
std::unique_ptr<TBitmap> LireBMP(const std::string& chemin);
// The first image of the GIF on its logical screen; pixels outside that image take the
// global colour table's background entry (black without a global table).
std::unique_ptr<TBitmap> LireGIF(const std::string& chemin);

// Largest image accepted by the readers: far above the 640x480 board, far below what
// would exhaust memory.
constexpr int DimensionMaxImage = 16384;
constexpr long long PixelsMaxImage = 64LL * 1024 * 1024;

// The path with "\" turned into "/": track files name files the Windows way.
std::string CheminNatif(const std::string& chemin);

// Reading a whole regular file in binary, for the image readers and the track reader.
enum class TResultatLecture {
    Lu,
    Introuvable, // does not exist (or a directory on its way does not)
    Refuse,      // exists but is a directory, a device, or not readable
    ErreurLecture
};
// `chemin` is used as given (no separator mapping). Nothing is read beyond `limite`
// bytes: a larger file gives ErreurLecture.
TResultatLecture LireFichierBinaire(const std::string& chemin, std::string& contenu,
                                    std::size_t limite);

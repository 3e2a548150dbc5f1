// Reading Windows bitmap and GIF files into TBitmap with their exact colours.
#pragma once

#include "Bitmap.h"
#include "Fichiers.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct TDimensions {
    int Largeur = 0, Hauteur = 0;
    friend bool operator==(const TDimensions&, const TDimensions&) = default;
};

// What a reader gives when a size is expected.
struct TImageLue {
    std::unique_ptr<TBitmap> Bitmap; // none when the header declares another size
    TDimensions Declarees;           // the size that the header declares
};

// Both readers throw EFOpenError("Impossible d'ouvrir le fichier <chemin>") when the file
// cannot be opened (missing, a directory, a device, a pipe, unreadable), and EReadError
// when it opens but does not hold a valid image of that kind, or holds more bytes than an
// image of its declared size can need. A "\" in the path is a directory separator, as in
// the track files.
//
// With an expected size, the size is decided from the header alone: a header that declares
// another one gives no bitmap, without anything past the header being read, allocated or
// decoded. Only a header that cannot be a real image (a size of 0 or below, pixel data that
// the file cannot hold) is an error then.
TImageLue LireBMPAuFormat(const std::string& chemin, TDimensions attendues);
// The first image of the GIF on its logical screen; pixels outside that image take the
// global colour table's background entry (black without a global table). Only the bytes
// up to the end of the first image are read.
TImageLue LireGIFAuFormat(const std::string& chemin, TDimensions attendues);

// Without an expected size: the image at whatever size its header declares, up to the
// bounds below (EReadError "L'image ... est trop grande" beyond them).
std::unique_ptr<TBitmap> LireBMP(const std::string& chemin);
std::unique_ptr<TBitmap> LireGIF(const std::string& chemin);

// Largest image accepted without an expected size: far above the 640x480 board, far below
// what would exhaust memory.
constexpr int DimensionMaxImage = 16384;
constexpr long long PixelsMaxImage = 64LL * 1024 * 1024;

// The most bytes that a file of each kind may hold for an image of that size: what the
// most wasteful valid encoding of it needs (32 bits a pixel, or RLE runs of one pixel, for
// a bitmap; two bytes a pixel of LZW codes for a GIF), plus headers, colour tables and a
// margin for the blocks that writers add.
std::uint64_t TailleMaxBMP(TDimensions d);
std::uint64_t TailleMaxGIF(TDimensions d);

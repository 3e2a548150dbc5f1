// Writing a bitmap as a Windows bitmap, GIF or PNG file, replacing the file safely.
#pragma once

#include "Bitmap.h"

#include <cstdint>
#include <string>

// The writers build the whole file in memory, write it beside the final one and put it in
// place only once it is complete, so a failed save never damages a file that already has
// that name. What the user had stays as it was: a symbolic link stays a link (the file it
// points to gets the image), an existing file keeps its permission bits, and a folder
// where no new file can be made but whose file is writable gets the file written in place.
// Any failure throws EFCreateError("Impossible de créer le fichier " + chemin).

// 24 bits a pixel, 40-byte header, rows bottom-up: the colours are kept exactly.
void EnregistrerBMP(const TBitmap& image, const std::string& chemin);
// The bytes of that BMP file, for a file written some other way (`chemin` names it in the
// error).
std::string OctetsBMP(const TBitmap& image, const std::string& chemin);

// Lossless PNG (24 bits a pixel): the colours are kept exactly.
void EnregistrerPNG(const TBitmap& image, const std::string& chemin);
// The bytes of that PNG file, for an output written some other way (`chemin` names it in
// the error).
std::string OctetsPNG(const TBitmap& image, const std::string& chemin);

// One LZW-coded image whose colours are reduced to the 216-colour cube, no dithering.
void EnregistrerGIF(const TBitmap& image, const std::string& chemin);

// The cube level (0..5) of one 8-bit channel: 0..47 -> 0, 48..98 -> 1, ..., 252..255 -> 5.
constexpr std::uint8_t NiveauCube(int v) {
    return static_cast<std::uint8_t>((v + 3) / 51);
}

// The palette entry of a colour: 36 x red level + 6 x green level + blue level.
constexpr std::uint8_t IndexCube(TCouleur c) {
    return static_cast<std::uint8_t>(36 * NiveauCube(c & 0xFF) + 6 * NiveauCube((c >> 8) & 0xFF) +
                                     NiveauCube((c >> 16) & 0xFF));
}

// The colour that a pixel of colour c has in the GIF file.
constexpr TCouleur CouleurCube(TCouleur c) {
    return 51u * NiveauCube(c & 0xFF) | (51u * NiveauCube((c >> 8) & 0xFF)) << 8 |
           (51u * NiveauCube((c >> 16) & 0xFF)) << 16;
}

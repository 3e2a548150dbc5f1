// A small valid track written into a temporary folder, for the checker's tests to break.
#pragma once

#include "Bitmap.h"
#include "ImageEcriture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

// Builds a complete track in its own temporary folder and removes the folder when the object goes
// away. The constructor draws the zones in memory and saves the background; the track file and
// zones.bmp reach the disk when Ecrire is called. A test therefore edits lignes or zones first,
// calls Ecrire, and hands the returned path to the checker. Changes made afterwards need another
// call.
struct TPisteVerifiee {
    std::filesystem::path dossier;
    TBitmap zones{640, 480, clBlanc};
    // One line a string; written with CR LF ends.
    std::vector<std::string> lignes{"nom Essai",                // 1
                                    "image fond.bmp",           // 2
                                    "zones zones.bmp",          // 3
                                    "effet $00639C 1 0 0 0",    // 4 falaise
                                    "effet $00CEFF 2 3 50 0",   // 5 sable
                                    "effet $633100 3 2 -1 120", // 6 huile
                                    "effet 255 4 1 0 0",        // 7 checkpoint 1, red
                                    "nb_checkpoints 1",         // 8
                                    "depart 1 50 240",          // 9
                                    "depart 2 50 260",          // 10
                                    "depart 3 50 280",          // 11
                                    "depart 4 50 300",          // 12
                                    "depart 5 30 240",          // 13
                                    "depart 6 30 260",          // 14
                                    "depart 7 30 280",          // 15
                                    "depart 8 30 300"};         // 16

    TPisteVerifiee() {
        // The counter separates objects within one process and the process id separates parallel
        // runs, for example virolac_verif_4321_1 and then virolac_verif_4321_2.
        static int compteur = 0;
        dossier =
            std::filesystem::temp_directory_path() /
            ("virolac_verif_" + std::to_string(::getpid()) + "_" + std::to_string(++compteur));
        std::filesystem::create_directories(dossier);
        Rectangle(100, 1, 104, 479, 0x0000FF); // the checkpoint: a red bar across the board
        Rectangle(300, 100, 320, 120, 0x00639C);
        Rectangle(300, 200, 320, 220, 0x00CEFF);
        Rectangle(300, 300, 320, 320, 0x633100);
        // Ecrire does not save the background again, so a test that deletes or replaces fond.bmp
        // keeps its change.
        EnregistrerBMP(TBitmap(640, 480, 0xFFFFFF), Chemin("fond.bmp"));
    }
    ~TPisteVerifiee() {
        // The error_code form does not throw on a failed removal; an exception leaving a
        // destructor would end the program.
        std::error_code e;
        std::filesystem::remove_all(dossier, e);
    }
    // Both corners are included: x from 100 to 104 paints five columns.
    void Rectangle(int x0, int y0, int x1, int y1, TCouleur c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                zones.SetPixel(x, y, c);
    }
    std::string Chemin(const std::string& nom) const { return (dossier / nom).string(); }
    // Writes the images and the track file; returns the track file's path.
    std::string Ecrire(const std::string& fin = "\r\n", const std::string& nom = "piste.pcr") {
        // The image name is fixed, so tracks written under different values of nom share one zones
        // file.
        EnregistrerBMP(zones, Chemin("zones.bmp"));
        std::string texte;
        for (const auto& l : lignes)
            texte += l + fin;
        EcrireTexte(nom, texte);
        return Chemin(nom);
    }
    void EcrireTexte(const std::string& nom, const std::string& texte) const {
        // Binary mode writes the line ends exactly as given, and an existing file of that name is
        // replaced.
        std::ofstream f(Chemin(nom), std::ios::binary);
        f << texte;
    }
};

// A track whose par takes a few passes above the bound: the line beyond two walls of cliffs
// to weave between, corners that the bound does not see.
inline TPisteVerifiee PisteAContourner() {
    TPisteVerifiee p;
    p.Rectangle(0, 0, 639, 479, 0x00639C);
    p.Rectangle(30, 190, 160, 300, 0xFFFFFF);
    p.Rectangle(70, 190, 80, 275, 0x00639C);
    p.Rectangle(105, 215, 115, 300, 0x00639C);
    p.Rectangle(140, 190, 144, 300, 0x0000FF);
    return p;
}

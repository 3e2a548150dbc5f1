// Scratch files for the fuzz targets: the readers take paths, so each input becomes a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

// A directory of this process in memory-backed storage when there is some: one file
// write an input costs little there.
inline const std::filesystem::path& DossierFuzz() {
    static const std::filesystem::path dossier = [] {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        auto d = base / ("virolac-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dossier;
}

inline void EcrireOctets(const std::filesystem::path& chemin, const std::uint8_t* donnees,
                         std::size_t taille) {
    std::FILE* f = std::fopen(chemin.c_str(), "wb");
    if (f == nullptr) std::abort(); // the harness itself is broken, not the code under test
    if (taille != 0 && std::fwrite(donnees, 1, taille, f) != taille) std::abort();
    std::fclose(f);
}

inline void EcrireOctets(const std::filesystem::path& chemin, const std::string& octets) {
    EcrireOctets(chemin, reinterpret_cast<const std::uint8_t*>(octets.data()), octets.size());
}

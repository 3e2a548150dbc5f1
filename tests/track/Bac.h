// A scratch directory made the current one for a test, with a fresh loader and a recorder
// in place of message boxes.
#pragma once

#include "BoiteMessage.h"
#include "Course_ChargementCircuit.h"
#include "Erreurs.h"
#include "FabriqueImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>

// The lines joined with CR LF, as a track file written on Windows.
inline std::string Lignes(std::initializer_list<std::string> lignes) {
    std::string s;
    for (const auto& l : lignes)
        s += l + "\r\n";
    return s;
}

class Bac : public ::testing::Test {
  protected:
    void SetUp() override {
        precedent_ = std::filesystem::current_path();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string nom = std::string(test->test_suite_name()) + "-" + test->name();
        std::replace(nom.begin(), nom.end(), '/', '_');
        dossier_ = std::filesystem::temp_directory_path() /
                   ("virolac-piste-" + std::to_string(::getpid()) + "-" + nom);
        std::filesystem::remove_all(dossier_);
        std::filesystem::create_directories(dossier_);
        std::filesystem::current_path(dossier_);
        ReinitialiserChargeur();
    }
    void TearDown() override {
        ReinitialiserChargeur();
        std::filesystem::current_path(precedent_);
        std::filesystem::remove_all(dossier_);
    }

    // Writes a file relative to the scratch directory ("/" separates directories).
    static void Fichier(const std::string& nom, const std::string& octets) {
        const std::filesystem::path p(nom);
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
        EcrireFichier(nom, octets);
    }
    static void ImageBMP(const std::string& nom, int largeur, int hauteur, TCouleur c) {
        Fichier(nom, OctetsBMP24(TBitmap(largeur, hauteur, c)));
    }
    static void ImageGIF(const std::string& nom, int largeur, int hauteur, TCouleur c) {
        Fichier(nom, OctetsGIFDe(TBitmap(largeur, hauteur, c)));
    }
    static TRenseignementCircuit Charger(const std::string& contenu,
                                         const std::string& nom = "t.pcr") {
        Fichier(nom, contenu);
        return ChargerCircuit(nom);
    }

    TBoiteMessageTemporaire boite;

  private:
    std::filesystem::path precedent_, dossier_;
};

// "Type: message" of what a call throws, or "" when it throws nothing.
template <typename F> std::string Erreur(F&& f) {
    try {
        f();
    } catch (const EConvertError& e) {
        return std::string("EConvertError: ") + e.what();
    } catch (const EInOutError& e) {
        return std::string("EInOutError: ") + e.what();
    } catch (const EFOpenError& e) {
        return std::string("EFOpenError: ") + e.what();
    } catch (const EReadError& e) {
        return std::string("EReadError: ") + e.what();
    }
    return "";
}

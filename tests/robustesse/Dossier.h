// A scratch directory made current for one test, with a fresh track loader and a recorder
// in place of message boxes.
#pragma once

#include "BoiteMessage.h"
#include "Course_ChargementCircuit.h"
#include "Erreurs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class Dossier : public ::testing::Test {
  protected:
    void SetUp() override {
        precedent_ = std::filesystem::current_path();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string nom = std::string(test->test_suite_name()) + "-" + test->name();
        for (char& c : nom)
            if (c == '/') c = '_';
        dossier_ = std::filesystem::temp_directory_path() /
                   ("virolac-robustesse-" + std::to_string(::getpid()) + "-" + nom);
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
    static void Fichier(const std::string& nom, const std::string& octets) {
        std::ofstream f(nom, std::ios::binary);
        f.write(octets.data(), static_cast<std::streamsize>(octets.size()));
        ASSERT_TRUE(f.good()) << nom;
    }

    TBoiteMessageTemporaire boite;

  private:
    std::filesystem::path precedent_, dossier_;
};

// "Type: message" of what a call throws, "" when it throws nothing; anything that is not
// one of the program's own errors is a failure of the test.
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

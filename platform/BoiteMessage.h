// Modal message boxes behind a small interface, so that tests read and dismiss them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class TGenreMessage {
    Information,    // plain box, one "OK" button (the lap message)
    Erreur,         // title "Erreur", error icon, one "Annuler" button
    ErreurNonTraitee // the default report of an error that no handler caught
};

class TBoiteMessage {
public:
    virtual ~TBoiteMessage() = default;
    // Shows the text (UTF-8) and returns only once the user has closed the box.
    virtual void Afficher(TGenreMessage genre, const std::string& texte) = 0;
};

// The box in use: the program installs a real one at start-up, tests a recorder.
// Without one, messages go to the standard error stream.
TBoiteMessage& BoiteMessage();
// Installs a box and returns the one it replaces (nullptr restores the console box).
std::shared_ptr<TBoiteMessage> DefinirBoiteMessage(std::shared_ptr<TBoiteMessage> boite);

void AfficherMessage(const std::string& texte); // Information
void AfficherErreur(const std::string& texte);  // Erreur

// Runs an event handler; an exception that leaves it is reported the way the platform
// reports errors that the program does not catch, and goes no further.
void ExecuterGarde(const std::function<void()>& gestionnaire);

// Records every message instead of showing it; `SurAffichage`, when set, runs while the
// "box" is open (a test can look at the state of things at that moment).
class TBoiteMessageEnregistreuse : public TBoiteMessage {
public:
    struct TMessage {
        TGenreMessage genre;
        std::string texte;
    };
    void Afficher(TGenreMessage genre, const std::string& texte) override;
    std::vector<TMessage> messages;
    std::function<void(const TMessage&)> SurAffichage;
};

// Installs a recorder for the life of a scope and restores the earlier box after it.
class TBoiteMessageTemporaire {
public:
    TBoiteMessageTemporaire();
    ~TBoiteMessageTemporaire();
    TBoiteMessageTemporaire(const TBoiteMessageTemporaire&) = delete;
    TBoiteMessageTemporaire& operator=(const TBoiteMessageTemporaire&) = delete;
    TBoiteMessageEnregistreuse& operator*() { return *boite_; }
    TBoiteMessageEnregistreuse* operator->() { return boite_.get(); }

private:
    std::shared_ptr<TBoiteMessageEnregistreuse> boite_;
    std::shared_ptr<TBoiteMessage> precedente_;
};

// Modal message boxes behind a small interface, so that tests read and dismiss them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

enum class TGenreMessage {
    Information,      // plain box, one "OK" button (the lap message)
    Erreur,           // title "Erreur", error icon, one "Annuler" button
    ErreurNonTraitee, // the default report of an error that no handler caught
    Question,         // a question with "Enregistrer", "Ne pas enregistrer" and "Annuler"
    Confirmation,     // a question with "Oui" and "Non", "Non" by default
    Avertissement     // title "Virolac", warning icon, one "OK" button: a choice refused
};

// The button that closed a question.
enum class TReponseQuestion { Enregistrer, NePasEnregistrer, Annuler };

class TBoiteMessage {
  public:
    virtual ~TBoiteMessage() = default;
    // Shows the text (UTF-8) and returns only once the user has closed the box.
    virtual void Afficher(TGenreMessage genre, const std::string& texte) = 0;
    // Asks before something unsaved is lost; "Annuler" where no one can answer.
    virtual TReponseQuestion Questionner(const std::string& texte);
    // Asks for a yes before something is replaced; no where no one can answer.
    virtual bool Confirmer(const std::string& texte);
};

// The window that the boxes shown now belong to: modal to it alone (the other windows stay
// usable), centred on it, under its title. Without one (no window, or the original game's
// own boxes) a box goes over the active window, modal to the whole program, under the
// title of its kind.
struct TCadreBoite {
    std::string Titre;          // UTF-8; empty: the kind's own title
    QWidget* Fenetre = nullptr; // the window, an opaque pointer below the widget layer
};
// The frame of the innermost TCadreBoiteTemporaire on this thread (an empty frame outside).
const TCadreBoite& CadreBoite();
// Frames every box shown on this thread while it lives.
class TCadreBoiteTemporaire {
  public:
    explicit TCadreBoiteTemporaire(TCadreBoite cadre);
    ~TCadreBoiteTemporaire();
    TCadreBoiteTemporaire(const TCadreBoiteTemporaire&) = delete;
    TCadreBoiteTemporaire& operator=(const TCadreBoiteTemporaire&) = delete;

  private:
    TCadreBoite cadre_;
    const TCadreBoite* precedent_;
};

// The box in use: the program installs a real one at start-up, tests a recorder.
// Without one, messages go to the standard error stream. A box installed for a scope
// (TBoiteMessageTemporaire) counts on its own thread only, so that work done on another
// thread (a track check) can capture its messages while the window goes on.
TBoiteMessage& BoiteMessage();
// Installs a box and returns the one it replaces (nullptr restores the console box).
std::shared_ptr<TBoiteMessage> DefinirBoiteMessage(std::shared_ptr<TBoiteMessage> boite);

void AfficherMessage(const std::string& texte);       // Information
void AfficherErreur(const std::string& texte);        // Erreur
void AfficherAvertissement(const std::string& texte); // Avertissement
TReponseQuestion PoserQuestion(const std::string& texte);
bool DemanderConfirmation(const std::string& texte);

// Runs an event handler; an exception that leaves it is reported the way the platform
// reports errors that the program does not catch, and goes no further.
void ExecuterGarde(const std::function<void()>& gestionnaire);

// Records every message instead of showing it, with the frame it was shown in;
// `SurAffichage`, when set, runs while the "box" is open (a test can look at the state of
// things at that moment). A question is recorded as a message of the kind Question and
// answered with `Reponse`, a confirmation as one of the kind Confirmation answered with
// `Accord`.
class TBoiteMessageEnregistreuse : public TBoiteMessage {
  public:
    struct TMessage {
        TGenreMessage genre;
        std::string texte;
        TCadreBoite cadre = {};
    };
    void Afficher(TGenreMessage genre, const std::string& texte) override;
    TReponseQuestion Questionner(const std::string& texte) override;
    bool Confirmer(const std::string& texte) override;
    std::vector<TMessage> messages;
    std::function<void(const TMessage&)> SurAffichage;
    TReponseQuestion Reponse = TReponseQuestion::Annuler;
    bool Accord = false;
};

// Installs a recorder for the life of a scope, on the calling thread, and restores the
// earlier box after it.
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

// The current message box, the console fallback, the recorder and the handler guard.
#include "BoiteMessage.h"

#include <exception>
#include <iostream>
#include <utility>

namespace {

// Sends each message and question to the box in use: the calling thread's own if a scope has set
// one, otherwise the shared one, which starts as the console box. Scopes for boxes and frames save
// the earlier thread-local value when built and put it back when destroyed, so they must end in
// reverse order of creation, on the thread that made them. A frame is independent of the box; the
// recorder copies it with each message.
class TBoiteConsole : public TBoiteMessage {
  public:
    void Afficher(TGenreMessage genre, const std::string& texte) override {
        std::cerr << (genre == TGenreMessage::Information ? "" : "Erreur : ") << texte << '\n';
    }
    TReponseQuestion Questionner(const std::string& texte) override {
        std::cerr << texte << " (Annuler)\n";
        return TReponseQuestion::Annuler;
    }
    bool Confirmer(const std::string& texte) override {
        std::cerr << texte << " (Non)\n";
        return false;
    }
};

std::shared_ptr<TBoiteMessage>& Courante() {
    // Built at the first call, so a message shown before main has set a box still finds one.
    static std::shared_ptr<TBoiteMessage> boite = std::make_shared<TBoiteConsole>();
    return boite;
}

// The box of the innermost TBoiteMessageTemporaire of this thread, if any.
thread_local std::shared_ptr<TBoiteMessage> boiteDuFil;

// The frame of the innermost TCadreBoiteTemporaire of this thread, if any.
thread_local const TCadreBoite* cadreDuFil = nullptr;

} // namespace

TBoiteMessage& BoiteMessage() {
    return boiteDuFil ? *boiteDuFil : *Courante();
}

const TCadreBoite& CadreBoite() {
    static const TCadreBoite aucun;
    return cadreDuFil ? *cadreDuFil : aucun;
}

TCadreBoiteTemporaire::TCadreBoiteTemporaire(TCadreBoite cadre)
    : cadre_(std::move(cadre)), precedent_(cadreDuFil) {
    // Points at the member, not at the argument, so the frame stays valid exactly as long as this
    // object.
    cadreDuFil = &cadre_;
}

TCadreBoiteTemporaire::~TCadreBoiteTemporaire() {
    cadreDuFil = precedent_;
}

TReponseQuestion TBoiteMessage::Questionner(const std::string&) {
    return TReponseQuestion::Annuler;
}

bool TBoiteMessage::Confirmer(const std::string&) {
    return false;
}

std::shared_ptr<TBoiteMessage> DefinirBoiteMessage(std::shared_ptr<TBoiteMessage> boite) {
    auto precedente = Courante();
    // A null box becomes a new console box, since BoiteMessage() dereferences the result
    // unchecked.
    Courante() = boite ? std::move(boite) : std::make_shared<TBoiteConsole>();
    return precedente;
}

void AfficherMessage(const std::string& texte) {
    BoiteMessage().Afficher(TGenreMessage::Information, texte);
}

void AfficherErreur(const std::string& texte) {
    BoiteMessage().Afficher(TGenreMessage::Erreur, texte);
}

void AfficherAvertissement(const std::string& texte) {
    BoiteMessage().Afficher(TGenreMessage::Avertissement, texte);
}

TReponseQuestion PoserQuestion(const std::string& texte) {
    return BoiteMessage().Questionner(texte);
}

bool DemanderConfirmation(const std::string& texte) {
    return BoiteMessage().Confirmer(texte);
}

void ExecuterGarde(const std::function<void()>& gestionnaire) {
    try {
        gestionnaire();
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so it must be caught before it to get its
        // own text.
        BoiteMessage().Afficher(TGenreMessage::ErreurNonTraitee, "Mémoire insuffisante");
    } catch (const std::exception& e) {
        BoiteMessage().Afficher(TGenreMessage::ErreurNonTraitee, e.what());
    }
}

void TBoiteMessageEnregistreuse::Afficher(TGenreMessage genre, const std::string& texte) {
    messages.push_back({genre, texte, CadreBoite()});
    // Runs after the message is stored, so the callback already finds it in `messages`.
    if (SurAffichage) SurAffichage(messages.back());
}

TReponseQuestion TBoiteMessageEnregistreuse::Questionner(const std::string& texte) {
    Afficher(TGenreMessage::Question, texte);
    // Read after Afficher, so SurAffichage can still choose the answer to this very question.
    return Reponse;
}

bool TBoiteMessageEnregistreuse::Confirmer(const std::string& texte) {
    Afficher(TGenreMessage::Confirmation, texte);
    return Accord;
}

TBoiteMessageTemporaire::TBoiteMessageTemporaire()
    : boite_(std::make_shared<TBoiteMessageEnregistreuse>()), precedente_(boiteDuFil) {
    boiteDuFil = boite_;
}

TBoiteMessageTemporaire::~TBoiteMessageTemporaire() {
    boiteDuFil = precedente_;
}

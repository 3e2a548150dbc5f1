// The current message box, the console fallback, the recorder and the handler guard.
#include "BoiteMessage.h"

#include <exception>
#include <iostream>

namespace {

class TBoiteConsole : public TBoiteMessage {
public:
    void Afficher(TGenreMessage genre, const std::string& texte) override {
        std::cerr << (genre == TGenreMessage::Information ? "" : "Erreur : ") << texte << '\n';
    }
};

std::shared_ptr<TBoiteMessage>& Courante() {
    static std::shared_ptr<TBoiteMessage> boite = std::make_shared<TBoiteConsole>();
    return boite;
}

} // namespace

TBoiteMessage& BoiteMessage() { return *Courante(); }

std::shared_ptr<TBoiteMessage> DefinirBoiteMessage(std::shared_ptr<TBoiteMessage> boite) {
    auto precedente = Courante();
    Courante() = boite ? std::move(boite) : std::make_shared<TBoiteConsole>();
    return precedente;
}

void AfficherMessage(const std::string& texte) {
    BoiteMessage().Afficher(TGenreMessage::Information, texte);
}

void AfficherErreur(const std::string& texte) {
    BoiteMessage().Afficher(TGenreMessage::Erreur, texte);
}

void ExecuterGarde(const std::function<void()>& gestionnaire) {
    try {
        gestionnaire();
    } catch (const std::bad_alloc&) {
        BoiteMessage().Afficher(TGenreMessage::ErreurNonTraitee, "Mémoire insuffisante");
    } catch (const std::exception& e) {
        BoiteMessage().Afficher(TGenreMessage::ErreurNonTraitee, e.what());
    }
}

void TBoiteMessageEnregistreuse::Afficher(TGenreMessage genre, const std::string& texte) {
    messages.push_back({genre, texte});
    if (SurAffichage) SurAffichage(messages.back());
}

TBoiteMessageTemporaire::TBoiteMessageTemporaire()
    : boite_(std::make_shared<TBoiteMessageEnregistreuse>()),
      precedente_(DefinirBoiteMessage(boite_)) {}

TBoiteMessageTemporaire::~TBoiteMessageTemporaire() { DefinirBoiteMessage(precedente_); }

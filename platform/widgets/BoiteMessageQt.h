// TBoiteMessageQt: the real modal message boxes, shown with QMessageBox.
#pragma once

#include "BoiteMessage.h"

class QMessageBox;

class TBoiteMessageQt : public TBoiteMessage {
  public:
    // Blocks in the box's own event loop until the user closes it.
    void Afficher(TGenreMessage genre, const std::string& texte) override;
    TReponseQuestion Questionner(const std::string& texte) override;
    bool Confirmer(const std::string& texte) override;
};

// Sets up the box for a message without showing it: title, icon, text and its button (the
// three buttons of a question, "Oui" and "Non" of a confirmation).
// Separate so that the look of each kind can be checked without a user to close it.
void PreparerBoite(QMessageBox& boite, TGenreMessage genre, const std::string& texte);
// Puts the box in its frame (CadreBoite()): the window's title, modal to that window alone.
// Its parent is given when it is made.
void CadrerBoite(QMessageBox& boite, const TCadreBoite& cadre);

// The real message boxes: the plain box with "OK", the error box with one "Annuler", the
// warning with one "OK", and the questions.
#include "BoiteMessageQt.h"

#include "ConversionsQt.h"
#include "Texte.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

namespace {

// A message quotes what the user's file holds, which may be a line of a hundred megabytes:
// laying that out would hang the box. Its beginning and its end (where the sentence
// finishes) are kept, cut on whole UTF-8 characters.
std::string TexteAffichable(const std::string& texte) {
    constexpr std::size_t Debut = 1500, Fin = 500;
    if (texte.size() <= Debut + Fin + 100) return texte;
    const auto suite = [&](std::size_t i) {
        return (static_cast<unsigned char>(texte[i]) & 0xC0) == 0x80;
    };
    std::size_t a = Debut, b = texte.size() - Fin;
    while (a > 0 && suite(a))
        --a;
    while (b < texte.size() && suite(b))
        ++b;
    return texte.substr(0, a) + " […] " + texte.substr(b);
}

// The box's parent: the framed window, else the active one.
QWidget* Parent(const TCadreBoite& cadre) {
    return cadre.Fenetre ? cadre.Fenetre : QApplication::activeWindow();
}

} // namespace

void PreparerBoite(QMessageBox& boite, TGenreMessage genre, const std::string& texte) {
    // Bytes quoted from a track file that are not UTF-8 are the Windows characters they were.
    const std::string affiche = TexteDepuisOctets(TexteAffichable(texte));
    boite.setText(TexteQt(affiche));
    boite.setTextFormat(Qt::PlainText); // a file name must never be read as markup
    switch (genre) {
    case TGenreMessage::Information:
        boite.setWindowTitle(QStringLiteral("Virolac"));
        boite.setIcon(QMessageBox::NoIcon);
        boite.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        break;
    case TGenreMessage::Erreur:
        boite.setWindowTitle(QStringLiteral("Erreur"));
        boite.setIcon(QMessageBox::Critical);
        boite.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
        break;
    case TGenreMessage::Avertissement:
        boite.setWindowTitle(QStringLiteral("Virolac"));
        boite.setIcon(QMessageBox::Warning);
        boite.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        break;
    case TGenreMessage::ErreurNonTraitee:
        boite.setWindowTitle(QStringLiteral("Virolac"));
        boite.setIcon(QMessageBox::Critical);
        boite.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        break;
    case TGenreMessage::Question:
        boite.setWindowTitle(QStringLiteral("Virolac"));
        boite.setIcon(QMessageBox::Question);
        boite.setDefaultButton(
            boite.addButton(QStringLiteral("Enregistrer"), QMessageBox::AcceptRole));
        boite.addButton(QStringLiteral("Ne pas enregistrer"), QMessageBox::DestructiveRole);
        boite.setEscapeButton(boite.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole));
        break;
    case TGenreMessage::Confirmation: {
        boite.setWindowTitle(QStringLiteral("Virolac"));
        boite.setIcon(QMessageBox::Question);
        boite.addButton(QStringLiteral("Oui"), QMessageBox::YesRole);
        // Enter or Escape keeps what is there.
        QPushButton* non = boite.addButton(QStringLiteral("Non"), QMessageBox::NoRole);
        boite.setDefaultButton(non);
        boite.setEscapeButton(non);
        break;
    }
    }
}

void CadrerBoite(QMessageBox& boite, const TCadreBoite& cadre) {
    if (!cadre.Titre.empty()) boite.setWindowTitle(TexteQt(TexteDepuisOctets(cadre.Titre)));
    // Qt centres a dialog on its parent when it shows; exec() keeps a window modality set
    // before it.
    if (cadre.Fenetre) boite.setWindowModality(Qt::WindowModal);
}

void TBoiteMessageQt::Afficher(TGenreMessage genre, const std::string& texte) {
    const TCadreBoite& cadre = CadreBoite();
    QMessageBox boite(Parent(cadre));
    PreparerBoite(boite, genre, texte);
    CadrerBoite(boite, cadre);
    boite.exec();
}

bool TBoiteMessageQt::Confirmer(const std::string& texte) {
    const TCadreBoite& cadre = CadreBoite();
    QMessageBox boite(Parent(cadre));
    PreparerBoite(boite, TGenreMessage::Confirmation, texte);
    CadrerBoite(boite, cadre);
    boite.exec();
    return boite.buttonRole(boite.clickedButton()) == QMessageBox::YesRole;
}

TReponseQuestion TBoiteMessageQt::Questionner(const std::string& texte) {
    const TCadreBoite& cadre = CadreBoite();
    QMessageBox boite(Parent(cadre));
    PreparerBoite(boite, TGenreMessage::Question, texte);
    CadrerBoite(boite, cadre);
    boite.exec();
    // Closing the box by its title bar is the escape button: "Annuler".
    switch (boite.buttonRole(boite.clickedButton())) {
    case QMessageBox::AcceptRole:
        return TReponseQuestion::Enregistrer;
    case QMessageBox::DestructiveRole:
        return TReponseQuestion::NePasEnregistrer;
    default:
        return TReponseQuestion::Annuler;
    }
}

// The real message boxes: the plain box with "OK", the error box with one "Annuler".
#include "BoiteMessageQt.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

void PreparerBoite(QMessageBox& boite, TGenreMessage genre, const std::string& texte) {
    boite.setText(QString::fromUtf8(texte.data(), static_cast<qsizetype>(texte.size())));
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
    case TGenreMessage::ErreurNonTraitee:
        boite.setWindowTitle(QStringLiteral("Virolac"));
        boite.setIcon(QMessageBox::Critical);
        boite.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        break;
    }
}

void TBoiteMessageQt::Afficher(TGenreMessage genre, const std::string& texte) {
    QMessageBox boite(QApplication::activeWindow());
    PreparerBoite(boite, genre, texte);
    boite.exec();
}

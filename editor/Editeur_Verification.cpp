// The check's result dialog: summary, findings sorted by gravity, "Essayer" and "Fermer".
#include "Editeur_Verification.h"

#include "BoiteMessage.h"
#include "ConversionsQt.h"
#include "Verifier_Sortie.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// Errors hide the par: with 2 errors and 1 warning the text is just "2 erreur(s), 1
// avertissement(s)".
std::string ResumeVerification(const TRapportCircuit& rapport) {
    const int erreurs = rapport.Nombre(TGravite::Erreur);
    const int avertissements = rapport.Nombre(TGravite::Avertissement);
    if (erreurs > 0)
        return std::to_string(erreurs) + " erreur(s), " + std::to_string(avertissements) +
               " avertissement(s)";
    std::string resume = "Aucune erreur";
    // The par as the checker reports it: proved and in how long, or with the bound it
    // proved when its time ran out.
    const auto par = std::find_if(rapport.Constats.begin(), rapport.Constats.end(),
                                  [](const TConstat& c) { return c.Code == "par"; });
    // The finding's message wins over the bare number, as it also says how far the proof went.
    // With neither, the par is left out; with only a par of 12 and one warning the text is "Aucune
    // erreur, par : 12 coups (1 avertissement(s))".
    if (par != rapport.Constats.end())
        resume += ", " + par->Message;
    else if (rapport.Par)
        resume += ", par : " + std::to_string(*rapport.Par) + " coups";
    if (avertissements > 0) resume += " (" + std::to_string(avertissements) + " avertissement(s))";
    return resume;
}

std::vector<std::string> LignesVerification(const TRapportCircuit& rapport) {
    std::vector<TConstat> constats = rapport.Constats;
    // The order follows the numeric values of TGravite, so reordering that enum reorders the list.
    // The sort is stable: findings of equal gravity keep the order of the report.
    std::stable_sort(constats.begin(), constats.end(), [](const TConstat& a, const TConstat& b) {
        return static_cast<int>(a.Gravite) < static_cast<int>(b.Gravite);
    });
    std::vector<std::string> lignes;
    for (const TConstat& c : constats)
        lignes.push_back((c.Ligne > 0 ? "ligne " + std::to_string(c.Ligne) + ", " : "") +
                         NomGravite(c.Gravite) + " : " + c.Message);
    return lignes;
}

TDialogueVerificationPiste::TDialogueVerificationPiste(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Vérification de la piste"));
    LabelPiste = new QLabel(this);
    // Plain text, so that a "<" in a file name or message is shown and not read as markup.
    LabelPiste->setTextFormat(Qt::PlainText);
    LabelResume = new QLabel(this);
    LabelResume->setTextFormat(Qt::PlainText);
    QFont gras = LabelResume->font();
    gras.setBold(true);
    LabelResume->setFont(gras);
    ListeConstats = new QListWidget(this);
    ListeConstats->setWordWrap(true);
    ButtonEssayer = new QPushButton(QStringLiteral("Essayer"), this);
    ButtonFermer = new QPushButton(QStringLiteral("Fermer"), this);

    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(ButtonEssayer);
    boutons->addWidget(ButtonFermer);
    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(LabelPiste);
    colonne->addWidget(LabelResume);
    colonne->addWidget(ListeConstats);
    colonne->addLayout(boutons);
    resize(560, 300);

    connect(ButtonEssayer, &QPushButton::clicked, this, [this] {
        ExecuterGarde([this] {
            // SurEssayer is looked up at the click, so it may be set after construction; while it
            // is empty the button does nothing.
            if (SurEssayer) SurEssayer();
        });
    });
    // Only hides the dialog, which keeps its contents and can be shown again.
    connect(ButtonFermer, &QPushButton::clicked, this, &QDialog::hide);
}

void TDialogueVerificationPiste::Commencer(const std::string& fichier, bool essaiPossible) {
    enCours_ = true;
    LabelPiste->setText(QStringLiteral("Piste enregistrée : ") + TexteQt(fichier));
    LabelResume->setText(QStringLiteral("Vérification de la piste en cours..."));
    // Removes the previous track's findings, which would otherwise stay under the new name during
    // the check.
    ListeConstats->clear();
    // Decided here for the whole check: Afficher leaves the button and the track's name as they
    // are.
    ButtonEssayer->setEnabled(essaiPossible);
}

void TDialogueVerificationPiste::Afficher(const TRapportCircuit& rapport) {
    enCours_ = false;
    LabelResume->setText(TexteQt(ResumeVerification(rapport)));
    // Cleared here too, so a second report replaces the first instead of adding to it.
    ListeConstats->clear();
    for (const std::string& ligne : LignesVerification(rapport))
        ListeConstats->addItem(TexteQt(ligne));
}

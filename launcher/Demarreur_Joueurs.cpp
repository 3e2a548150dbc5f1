// The launcher's players' set-up: the rows of "Joueurs…", the shortcuts that agree with
// them both ways, and the set-up kept between runs.
#include "CourseDemarreUnit.h"

#include "BoiteMessage.h"
#include "Course.h"
#include "Course_Rejeu.h"
#include "Demarreur.h"
#include "DialogueJoueurs.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>

#include <algorithm>
#include <filesystem>

// Keeps one set-up, reglage_, in step with the player counts, the level list and the players'
// dialog. A changed shortcut rebuilds the rows through AppliquerRaccourcis, while rows accepted in
// the dialog are shown back in the shortcuts by MontrerRaccourcis. Personnalise decides which way
// a change of player count goes. Edits end in Memoriser, which writes nothing until RetenirReglage
// has been given a QSettings.
void TCourseDemarreur::JoueursClick() {
    if (joueurs_) {
        joueurs_->raise();
        return;
    }
    NbJoueurs->interpretText();
    NbOrdinateurs->interpretText();
    joueurs_ = new TDialogueJoueurs(this, reglage_, NbJoueurs->value());
    joueurs_->setAttribute(Qt::WA_DeleteOnClose);
    TDialogueJoueurs* dialogue = joueurs_;
    connect(dialogue, &QDialog::accepted, this, [this, dialogue] {
        ExecuterGarde([&] {
            reglage_ = dialogue->Reglage();
            reglage_.Personnalise = !SelonRaccourcis(reglage_, NbJoueurs->value());
            MontrerRaccourcis();
            Memoriser();
        });
    });
    // Modal to the launcher, without holding its handler up.
    dialogue->open();
}

void TCourseDemarreur::SurRaccourcis() {
    reglage_.Personnalise = false;
    // currentIndex() is -1 when no level is selected; max turns that into 0, so the cast gets a
    // real entry.
    AppliquerRaccourcis(reglage_, NbJoueurs->value(), NbOrdinateurs->value(),
                        static_cast<TNiveau>(std::max(Niveau->currentIndex(), 0)));
    Memoriser();
}

void TCourseDemarreur::SurNombreJoueurs() {
    if (reglage_.Personnalise)
        MontrerRaccourcis();
    else
        AppliquerRaccourcis(reglage_, NbJoueurs->value(), NbOrdinateurs->value(),
                            static_cast<TNiveau>(std::max(Niveau->currentIndex(), 0)));
    if (joueurs_) joueurs_->ActiverLignes(NbJoueurs->value());
    Memoriser();
}

void TCourseDemarreur::MontrerRaccourcis() {
    const TRaccourcis r = RaccourcisDesLignes(reglage_, NbJoueurs->value());
    // Both fields stay silent while they are set from the rows, otherwise their change signals
    // could rebuild the very rows being shown.
    const QSignalBlocker a(NbOrdinateurs), b(Niveau);
    NbOrdinateurs->setValue(r.Ordinateurs);
    if (r.Niveau) Niveau->setCurrentIndex(static_cast<int>(*r.Niveau));
}

void TCourseDemarreur::RetenirReglage(std::unique_ptr<QSettings> reglages) {
    reglages_ = std::move(reglages);
    if (!reglages_) return;
    int nbJoueurs = 2;
    reglage_ = LireReglage(*reglages_, nbJoueurs);
    {
        // Blocked so that restoring the count does not count as an edit and write the settings
        // straight back.
        const QSignalBlocker bloque(NbJoueurs);
        NbJoueurs->setValue(nbJoueurs);
    }
    MontrerRaccourcis();
}

void TCourseDemarreur::Memoriser() {
    if (reglages_) EcrireReglage(*reglages_, reglage_, NbJoueurs->value());
}

// The launcher's other ways into races: a replay watched ("Revoir…") and a championship
// of several tracks ("Championnat…").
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

void TCourseDemarreur::ChampionnatClick() {
    // A QPointer: it goes back to null once the closed dialog is deleted, so a second click raises
    // the dialog only while it still exists.
    if (championnat_) {
        championnat_->raise();
        return;
    }
    // Commits a number still being typed, so that value() below returns it.
    NbJoueurs->interpretText();
    std::vector<std::string> noms;
    for (int i = 0; i < Circuits->count(); ++i)
        noms.push_back(Circuits->item(i)->data(Qt::UserRole).toByteArray().toStdString());
    // The tracks are passed by the file names kept in each entry's UserRole data, not by the text
    // the list displays.
    championnat_ = new TDialogueChampionnat(this, dossier_, noms, reglage_, NbJoueurs->value());
    championnat_->setAttribute(Qt::WA_DeleteOnClose);
    TDialogueChampionnat* dialogue = championnat_;
    connect(dialogue, &QDialog::accepted, this, [this, dialogue] {
        ExecuterGarde([&] {
            TChampionnat c = dialogue->Championnat();
            // The dialog has already been accepted at this point, so an empty championship only
            // shows the message and starts nothing.
            if (c.Pistes.empty()) {
                AfficherErreur("Aucune piste dans le championnat.");
                return;
            }
            LancerChampionnat(std::move(c), dialogue->Reglage().Pause);
        });
    });
    connect(dialogue->Reprendre, &QPushButton::clicked, this, [this, dialogue] {
        ExecuterGarde([&] {
            if (!ChoixReprendre) return;
            const std::optional<std::string> nom = ChoixReprendre(dialogue);
            if (!nom) return;
            TChampionnat c;
            // One missing track refuses the whole championship: the throw lands in the catch just
            // below, which shows the reason. The dialog stays open, so another file can be chosen.
            try {
                c = LireChampionnat(*nom);
                for (const std::string& p : c.Pistes)
                    if (!CircuitExiste(dossier_, p))
                        throw EChampionnatRefuse("la piste « " + p +
                                                 " » n'est pas dans le dossier des pistes");
            } catch (const std::exception& e) {
                AfficherErreur(std::string("Impossible de reprendre le championnat : ") + e.what());
                return;
            }
            // Read before close(), since the dialog deletes itself on closing.
            const double pause = dialogue->Reglage().Pause;
            dialogue->close();
            LancerChampionnat(std::move(c), pause);
        });
    });
    // Modal to the launcher, without holding its handler up.
    dialogue->open();
}

void TCourseDemarreur::LancerChampionnat(TChampionnat championnat, double pause) {
    // Must be read before the std::move below, which may leave Courses empty. No race run yet
    // means a new championship.
    const bool commence = championnat.Courses.empty();
    // The new championship is built before the assignment destroys the previous one.
    enCours_ = std::make_unique<TChampionnatEnCours>(
        *this, dossier_, std::move(championnat),
        std::chrono::milliseconds(PauseEnMillisecondes(pause)));
    // Handed over before the first race or the table, so the chooser is in place from the start.
    enCours_->ChoixEnregistrer = ChoixEnregistrer;
    // A championship taken up shows where it stands, the next race a click away.
    if (commence)
        enCours_->CourseSuivante();
    else
        enCours_->MontrerTableau();
}

void TCourseDemarreur::RevoirClick() {
    if (!DialogueRevoir) return;
    if (const std::optional<std::string> nom = DialogueRevoir->Nom(this, dossier_))
        RevoirRejeu(*nom);
}

TCourseMain* TCourseDemarreur::RevoirRejeu(const std::string& chemin) {
    // A replay moved away from its track may find it in the listed folder.
    std::string pistes;
    // `pistes` stays empty unless the track is absent beside the replay and present in the
    // launcher's folder; a track beside the replay therefore wins. The replay is read here only
    // for its track's name.
    try {
        const std::string piste = LireRejeu(chemin).Piste.Fichier;
        std::error_code e;
        if (!std::filesystem::is_regular_file(std::filesystem::path(chemin).parent_path() / piste,
                                              e) &&
            CircuitExiste(dossier_, piste))
            pistes = dossier_;
    } catch (const Exception&) {
        // The check below gives the reason.
    }
    // Held by unique_ptr until the replay is accepted: both early returns below then destroy the
    // window, which would otherwise remain as a hidden child of the launcher.
    auto course = std::make_unique<TCourseMain>(this);
    course->DefinirPauseOrdinateurs(
        std::chrono::milliseconds(PauseEnMillisecondes(reglage_.Pause)));
    try {
        course->Revoir(chemin, pistes);
    } catch (const ERejeuRefuse& e) {
        AfficherErreur("Impossible de revoir " + chemin + " : " + e.what());
        return nullptr;
    } catch (const Exception& e) {
        AfficherErreur(std::string("Impossible de revoir le rejeu : ") + e.what());
        return nullptr;
    }
    // From here the launcher owns the window as its Qt parent; courses_ keeps a plain pointer and
    // deletes nothing.
    TCourseMain* fenetre = course.release();
    courses_.push_back(fenetre);
    fenetre->show();
    return fenetre;
}

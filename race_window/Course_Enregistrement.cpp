// What a race keeps of itself: its replay saved with Ctrl+S, the records it sets at its end,
// and the record's ghost it shows.
#include "Course.h"

#include "BoiteMessage.h"
#include "CheminsQt.h"
#include "Course_Rejeu.h"
#include "EcritureSure.h"

#include <QFileDialog>

namespace {

class TDialogueRejeuQt : public TDialogueRejeu {
  public:
    std::optional<std::string> Nom(QWidget* parent) override {
        const QString nom = QFileDialog::getSaveFileName(
            parent, QStringLiteral("Enregistrer le rejeu de la course"),
            QStringLiteral("course.vlr"), QStringLiteral("Rejeux Virolac (*.vlr)"), nullptr,
            QFileDialog::DontConfirmOverwrite);
        if (nom.isEmpty()) return std::nullopt;
        return OctetsDuChemin(nom);
    }
};

} // namespace

std::shared_ptr<TDialogueRejeu> DialogueRejeuQt() {
    return std::make_shared<TDialogueRejeuQt>();
}

void TCourseMain::EnregistrerRejeu() {
    if (!partie_ || !DialogueRejeu) return;
    // The replay is the race's own: its boxes name it, whatever the race.
    const TCadreBoiteTemporaire cadre(TCadreBoite{TitreCourse(), this});
    const std::optional<std::string> nom = DialogueRejeu->Nom(this);
    if (!nom) return;
    const std::string chemin = AvecExtensionRejeu(*nom);
    try {
        if (!empreinte_) throw Exception("la piste de cette course n'a pas pu être lue");
        // The name is known only now, suffix added: the question comes from here, not from
        // the dialog.
        EnregistrerAvecAccord(chemin, [&](TRemplacement remplacement) {
            EcrireRejeu(chemin, *empreinte_, deroulement_.Entete(), deroulement_.Journal(),
                        remplacement);
        });
    } catch (const std::exception& e) {
        AfficherErreur(std::string("Impossible d'enregistrer le rejeu : ") + e.what());
    }
}

std::string TCourseMain::GarderRecordsCourse() {
    if (!deroulement_.Etendue() || deroulement_.Entete().ToursAFaire <= 0 || !empreinte_ ||
        depuisRejeu_)
        return {};
    const TIssueRecords issue =
        GarderRecords(*empreinte_, deroulement_.Entete(), deroulement_.Journal(),
                      deroulement_.Fin(), MaintenantIso());
    std::string texte;
    for (const std::string& t : issue.Textes)
        texte += "\n" + t;
    if (!issue.Textes.empty()) fantome_.reset(); // the next ghost is the new record
    return texte;
}

const std::optional<TFantome>& TCourseMain::Fantome() const {
    if (!fantome_) {
        if (partie_ && empreinte_)
            fantome_ = ChargerFantome(partie_->Circuit, empreinte_->Sha256,
                                      deroulement_.Entete().ToursAFaire);
        else
            fantome_ = std::optional<TFantome>();
    }
    return *fantome_;
}

// The platform's file dialogs of the editor, in French: the drawing's save, the image opened and
// the track named.
#include "Course_Editeur.h"

#include "CheminsQt.h"
#include "ConversionsQt.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

#include <algorithm>
#include <memory>

namespace {

QStringList FiltresImage() {
    return {QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("GIF Image (*.gif)")};
}

// Qt's dialog gives the typed name the extension of a filter chosen after it ("piste.bmp"
// becomes "piste.gif"); here the filter alone decides the format, so the name stays as the
// user typed it. The combo box changes its entry before it reports the choice, which is
// when the dialog rewrites the name.
void GarderNomSaisi(QFileDialog& dialogue) {
    auto* champ = dialogue.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* filtres = dialogue.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (!champ || !filtres) return;
    auto saisi = std::make_shared<QString>();
    QObject::connect(filtres, &QComboBox::currentIndexChanged, champ,
                     [champ, saisi] { *saisi = champ->text(); });
    QObject::connect(filtres, &QComboBox::activated, champ, [champ, saisi] {
        if (champ->text() != *saisi) champ->setText(*saisi);
    });
}

} // namespace

bool TDialogueEnregistrementQt::Executer(std::string& nom, int& indexFiltre) {
    QFileDialog dialogue(parent_);
    // Qt's own dialog, the same on every desktop, in French with the program.
    dialogue.setOption(QFileDialog::DontUseNativeDialog);
    dialogue.setAcceptMode(QFileDialog::AcceptSave);
    dialogue.setFileMode(QFileDialog::AnyFile);
    // The filter, not the dialog, decides the extension: the save asks about the file it
    // would replace once the extension is added.
    dialogue.setOption(QFileDialog::DontConfirmOverwrite);
    dialogue.setNameFilters(FiltresImage());
    dialogue.selectNameFilter(FiltresImage().at(dernierFiltre_ - 1));
    dialogue.selectFile(dernierNom_);
    GarderNomSaisi(dialogue);
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty()) return false;
    dernierNom_ = dialogue.selectedFiles().first();
    dernierFiltre_ = std::max<int>(1, FiltresImage().indexOf(dialogue.selectedNameFilter()) + 1);
    nom = OctetsDuChemin(dernierNom_);
    indexFiltre = dernierFiltre_;
    return true;
}

void TDialogueEnregistrementQt::ProposerNom(const std::string& nom, int indexFiltre) {
    dernierNom_ = TexteQt(nom);
    dernierFiltre_ = std::clamp(indexFiltre, 1, 2);
}

bool TDialogueCheminQt::Executer(std::string& chemin) {
    const bool ouvrir = usage_ == TUsage::OuvrirImage;
    QFileDialog dialogue(parent_, ouvrir ? QStringLiteral("Ouvrir une image")
                                         : QStringLiteral("Enregistrer la piste"));
    if (ouvrir) {
        dialogue.setAcceptMode(QFileDialog::AcceptOpen);
        dialogue.setFileMode(QFileDialog::ExistingFile);
        dialogue.setNameFilters({QStringLiteral("Images (*.bmp *.BMP *.gif *.GIF)"),
                                 QStringLiteral("Tous les fichiers (*)")});
    } else {
        dialogue.setAcceptMode(QFileDialog::AcceptSave);
        dialogue.setFileMode(QFileDialog::AnyFile);
        // The save asks about the files it would replace (the picture, the zone map and the
        // track file): the dialog knows only the name typed.
        dialogue.setOption(QFileDialog::DontConfirmOverwrite);
        dialogue.setNameFilters({QStringLiteral("Pistes (*.pcr)")});
    }
    // Labels last: a change of mode puts the platform's own texts back.
    dialogue.setOption(QFileDialog::DontUseNativeDialog); // its labels can be set
    dialogue.setLabelText(QFileDialog::LookIn, QStringLiteral("Dossier :"));
    dialogue.setLabelText(QFileDialog::FileName, ouvrir ? QStringLiteral("Nom du fichier :")
                                                        : QStringLiteral("Nom de la piste :"));
    dialogue.setLabelText(QFileDialog::FileType, QStringLiteral("Type :"));
    dialogue.setLabelText(QFileDialog::Accept,
                          ouvrir ? QStringLiteral("Ouvrir") : QStringLiteral("Enregistrer"));
    dialogue.setLabelText(QFileDialog::Reject, QStringLiteral("Annuler"));
    if (!chemin.empty()) dialogue.selectFile(QFile::decodeName(QByteArray::fromStdString(chemin)));
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty()) return false;
    chemin = OctetsDuChemin(dialogue.selectedFiles().first());
    return true;
}

// The open dialog of "Revoir…".
#include "DialogueRevoir.h"

#include "CheminsQt.h"

#include <QFile>
#include <QFileDialog>

namespace {

// Puts Qt's file dialog behind the TDialogueRevoir interface, turning the folder's bytes into a
// QString on the way in and the chosen path back into bytes on the way out; an empty answer,
// meaning cancelled, becomes nullopt.
class TDialogueRevoirQt : public TDialogueRevoir {
  public:
    std::optional<std::string> Nom(QWidget* parent, const std::string& dossier) override {
        const QString nom =
            QFileDialog::getOpenFileName(parent, QStringLiteral("Revoir un rejeu"),
                                         QFile::decodeName(QByteArray::fromStdString(dossier)),
                                         QStringLiteral("Rejeux Virolac (*.vlr)"));
        if (nom.isEmpty()) return std::nullopt;
        return OctetsDuChemin(nom);
    }
};

} // namespace

std::shared_ptr<TDialogueRevoir> DialogueRevoirQt() {
    return std::make_shared<TDialogueRevoirQt>();
}

// Asks which replay file to watch, behind an interface that tests answer.
#pragma once

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class TDialogueRevoir {
  public:
    virtual ~TDialogueRevoir() = default;
    // The file chosen, starting in `dossier`; nothing when cancelled.
    virtual std::optional<std::string> Nom(QWidget* parent, const std::string& dossier) = 0;
};
// The real one: a French open dialog for ".vlr" files.
std::shared_ptr<TDialogueRevoir> DialogueRevoirQt();

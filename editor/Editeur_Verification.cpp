// The check's result dialog: summary, findings sorted by gravity, "Essayer" and "Fermer".
#include "Editeur_Verification.h"

#include "BoiteMessage.h"
#include "ConversionsQt.h"
#include "Course_ChargementCircuit.h"
#include "EcritureSure.h"
#include "Editeur_Piste.h"
#include "Verifier_Sortie.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

// Turns the report of a track check into French text, points to mark on the drawing and a par for
// the track file. Commencer empties the dialog for a new track, then Afficher fills the summary,
// the findings and lieux_ from the report through the free functions. SurLieux is called after
// lieux_ changes and whenever the dialog shows or hides, so its listener can read Lieux() again.
// ParVerifie and EcrireParDansLaPiste work without the dialog: the first picks the par that may be
// kept, the second appends it to the file.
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
    // The finding's own message wins because it also says how the par was reached; the bare number
    // of rapport.Par serves only when no such finding exists.
    if (par != rapport.Constats.end())
        resume += ", " + par->Message;
    else if (rapport.Par)
        resume += ", par : " + std::to_string(*rapport.Par) + " coups";
    if (avertissements > 0) resume += " (" + std::to_string(avertissements) + " avertissement(s))";
    return resume;
}

std::string NeuviemePlateau(TPoint p) {
    static constexpr const char* Neuviemes[3][3] = {
        {"en haut à gauche", "en haut", "en haut à droite"},
        {"à gauche", "au centre", "à droite"},
        {"en bas à gauche", "en bas", "en bas à droite"}};
    // Multiplying before dividing keeps the integer thirds right: X = 213 gives 639 / 640 = 0, X =
    // 214 gives 642 / 640 = 1. The clamp keeps points off the 640 x 480 board inside the table: X
    // = 640 gives 3, brought back to 2.
    const int colonne = std::clamp(p.X * 3 / 640, 0, 2), rangee = std::clamp(p.Y * 3 / 480, 0, 2);
    return Neuviemes[rangee][colonne];
}

namespace {

// The name the workshop gave the colour of checkpoint k, or none for a colour it never draws.
std::string NomCouleurCheckpoint(const TRapportCircuit& rapport, int k) {
    // Goes from the checkpoint's number to its effect line, then from that line's colour to the
    // name. An empty result makes TexteContournable leave out the brackets.
    for (const TEffet& e : rapport.Circuit.Effets)
        if (e.Genre == geCheckpoint && e.Valeur1 == k)
            for (const TCouleurCheckpoint& c : CouleursCheckpoints)
                if (static_cast<TCouleur>(e.Couleur) == c.Couleur) return std::string(c.Nom);
    return {};
}

std::string TexteContournable(const TRapportCircuit& rapport, const TContournement& c) {
    const std::string couleur = NomCouleurCheckpoint(rapport, c.Checkpoint);
    std::string t = "Le checkpoint " + std::to_string(c.Checkpoint) +
                    (couleur.empty() ? "" : " (" + couleur + ")") +
                    " ne barre pas la route : une voiture peut passer à côté";
    if (c.Lieu) t += ", " + NeuviemePlateau(*c.Lieu) + " de la ligne";
    return t + ". Prolongez la ligne jusqu'à la falaise des deux côtés.";
}

} // namespace

std::vector<std::string> LignesVerification(const TRapportCircuit& rapport) {
    std::vector<TConstat> constats = rapport.Constats;
    // The sort is stable so that findings of equal gravity keep the checker's order. It relies on
    // the numeric order of TGravite's values.
    std::stable_sort(constats.begin(), constats.end(), [](const TConstat& a, const TConstat& b) {
        return static_cast<int>(a.Gravite) < static_cast<int>(b.Gravite);
    });
    std::vector<std::string> lignes;
    bool contournementsDits = false;
    for (const TConstat& c : constats) {
        // The text comes from rapport.Contournements, not from this finding's message. Entries for
        // checkpoints 2, 2 and 3 give two lines, the first entry of each checkpoint being the one
        // told.
        if (c.Code == "checkpoint-contournable") {
            // All of them where the first one stands, once a checkpoint.
            if (contournementsDits) continue;
            contournementsDits = true;
            std::set<int> dits;
            for (const TContournement& k : rapport.Contournements)
                if (dits.insert(k.Checkpoint).second)
                    lignes.push_back(TexteContournable(rapport, k));
            continue;
        }
        lignes.push_back((c.Ligne > 0 ? "ligne " + std::to_string(c.Ligne) + ", " : "") +
                         NomGravite(c.Gravite) + " : " + c.Message);
    }
    return lignes;
}

std::vector<TPoint> LieuxContournables(const TRapportCircuit& rapport) {
    std::vector<TPoint> lieux;
    std::set<int> dits;
    // Lieu is tested before the insertion, so an entry without a place does not use up its
    // checkpoint: a later entry that has one still gives the point.
    for (const TContournement& c : rapport.Contournements)
        if (c.Lieu && dits.insert(c.Checkpoint).second) lieux.push_back(*c.Lieu);
    return lieux;
}

std::optional<TParPiste> ParVerifie(const TRapportCircuit& rapport) {
    // One error is enough to withhold the par. A par that is not proved is still returned, with
    // ParProuve telling so.
    if (!rapport.Par || rapport.Nombre(TGravite::Erreur) > 0) return std::nullopt;
    return TParPiste{*rapport.Par, 1, rapport.ParProuve};
}

bool EcrireParDansLaPiste(const std::string& chemin, const TIdentiteFichier& verifie,
                          const TParPiste& par) {
    std::string contenu;
    TFichierLecture fichier(chemin);
    // The identity is taken from the file already opened, the same one that is then read, so the
    // content kept below belongs to the file that was checked. A read that does not end in Lu,
    // within TailleMaxCircuit, also leaves the file as it is.
    if (fichier.Identite() != verifie ||
        fichier.LireJusque(contenu, TailleMaxCircuit) != TResultatLecture::Lu)
        return false;
    if (LireFichePiste(contenu).Par) return false;
    // At the end, so that the lines the check's findings name stay where they were.
    if (!contenu.empty() && contenu.back() != '\n') contenu += "\r\n";
    // The whole content is written back with the par line after it. A last line lacking its line
    // end has just been given one, else the par would be glued to it.
    EcrireFichierSur(chemin, contenu + LignePar(par) + "\r\n");
    return true;
}

TDialogueVerificationPiste::TDialogueVerificationPiste(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Vérification de la piste"));
    LabelPiste = new QLabel(this);
    // Plain text, because a QLabel otherwise guesses the format and could take characters of a
    // file name for markup.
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

    // SurEssayer is looked up at each click, so it can be set or replaced after construction.
    connect(ButtonEssayer, &QPushButton::clicked, this, [this] {
        ExecuterGarde([this] {
            if (SurEssayer) SurEssayer();
        });
    });
    // Hiding goes through hideEvent, which calls SurFermeture; the dialog is not destroyed and can
    // be shown again.
    connect(ButtonFermer, &QPushButton::clicked, this, &QDialog::hide);
}

void TDialogueVerificationPiste::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (SurLieux) SurLieux();
}

// A hide() called by the program is not spontaneous either, so it too counts as a closing and
// calls SurFermeture, after SurLieux.
void TDialogueVerificationPiste::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (SurLieux) SurLieux();
    // A window minimised is hidden by the system: that one is not closed.
    if (!event->spontaneous() && SurFermeture) SurFermeture();
}

void TDialogueVerificationPiste::Commencer(const std::string& fichier, bool essaiPossible) {
    enCours_ = true;
    // Emptied before SurLieux is called, so that the listener finds no points left from the
    // previous track.
    lieux_.clear();
    if (SurLieux) SurLieux();
    LabelPiste->setText(QStringLiteral("Piste enregistrée : ") + TexteQt(fichier));
    LabelResume->setText(QStringLiteral("Vérification de la piste en cours..."));
    ListeConstats->clear();
    ButtonEssayer->setEnabled(essaiPossible);
}

// Replaces what Commencer displayed, but leaves the "Essayer" button as set there, whatever the
// findings. enCours_ falls first and lieux_ is filled before SurLieux, so the listener sees a
// finished check with its new points.
void TDialogueVerificationPiste::Afficher(const TRapportCircuit& rapport) {
    enCours_ = false;
    LabelResume->setText(TexteQt(ResumeVerification(rapport)));
    ListeConstats->clear();
    for (const std::string& ligne : LignesVerification(rapport))
        ListeConstats->addItem(TexteQt(ligne));
    lieux_ = LieuxContournables(rapport);
    if (SurLieux) SurLieux();
}

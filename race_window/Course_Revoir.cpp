// A replay watched in the race window: the race rebuilt at any move, played on a timer,
// and handed over to its players from the move shown.
#include "Course_Revoir.h"

#include "BoiteMessage.h"
#include "ConversionsQt.h"
#include "Course.h"
#include "Course_Echelle.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <filesystem>

namespace {

// Seconds with a decimal comma: 400 ms gives "0,4".
std::string Secondes(std::chrono::milliseconds duree) {
    return QString::number(static_cast<double>(duree.count()) / 1000.0)
        .replace(QLatin1Char('.'), QLatin1Char(','))
        .toStdString();
}

} // namespace

TRevoirCourse::TRevoirCourse(TCourseMain& fenetre, TRejeuVerifie rejeu)
    : f_(fenetre), rejeu_(std::move(rejeu.Rejeu)), circuit_(rejeu.Course.Partie->Circuit),
      coups_(rejeu.Course.Journal.Coups()), sorties_(rejeu.Course.Journal.Sorties()) {
    const std::string nom = circuit_.Nom.empty()
                                ? std::filesystem::path(rejeu.CheminPiste).filename().string()
                                : circuit_.Nom;
    titre_ = std::string(TitreFenetre) + " - Rejeu - " + nom;
    minuteur_.setInterval(Intervalle());
    QObject::connect(&minuteur_, &QTimer::timeout, &f_, [this] {
        ExecuterGarde([this] {
            if (!Avancer() || coup_ >= coups_.size()) minuteur_.stop();
            f_.update();
        });
    });
}

void TRevoirCourse::Sortir(std::size_t apres) {
    for (const TSortie& s : sorties_)
        if (s.Coups == apres && s.Joueur == f_.partie_->JoueurCourant)
            f_.deroulement_.SortirOrdinateur(*f_.partie_);
}

void TRevoirCourse::Aller(std::size_t coups) {
    coups = std::min(coups, coups_.size());
    f_.Arreter();
    f_.partie_ = NouvellePartie(circuit_, static_cast<int>(rejeu_.Entete.Joueurs.size()));
    f_.deroulement_ = TDeroulementCourse(rejeu_.Entete);
    coup_ = 0;
    {
        // The lap boxes of an original race are not shown again.
        TBoiteMessageTemporaire silence;
        Sortir(0);
        while (coup_ < coups && f_.deroulement_.Jouer(*f_.partie_, coups_[coup_].Clic))
            Sortir(++coup_);
    }
    // The news of the moves skipped over are not news any more.
    f_.nouvelles_.clear();
    f_.annoncesMontrees_ = f_.deroulement_.Annonces().size();
    DessinerPlateau(*f_.partie_);
    Montrer();
}

bool TRevoirCourse::Avancer() {
    if (coup_ >= coups_.size() || !f_.partie_) return false;
    const TPoint clic = coups_[coup_].Clic;
    {
        TBoiteMessageTemporaire silence;
        if (!CliquerPlateau(*f_.partie_, clic.X, clic.Y, f_, &f_.deroulement_)) return false;
        const std::size_t annonces = f_.deroulement_.Annonces().size();
        Sortir(++coup_);
        // A computer that stopped passed its turn: the circle shown is the next player's.
        if (f_.deroulement_.Annonces().size() != annonces) DessinerPlateau(*f_.partie_);
    }
    Montrer();
    return true;
}

void TRevoirCourse::Reculer() {
    if (coup_ > 0) Aller(coup_ - 1);
}

void TRevoirCourse::Montrer() {
    f_.MontrerAnnonces();
    if (f_.aides_.Ligne) f_.DemanderLigne();
    f_.update();
}

void TRevoirCourse::BasculerLecture() {
    if (minuteur_.isActive()) {
        minuteur_.stop();
    } else if (!coups_.empty()) {
        if (coup_ >= coups_.size()) Aller(0);
        minuteur_.start(Intervalle());
    }
    f_.update();
}

void TRevoirCourse::PlusVite() {
    if (vitesse_ > 0) --vitesse_;
    minuteur_.setInterval(Intervalle());
    f_.update();
}

void TRevoirCourse::MoinsVite() {
    if (vitesse_ + 1 < std::size(Intervalles)) ++vitesse_;
    minuteur_.setInterval(Intervalle());
    f_.update();
}

bool TRevoirCourse::Touche(int touche, Qt::KeyboardModifiers modificateurs, bool repetition) {
    // With Ctrl, + - and 0 zoom the board as in a race.
    const bool ctrl = modificateurs & Qt::ControlModifier;
    switch (touche) {
    case Qt::Key_Space:
        if (!repetition) BasculerLecture();
        return true;
    case Qt::Key_Right:
        minuteur_.stop();
        Avancer();
        return true;
    case Qt::Key_Left:
        minuteur_.stop();
        Reculer();
        return true;
    case Qt::Key_Home:
        minuteur_.stop();
        Aller(0);
        return true;
    case Qt::Key_End:
        minuteur_.stop();
        Aller(coups_.size());
        return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal: // + without Shift on many keyboards
        if (ctrl) return false;
        PlusVite();
        return true;
    case Qt::Key_Minus:
        if (ctrl) return false;
        MoinsVite();
        return true;
    case Qt::Key_0:
        return !ctrl;
    case Qt::Key_F1:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_T:
    case Qt::Key_G:
        return false; // the aids work as in a race
    default:
        return true; // the race's own keys wait until the race is taken over
    }
}

std::string TRevoirCourse::TexteEtat() const {
    std::string texte =
        "Rejeu · coup " + std::to_string(coup_) + "/" + std::to_string(coups_.size());
    if (EnLecture()) return texte + " · lecture, " + Secondes(Intervalle()) + " s par coup (+ -)";
    return texte + " · Espace : lecture · Ctrl+Entrée : jouer d'ici";
}

void TRevoirCourse::Dessiner(TBitmap& copie) const {
    // Text goes through Qt, straight into the copy's words (RGBX8888).
    QImage vue(reinterpret_cast<uchar*>(copie.Ligne(0)), copie.Width(), copie.Height(),
               copie.Width() * 4, QImage::Format_RGBX8888);
    QPainter p(&vue);
    QFont police(QStringLiteral("DejaVu Sans"));
    police.setPixelSize(12);
    p.setFont(police);
    const QString t = TexteQt(TexteEtat());
    const QRect r(8, 452, p.fontMetrics().horizontalAdvance(t) + 16, 22);
    p.setPen(QColor(255, 255, 255));
    p.setBrush(QColor(0, 0, 0, 190));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.drawText(r.adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, t);
}

void TCourseMain::Revoir(const std::string& cheminRejeu, const std::string& dossierPistes) {
    // The replay library's own checks: the file, its track unchanged, every move.
    TRejeuVerifie rejeu = VerifierRejeu(cheminRejeu, dossierPistes);
    Arreter();
    aides_ = TAides{};
    ligne_ = TLigneIdeale{};
    fantome_.reset();
    fantomeMontre_ = false;
    sens_.Arreter();
    solveurSens_ = nullptr;
    depart_.reset();
    empreinte_ = rejeu.Rejeu.Piste;
    depuisRejeu_ = true;
    equipe_ = std::make_shared<TEquipeOrdinateurs>(
        rejeu.Course.Partie->Circuit, rejeu.Rejeu.Entete,
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()),
        std::chrono::duration<double>(pause_));
    const std::vector<std::string> messages = rejeu.MessagesChargement;
    nom_ = std::make_unique<TNomCourse>(rejeu.Course.Partie->Circuit.Nom, rejeu.CheminPiste);
    revoir_ = std::make_unique<TRevoirCourse>(*this, std::move(rejeu));
    revoir_->Aller(0);
    // The scale of the last race with additions, as a race of this replay would open.
    if (deroulement_.Etendue()) DefinirEchelle(EchelleRetenue());
    DefinirCurseur(TCurseur::crDefault);
    setWindowTitle(TexteQt(revoir_->Titre()));
    for (const std::string& m : messages)
        AfficherMessage(m);
}

void TCourseMain::Reprendre() {
    if (!revoir_ || !partie_) return;
    revoir_.reset();
    DefinirTitre(TitreFenetre);
    if (souris_)
        FormMouseMove(souris_->x(), souris_->y());
    else
        SuivreLeTrait();
    if (aides_.Ligne) DemanderLigne();
    update();
    ProchainTour();
}

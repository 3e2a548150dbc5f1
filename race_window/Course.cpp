// The race window: shows its board and forwards mouse events and keys to the board
// routines (a race's set-up is in Course_MiseEnPlace, its replay and records in
// Course_Enregistrement, its keys in Course_Clavier, what a closed race gives back in
// Course_Fermeture). Every handler is
// guarded so that no error crosses Qt's event loop.
#include "Course.h"

#include "BoiteMessage.h"
#include "CentrageFenetre.h"
#include "CheminsQt.h"
#include "ConversionsQt.h"
#include "Course_ChargementCircuit.h"
#include "Course_Echelle.h"
#include "Course_Moteur.h"
#include "Course_Sortie.h"

#include "Course_Rejeu.h"
#include "Course_Revoir.h"
#include "Course_Sens.h"
#include "EcritureSure.h"
#include "Memoire.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// The window's client area during a paint, the board at the window's scale.
class TSurfacePeintre : public TSurfaceAffichage {
  public:
    TSurfacePeintre(QPainter& p, int echelle) : p_(p), echelle_(echelle) {}
    void CopierImage(const TBitmap& image) override {
        // The bitmap's words are RGBX8888 pixels: Qt reads the buffer without a copy.
        const QImage vue(reinterpret_cast<const uchar*>(image.Ligne(0)), image.Width(),
                         image.Height(), image.Width() * 4, QImage::Format_RGBX8888);
        // Nearest pixel, never smoothed: each board pixel a sharp square, at any scale and
        // on a screen of any pixel ratio.
        p_.setRenderHint(QPainter::SmoothPixmapTransform, false);
        if (echelle_ == 1)
            p_.drawImage(0, 0, vue);
        else
            p_.drawImage(QRect(0, 0, image.Width() * echelle_, image.Height() * echelle_), vue);
    }

  private:
    QPainter& p_;
    int echelle_;
};

// The flash of a press that is not a move: two blinks of the circle's outline, a step of the
// flash this long.
constexpr int PasClignotement = 75; // ms
// Around the ringed click of the ideal line, a press plays that click.
constexpr int PriseCroix = 3; // pixels, in x and in y

// News of the race stay over the board this long.
constexpr int DureeAnnonce = 2000; // ms

} // namespace

TCourseMain::TCourseMain(QWidget* proprietaire)
    : QWidget(proprietaire, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                Qt::WindowCloseButtonHint) {
    setWindowTitle(QString::fromUtf8(TitreFenetre));
    setFixedSize(LargeurRendu, HauteurRendu);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button); // seen only until the board is copied
    setMouseTracking(true);              // movements with no button held
    setFocusPolicy(Qt::StrongFocus);     // the race's keys
    CentrerFenetre(*this, proprietaire ? proprietaire->screen() : nullptr);
    ReglerAllocateur(); // before any race's threads, so that closed races give back theirs
}

TCourseMain::~TCourseMain() {
    Arreter();
    sens_.Arreter();
}

void TCourseMain::FormPaint(TSurfaceAffichage& surface) {
    if (!partie_) return;
    const bool suivi = deroulement_.Etendue() && PartieJouable(*partie_);
    const bool fini = suivi && deroulement_.Terminee();
    const bool eclair = clignotement_ == 1 || clignotement_ == 3;
    if ((aides_.Aucune() && !suivi && !eclair && !revoir_) || !partie_->Rendu ||
        partie_->Rendu->Vide()) {
        AfficherPlateau(*partie_, surface);
        return;
    }
    // The aids go over a copy: the render buffer stays the board the rules drew. A race that
    // is over has no car to play: its copy shows no aim line nor circle.
    TBitmap copie = fini ? PlateauSansTrait(*partie_) : *partie_->Rendu;
    const TSuiviCourse s = suivi ? Suivi() : TSuiviCourse{};
    const bool fantome = fantomeMontre_ && suivi && !deroulement_.Terminee();
    const int joueur = partie_->JoueurCourant;
    if (fantome && Fantome())
        DessinerFantome(copie, *Fantome(), CoupsDuJoueur(deroulement_.Journal(), joueur),
                        CouleurJoueur(static_cast<std::uint8_t>(joueur), 5));
    DessinerAides(copie, aides_, *partie_, deroulement_, ligne_, suivi ? &s : nullptr);
    if (eclair && !fini) DessinerClignotement(copie, *partie_);
    if (fantome) DessinerTexteFantome(copie, Fantome());
    if (revoir_) revoir_->Dessiner(copie);
    surface.CopierImage(copie);
}

TSuiviCourse TCourseMain::Suivi() const {
    TSuiviCourse s;
    if (!partie_ || !deroulement_.Etendue() || !PartieJouable(*partie_)) return s;
    const int joueur = partie_->JoueurCourant;
    if (deroulement_.Terminee()) {
        const TFinCourse& fin = deroulement_.Fin();
        s.Bandeau = TLigneAnnonce{fin.Gagnants.size() == 1 ? fin.Gagnants.front() : -1,
                                  TexteResultat(deroulement_.Entete(), fin)};
    } else if (reflexionLongue_)
        s.Bandeau = TLigneAnnonce{joueur, NomJoueur(deroulement_.Entete(), joueur) + " réfléchit…"};
    else
        s.Bandeau = TLigneAnnonce{joueur, deroulement_.TexteAuTrait(*partie_)};
    // Until the player's first move, the way the lap leaves the start.
    if (depart_ && !deroulement_.Terminee() && joueur < partie_->NombreJoueurs() &&
        partie_->Joueur(joueur).Positions.size() == 1)
        s.Depart = TLigneAnnonce{joueur, TexteDepart(*depart_)};
    for (const TNouvelle& n : nouvelles_)
        s.Nouvelles.push_back(n.Ligne);
    s.Anneau = !deroulement_.Terminee();
    return s;
}

bool TCourseMain::OrdinateurAuVolant() const {
    return partie_ && deroulement_.AuTourDUnOrdinateur(*partie_);
}

void TCourseMain::FormMouseDown(std::int32_t X, std::int32_t Y) {
    // No press while a box of this window is still being answered (its loop may wait under
    // another window's box).
    if (!partie_ || revoir_ || OrdinateurAuVolant() || mouvementsEnCours_ > 0) return;
    TPoint point{X, Y};
    const bool jouable = PartieJouable(*partie_) && !deroulement_.Terminee();
    // A press on the ideal line's ringed cross plays the line's click.
    const int joueur = jouable ? partie_->JoueurCourant : -1;
    if (jouable && aides_.Ligne && ligne_.Prete && ligne_.Trace && !ligne_.Trace->Clics.empty() &&
        ligne_.Joueur == joueur && ligne_.Coups == deroulement_.Journal().Taille()) {
        const TPoint c = ligne_.Trace->Clics.front();
        if (std::abs(std::int64_t{X} - c.X) <= PriseCroix &&
            std::abs(std::int64_t{Y} - c.Y) <= PriseCroix)
            point = c;
    }
    const bool valide = jouable && CoupValide(*partie_, partie_->JoueurCourant, point);
    if (jouable && !valide && AvecAjouts()) Clignoter();
    Jouer(point);
}

void TCourseMain::Clignoter() {
    const std::uint64_t generation = ++generationClignotement_;
    const auto etape = [this, generation](int phase) {
        if (generation != generationClignotement_) return;
        clignotement_ = phase;
        repaint(); // each step shows as it comes
        emit Clignotement(phase);
    };
    etape(1);
    for (int k = 1; k <= 3; ++k)
        QTimer::singleShot(PasClignotement * k, this, [etape, k] { etape(k == 3 ? 0 : k + 1); });
}

TCourseMain::TMouvement::TMouvement(TCourseMain& fenetre) : f(fenetre) {
    ++f.mouvementsEnCours_;
}

TCourseMain::TMouvement::~TMouvement() {
    if (--f.mouvementsEnCours_ == 0 && f.fermeturePendante_) {
        f.fermeturePendante_ = false;
        f.LibererCourse();
    }
}

void TCourseMain::Jouer(TPoint point) {
    if (!partie_ || deroulement_.Terminee()) return;
    const TMouvement mouvement(*this);
    const TCadreBoiteTemporaire cadre(CadreBoites()); // the lap box, the result box
    if (!CliquerPlateau(*partie_, point.X, point.Y, *this, &deroulement_)) return;
    if (fermeturePendante_) return; // closed while its lap box was up
    SignalerContreSens();
    ApresTour();
}

void TCourseMain::SortirOrdinateur() {
    if (!partie_ || !deroulement_.AuTourDUnOrdinateur(*partie_)) return;
    const TMouvement mouvement(*this);
    const TCadreBoiteTemporaire cadre(CadreBoites()); // the result box
    deroulement_.SortirOrdinateur(*partie_);
    // The turn has passed: the circle shown is the next player's.
    DessinerPlateau(*partie_);
    AfficherPlateau(*partie_, *this);
    ApresTour();
}

void TCourseMain::ApresTour() {
    MontrerAnnonces();
    SuivreLeTrait();
    if (aides_.Ligne) DemanderLigne();
    if (!aides_.Aucune() || deroulement_.Etendue()) update();
    const std::string resultat = deroulement_.Resultat(*partie_);
    if (!resultat.empty()) {
        AfficherMessage(resultat + GarderRecordsCourse());
        if (SurFinCourse && !fermeturePendante_) SurFinCourse();
    }
    if (fermeturePendante_) return;
    ProchainTour();
}

void TCourseMain::SuivreLeTrait() {
    if (!partie_ || !deroulement_.Etendue() || !PartieJouable(*partie_)) return;
    const std::string nom = deroulement_.NomAuTrait(*partie_);
    if (souris_)
        SurvolerPlateau(*partie_, souris_->x(), souris_->y(), *this, nom);
    else
        DefinirTitre(TitreAuTrait(nom));
}

void TCourseMain::MontrerAnnonces() {
    const std::vector<TAnnonce>& annonces = deroulement_.Annonces();
    for (; annoncesMontrees_ < annonces.size(); ++annoncesMontrees_) {
        const TAnnonce& a = annonces[annoncesMontrees_];
        AjouterNouvelle(TLigneAnnonce{a.Joueur, a.Texte});
    }
}

void TCourseMain::AjouterNouvelle(TLigneAnnonce ligne) {
    const std::uint64_t numero = ++numeroNouvelle_;
    nouvelles_.push_back(TNouvelle{numero, std::move(ligne)});
    QTimer::singleShot(DureeAnnonce, this, [this, numero] {
        std::erase_if(nouvelles_, [&](const TNouvelle& n) { return n.Numero == numero; });
        update();
    });
}

void TCourseMain::PreparerSens() {
    if (!partie_ || !equipe_ || solveurSens_ || sens_.Actif() || !deroulement_.Etendue()) return;
    // The fields are read on the window's thread once built; built off it.
    sens_.Lancer([this, equipe = equipe_](const std::atomic<bool>& arret) {
        const TSolveur* solveur = equipe->SolveurConstruit(arret);
        if (arret || !solveur) return;
        std::optional<std::string> sens = SensDepart(*solveur);
        QMetaObject::invokeMethod(
            this,
            [this, equipe, solveur, sens = std::move(sens)] {
                if (equipe != equipe_ || solveurSens_) return; // a later race, or known
                solveurSens_ = solveur;
                depart_ = sens;
                // The last move came before the fields: it is judged now.
                if (!fermeturePendante_ && mouvementsEnCours_ == 0) SignalerContreSens();
                update();
            },
            Qt::QueuedConnection);
    });
}

void TCourseMain::SignalerContreSens() {
    const TJournalCourse& journal = deroulement_.Journal();
    if (!solveurSens_ || !partie_ || !deroulement_.Etendue() || journal.Vide()) return;
    const int joueur = journal.Coups().back().Joueur;
    if (ContreSens(*solveurSens_, journal, *partie_, joueur))
        AjouterNouvelle(
            TLigneAnnonce{joueur, NomComplet(deroulement_.Entete(), joueur) + " : mauvais sens !"});
}

void TCourseMain::ProchainTour() {
    PreparerSens();
    ++generation_;
    ordinateurPret_ = pauseFinie_ = false;
    if (revoir_) return; // a replay's moves come from its file
    PlanifierOrdinateurs();
    if (reflexionLongue_) {
        reflexionLongue_ = false;
        update();
    }
    if (!partie_ || !PartieJouable(*partie_) || !OrdinateurAuVolant()) return;
    // The computer thinks off this thread; it plays once it has chosen and its pause is
    // over, whichever comes last.
    const std::uint64_t generation = generation_;
    const int joueur = partie_->JoueurCourant;
    const TEtatVoiture etat = TCarteSolveur::EtatJoueur(*partie_, joueur);
    reflexion_.Lancer(
        [this, equipe = equipe_, joueur, etat, generation](const std::atomic<bool>& arret) {
            const std::optional<TPoint> clic = equipe->Choisir(joueur, etat, &arret);
            if (arret) return;
            QMetaObject::invokeMethod(
                this, [this, generation, clic] { Garder([&] { SurReflexion(generation, clic); }); },
                Qt::QueuedConnection);
        });
    // A computer waits with its circle and aim line shown, so that people can follow.
    QTimer::singleShot(pause_, this, [this, generation] { Garder([&] { SurPause(generation); }); });
}

void TCourseMain::PlanifierOrdinateurs() {
    if (!partie_ || !PartieJouable(*partie_) || deroulement_.Terminee()) {
        planification_.Arreter(false); // nothing more to think about
        return;
    }
    if (equipe_ && equipe_->AvecOrdinateurs() && !planification_.EnCours())
        planification_.Lancer(
            [equipe = equipe_](const std::atomic<bool>& arret) { equipe->Planifier(arret); });
}

bool TCourseMain::Reflechit() const {
    return reflexion_.Actif() || calculLigne_.Actif() || planification_.Actif() || sens_.Actif();
}

void TCourseMain::SurReflexion(std::uint64_t generation, std::optional<TPoint> clic) {
    if (generation != generation_) return;
    if (!clic) return SortirOrdinateur();
    clicOrdinateur_ = *clic;
    ordinateurPret_ = true;
    if (pauseFinie_) Jouer(clicOrdinateur_);
}

void TCourseMain::SurPause(std::uint64_t generation) {
    if (generation != generation_) return;
    pauseFinie_ = true;
    if (ordinateurPret_) return Jouer(clicOrdinateur_);
    reflexionLongue_ = true; // the banner says so until it plays
    update();
}

void TCourseMain::PasserPause() {
    if (OrdinateurAuVolant() && !pauseFinie_) SurPause(generation_);
}

void TCourseMain::Arreter(bool attendre) {
    ++generation_;
    ++generationLigne_;
    reflexion_.Arreter(attendre);
    calculLigne_.Arreter(attendre);
    planification_.Arreter(attendre);
}

void TCourseMain::Annuler() {
    if (!partie_ || mouvementsEnCours_ > 0) return;
    const int repris = deroulement_.JoueurRepris();
    if (repris < 0) return;
    // In a race of several people, the one to move asks before taking back another's move.
    int personnes = 0;
    for (const TJoueurCourse& j : deroulement_.Entete().Joueurs)
        personnes += j.Ordinateur ? 0 : 1;
    const int auTrait = PartieJouable(*partie_) ? partie_->JoueurCourant : -1;
    if (personnes > 1 && auTrait >= 0 && !deroulement_.Ordinateur(auTrait) && repris != auTrait) {
        Arreter(); // nothing thinks on a state that may go
        bool oui = false;
        {
            const TMouvement attente(*this); // presses and keys wait for the answer
            const TCadreBoiteTemporaire cadre(TCadreBoite{TitreCourse(), this});
            oui = DemanderConfirmation("Reprendre le coup de " +
                                       NomComplet(deroulement_.Entete(), repris) + " ?");
        }
        if (!partie_) return; // closed meanwhile
        if (!oui) {
            // The thinking stopped for the question starts again on the same state.
            ligne_ = TLigneIdeale{};
            if (aides_.Ligne) DemanderLigne();
            update();
            ProchainTour();
            return;
        }
    }
    auto neuve = deroulement_.Annuler(*partie_);
    if (!neuve) return;
    Arreter();
    partie_ = std::move(neuve);
    nouvelles_.clear(); // news of moves taken back
    DessinerPlateau(*partie_);
    if (aides_.Ligne) DemanderLigne();
    update();
    SuivreLeTrait();
    ProchainTour();
}

void TCourseMain::DemanderLigne() {
    if (!partie_ || !PartieJouable(*partie_)) return;
    const int joueur = partie_->JoueurCourant;
    const std::size_t coups = deroulement_.Journal().Taille();
    if (ligne_.Joueur == joueur && ligne_.Coups == coups) return;
    ligne_ = TLigneIdeale{};
    ligne_.Joueur = joueur;
    ligne_.Coups = coups;
    const std::uint64_t generation = ++generationLigne_;
    const TEtatVoiture etat = TCarteSolveur::EtatJoueur(*partie_, joueur);
    calculLigne_.Lancer([this, equipe = equipe_, etat, generation](const std::atomic<bool>& arret) {
        bool prouve = false;
        const std::vector<TPoint> clics = equipe->LigneIdeale(etat, &arret, prouve);
        if (arret) return;
        // The positions are traced here, off the window's thread, with the solver's map.
        std::optional<TTraceLigne> trace;
        if (!clics.empty()) trace = equipe->Tracer(etat, clics);
        QMetaObject::invokeMethod(
            this,
            [this, generation, prouve, trace = std::move(trace)] {
                if (generation != generationLigne_) return;
                ligne_.Prete = true;
                ligne_.Prouvee = prouve;
                ligne_.Trace = trace;
                update();
            },
            Qt::QueuedConnection);
    });
}

void TCourseMain::FormMouseMove(std::int32_t X, std::int32_t Y) {
    if (partie_ && !revoir_)
        SurvolerPlateau(*partie_, X, Y, *this, deroulement_.NomAuTrait(*partie_));
}

void TCourseMain::CopierImage(const TBitmap& image) {
    aCopier_ = &image;
    repaint(); // at once, not a paint request for later
    aCopier_ = nullptr;
}

void TCourseMain::DefinirCurseur(TCurseur curseur) {
    // A race that is over has no circle to aim at.
    if (deroulement_.Terminee()) curseur = TCurseur::crDefault;
    setCursor(curseur == TCurseur::crHandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TCourseMain::DefinirTitre(const std::string& titre) {
    setWindowTitle(TexteQt(titre));
}

void TCourseMain::paintEvent(QPaintEvent*) {
    QPainter p(this);
    TSurfacePeintre surface(p, echelle_);
    ExecuterGarde([&] {
        // The board copied at once after a move shows the aids too.
        const bool plateau = partie_ && aCopier_ == partie_->Rendu.get();
        if (aCopier_ && !plateau)
            surface.CopierImage(*aCopier_);
        else
            FormPaint(surface);
    });
}

void TCourseMain::mousePressEvent(QMouseEvent* event) {
    // Any button plays; the shift state is not looked at.
    const std::int32_t X = PointPlateau(event->position().x(), echelle_),
                       Y = PointPlateau(event->position().y(), echelle_);
    Garder([&] { FormMouseDown(X, Y); });
}

void TCourseMain::mouseMoveEvent(QMouseEvent* event) {
    const std::int32_t X = PointPlateau(event->position().x(), echelle_),
                       Y = PointPlateau(event->position().y(), echelle_);
    // Qt keeps delivering movements outside the window after a press of any button; the
    // window holds the pointer for the left button only.
    const bool dedans = X >= 0 && X < LargeurRendu && Y >= 0 && Y < HauteurRendu;
    if (dedans) souris_ = pointeur_ = QPoint(X, Y);
    if (!dedans && !(event->buttons() & Qt::LeftButton)) return;
    Garder([&] { FormMouseMove(X, Y); });
}

bool TCourseMain::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* e = static_cast<QKeyEvent*>(event);
        Garder([&] {
            if (event->type() == QEvent::KeyPress)
                FormKeyDown(e->key(), e->modifiers(), e->isAutoRepeat());
            else
                FormKeyUp(e->key(), e->isAutoRepeat());
        });
        return true;
    }
    // Qt makes a window that another owns transient for it: a box modal to the race would
    // then hold the launcher and every other race too. Shown, and before the window system
    // maps it, the race becomes a window of its own; the launcher still owns it.
    if (event->type() == QEvent::Show && windowHandle())
        windowHandle()->setTransientParent(nullptr);
    return QWidget::event(event);
}

void TCourseMain::closeEvent(QCloseEvent* event) {
    Garder([&] { FormClose(); });
    event->accept(); // hidden, not destroyed: the launcher owns the window
    // A hidden window still holds its 640x480 backing store (1.2 MB): over a long session
    // of races that adds up. Its platform resources go once it is hidden; the QWidget stays.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!isVisible()) destroy();
        },
        Qt::QueuedConnection);
}

void TCourseMain::Garder(const std::function<void()>& gestionnaire) {
    const TCadreBoiteTemporaire cadre(CadreBoites());
    ExecuterGarde(gestionnaire);
}

bool TCourseMain::AvecAjouts() const {
    return deroulement_.Etendue() || !aides_.Aucune() || echelle_ != 1;
}

std::string TCourseMain::TitreCourse() const {
    return nom_ ? nom_->Titre() : std::string(TitreFenetre);
}

TCadreBoite TCourseMain::CadreBoites() {
    if (!AvecAjouts()) return {};
    return TCadreBoite{TitreCourse(), this};
}

void TCourseMain::DefinirEchelle(int echelle) {
    echelle = std::clamp(echelle, 1, EchelleMaximale);
    RetenirEchelle(echelle);
    if (echelle == echelle_) return;
    // The window grows or shrinks about its middle, its frame kept on the screen.
    const QRect cadre = frameGeometry();
    const QSize bords = cadre.size() - size();
    echelle_ = echelle;
    setFixedSize(LargeurRendu * echelle, HauteurRendu * echelle);
    if (const QScreen* ecran = screen())
        move(PlaceAgrandie(cadre, size() + bords, ecran->availableGeometry()));
    update();
}

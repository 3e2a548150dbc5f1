// The keys of a race window: the aids, the take-back, the zoom, the pointer moved and played
// from the keyboard, the save, and a replay's own keys while one is watched.
#include "Course.h"

#include "Course_Revoir.h"
#include "Course_Sortie.h"

#include <QApplication>
#include <QCursor>

#include <algorithm>

namespace {

// Whether a modal box holds the window: one of the whole program, or one of its own.
bool SousUneBoite(const QWidget& fenetre) {
    const QWidget* boite = QApplication::activeModalWidget();
    if (!boite) return false;
    if (boite->windowModality() != Qt::WindowModal) return true;
    return boite->parentWidget() && boite->parentWidget()->window() == fenetre.window();
}

} // namespace

void TCourseMain::DeplacerPointeur(int dx, int dy) {
    if (!pointeur_) {
        // From where the mouse last was over the board, else from the car to move.
        if (souris_)
            pointeur_ = souris_;
        else if (partie_ && PartieJouable(*partie_)) {
            const TPoint p = partie_->Joueur(partie_->JoueurCourant).DernierePosition();
            pointeur_ = QPoint(p.X, p.Y);
        } else
            pointeur_ = QPoint(LargeurRendu / 2, HauteurRendu / 2);
    }
    pointeur_ = QPoint(std::clamp(pointeur_->x() + dx, 0, LargeurRendu - 1),
                       std::clamp(pointeur_->y() + dy, 0, HauteurRendu - 1));
    souris_ = pointeur_;
    // The middle of the board pixel's square on the window.
    QCursor::setPos(mapToGlobal(*pointeur_ * echelle_ + QPoint(echelle_ / 2, echelle_ / 2)));
    FormMouseMove(pointeur_->x(), pointeur_->y());
}

void TCourseMain::FormKeyDown(int touche, Qt::KeyboardModifiers modificateurs, bool repetition) {
    // Never while a box is up: a move waiting on its lap box, a box of the whole program or
    // one of this window (another race's box leaves this one free).
    if (!partie_ || mouvementsEnCours_ > 0 || SousUneBoite(*this)) return;
    const bool ctrl = modificateurs & Qt::ControlModifier;
    const int pas = modificateurs & Qt::ShiftModifier ? 5 : 1;
    if (revoir_) {
        if ((touche == Qt::Key_Return || touche == Qt::Key_Enter) && ctrl) {
            if (!repetition) Reprendre();
            return;
        }
        if (revoir_->Touche(touche, modificateurs, repetition)) return;
    }
    switch (touche) {
    case Qt::Key_F1:
        if (repetition) return;
        aides_.Aide = !aides_.Aide;
        update();
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (repetition || aides_.Classement) return;
        aides_.Classement = true;
        update();
        break;
    case Qt::Key_T:
        if (repetition || ctrl) return;
        aides_.Traces = !aides_.Traces;
        update();
        break;
    case Qt::Key_G:
        if (repetition || ctrl) return;
        aides_.Ligne = !aides_.Ligne;
        if (aides_.Ligne) DemanderLigne();
        update();
        break;
    case Qt::Key_R:
        if (repetition || ctrl || !deroulement_.Etendue()) return;
        fantomeMontre_ = !fantomeMontre_;
        update();
        break;
    case Qt::Key_Z:
        if (ctrl) Annuler();
        break;
    case Qt::Key_S:
        if (ctrl && !repetition) EnregistrerRejeu();
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: // the plus key's own, unshifted
        if (ctrl) DefinirEchelle(echelle_ + 1);
        break;
    case Qt::Key_Minus:
        if (ctrl) DefinirEchelle(echelle_ - 1);
        break;
    case Qt::Key_0:
        if (ctrl) DefinirEchelle(1);
        break;
    case Qt::Key_Left:
        DeplacerPointeur(-pas, 0);
        break;
    case Qt::Key_Right:
        DeplacerPointeur(pas, 0);
        break;
    case Qt::Key_Up:
        DeplacerPointeur(0, -pas);
        break;
    case Qt::Key_Down:
        DeplacerPointeur(0, pas);
        break;
    case Qt::Key_Space:
        if (OrdinateurAuVolant()) return PasserPause();
        [[fallthrough]];
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (repetition) return;
        if (!pointeur_) DeplacerPointeur(0, 0);
        FormMouseDown(pointeur_->x(), pointeur_->y());
        break;
    default:
        break;
    }
}

void TCourseMain::FormKeyUp(int touche, bool repetition) {
    if (repetition || (touche != Qt::Key_Tab && touche != Qt::Key_Backtab) || !aides_.Classement)
        return;
    aides_.Classement = false;
    update();
}

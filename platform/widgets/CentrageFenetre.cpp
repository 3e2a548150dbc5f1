// Centring by the frame: placed before the frame is known, moved once when it is.
#include "CentrageFenetre.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// Watches the window until the window manager has framed it, then centres the frame.
class TCentrageDiffere : public QObject {
  public:
    TCentrageDiffere(QWidget& fenetre, QRect zone) : QObject(&fenetre), zone_(zone) {
        fenetre.installEventFilter(this);
    }
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        auto* fenetre = static_cast<QWidget*>(objet);
        if (evenement->type() == QEvent::Show) montree_ = true;
        // The frame is there when the window shows (a platform that frames windows itself)
        // or appears later, with a move of the client area inside it (a window manager).
        const bool montreeOuDeplacee =
            evenement->type() == QEvent::Show || evenement->type() == QEvent::Move;
        if (montree_ && montreeOuDeplacee && fenetre->frameGeometry().size() != fenetre->size()) {
            fenetre->removeEventFilter(this);
            fenetre->move(PositionCentree(zone_, fenetre->frameGeometry().size()));
            deleteLater();
        }
        return false;
    }

  private:
    QRect zone_;
    bool montree_ = false;
};

} // namespace

QPoint PositionCentree(const QRect& zone, const QSize& cadre) {
    return zone.topLeft() +
           QPoint((zone.width() - cadre.width()) / 2, (zone.height() - cadre.height()) / 2);
}

void CentrerFenetre(QWidget& fenetre, const QScreen* ecran) {
    if (!ecran) ecran = QGuiApplication::primaryScreen();
    if (!ecran) return;
    const QRect zone = ecran->availableGeometry();
    // move() places the frame's corner; until there is a frame, the frame is the window.
    fenetre.move(PositionCentree(zone, fenetre.frameGeometry().size()));
    new TCentrageDiffere(fenetre, zone); // owned by the window
}

// The race window: sets a race up, shows its board and forwards mouse events to the board
// routines. Every handler is guarded so that no error crosses Qt's event loop.
#include "Course.h"

#include "BoiteMessage.h"
#include "CentrageFenetre.h"
#include "Course_ChargementCircuit.h"
#include "Course_Moteur.h"

#include <QCloseEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The window's client area during a paint.
class TSurfacePeintre : public TSurfaceAffichage {
  public:
    explicit TSurfacePeintre(QPainter& p) : p_(p) {}
    void CopierImage(const TBitmap& image) override {
        // The bitmap's words are RGBX8888 pixels: Qt reads the buffer without a copy.
        const QImage vue(reinterpret_cast<const uchar*>(image.Ligne(0)), image.Width(),
                         image.Height(), image.Width() * 4, QImage::Format_RGBX8888);
        p_.drawImage(0, 0, vue);
    }

  private:
    QPainter& p_;
};

std::int32_t Coordonnee(qreal v) {
    return static_cast<std::int32_t>(std::floor(v));
}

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
    CentrerFenetre(*this, proprietaire ? proprietaire->screen() : nullptr);
}

TCourseMain::~TCourseMain() = default;

void TCourseMain::DemarrerPartie(std::uint8_t nbJoueurs, const std::string& fichier) {
    // The race comes first, so that the window holds one whatever the load does.
    partie_ = std::make_unique<TPartieCourse>();
    TPartieCourse& partie = *partie_;
    {
        const TRenseignementCircuit circuit = ChargerCircuit(fichier);
        partie.Circuit = circuit;
    }
    // A track has eight start points: more players than that have nowhere to start.
    const int n = std::min<int>(nbJoueurs, TDeparts::Nombre);
    try {
        for (int k = 1; k <= n; ++k)
            partie.Joueurs.push_back(std::make_unique<TJoueurInfos>(partie.Circuit.Departs[k]));
        CalculerCibles(partie);
        DessinerPlateau(partie);
    } catch (...) {
        partie.Joueurs.clear(); // a half set-up race must not take moves
        throw;
    }
}

void TCourseMain::FormPaint(TSurfaceAffichage& surface) {
    if (partie_) AfficherPlateau(*partie_, surface);
}

void TCourseMain::FormMouseDown(std::int32_t X, std::int32_t Y) {
    if (!partie_) return;
    ++mouvementsEnCours_;
    struct TFin {
        TCourseMain& f;
        ~TFin() {
            if (--f.mouvementsEnCours_ == 0 && f.fermeturePendante_) {
                f.fermeturePendante_ = false;
                f.partie_.reset();
            }
        }
    } fin{*this};
    CliquerPlateau(*partie_, X, Y, *this);
}

void TCourseMain::FormMouseMove(std::int32_t X, std::int32_t Y) {
    if (partie_) SurvolerPlateau(*partie_, X, Y, *this);
}

void TCourseMain::FormClose() {
    // A close that arrives while a move waits on its lap message must not pull the race
    // from under it: the move's end releases it.
    if (mouvementsEnCours_ > 0)
        fermeturePendante_ = true;
    else
        partie_.reset();
}

void TCourseMain::CopierImage(const TBitmap& image) {
    aCopier_ = &image;
    repaint(); // at once, not a paint request for later
    aCopier_ = nullptr;
}

void TCourseMain::DefinirCurseur(TCurseur curseur) {
    setCursor(curseur == TCurseur::crHandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TCourseMain::DefinirTitre(const std::string& titre) {
    setWindowTitle(QString::fromUtf8(titre.data(), static_cast<qsizetype>(titre.size())));
}

void TCourseMain::paintEvent(QPaintEvent*) {
    QPainter p(this);
    TSurfacePeintre surface(p);
    ExecuterGarde([&] {
        if (aCopier_)
            surface.CopierImage(*aCopier_);
        else
            FormPaint(surface);
    });
}

void TCourseMain::mousePressEvent(QMouseEvent* event) {
    // Any button plays; the shift state is not looked at.
    const std::int32_t X = Coordonnee(event->position().x()), Y = Coordonnee(event->position().y());
    ExecuterGarde([&] { FormMouseDown(X, Y); });
}

void TCourseMain::mouseMoveEvent(QMouseEvent* event) {
    const std::int32_t X = Coordonnee(event->position().x()), Y = Coordonnee(event->position().y());
    // Qt keeps delivering movements outside the window after a press of any button; the
    // window holds the pointer for the left button only.
    const bool dedans = X >= 0 && X < width() && Y >= 0 && Y < height();
    if (!dedans && !(event->buttons() & Qt::LeftButton)) return;
    ExecuterGarde([&] { FormMouseMove(X, Y); });
}

void TCourseMain::closeEvent(QCloseEvent* event) {
    ExecuterGarde([&] { FormClose(); });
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

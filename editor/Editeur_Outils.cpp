// The editor's drawing tools: the drawing area, its mouse and painting, the pointer and the
// tool buttons.
#include "Course_Editeur.h"

#include "BoiteMessage.h"
#include "ConversionsQt.h"
#include "Editeur_Piste.h"
#include "Editeur_Verification.h"

#include <QComboBox>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Widget coordinates serve directly as drawing pixels, because the drawing is painted at (0, 0)
// without scaling.
TPoint PositionSouris(const QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return Point(p.x(), p.y());
}

// Reads the buttons held, not the one that caused the event: a move event has no such button. In
// the release of the left button it is no longer among those held, which is why
// PaintBoxCircuitMouseUp tests button() instead.
bool GaucheTenu(const QMouseEvent* event) {
    return event->buttons() & Qt::LeftButton;
}

} // namespace

TPaintBoxCircuit::TPaintBoxCircuit(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true); // the pointer shape follows moves with no button held
    setCursor(Qt::ArrowCursor);
}

void TPaintBoxCircuit::mousePressEvent(QMouseEvent* event) {
    if (SurPresse) SurPresse(event);
}

void TPaintBoxCircuit::mouseMoveEvent(QMouseEvent* event) {
    if (SurMouvement) SurMouvement(event);
}

void TPaintBoxCircuit::mouseReleaseEvent(QMouseEvent* event) {
    if (SurRelachement) SurRelachement(event);
}

void TPaintBoxCircuit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (SurPeinture) SurPeinture(painter);
}

void TFormEditeurCourse::ButtonContinuClick() {
    ExecuterGarde([this] {
        ChoisirModeTrait(etat_);
        MettreAJour();
    });
}

void TFormEditeurCourse::ButtonRemplissageCircuitClick() {
    ExecuterGarde([this] {
        ChoisirModeZonage(etat_, ComboBoxCouleur->currentText().toStdString());
        MettreAJour();
    });
}

// Choosing a colour also switches to the fill mode, even from a track mode.
void TFormEditeurCourse::ComboBoxCouleurChange() {
    ButtonRemplissageCircuitClick();
}

void TFormEditeurCourse::PaintBoxCircuitMouseDown(QMouseEvent* event) {
    ExecuterGarde([&] {
        // Closes whatever is still pending, so that this press starts a step of its own.
        TerminerEtape();
        PresserCircuit(etat_, *this, GaucheTenu(event), PositionSouris(event));
        PresserPiste(etat_, *this, GaucheTenu(event), PositionSouris(event));
        // A fill or a start point is a step of its own; a stroke ends at the release.
        TerminerEtape();
    });
}

void TFormEditeurCourse::PaintBoxCircuitMouseMove(QMouseEvent* event) {
    ExecuterGarde([&] {
        // No step is closed during a move: a whole drag stays one undo step until the release.
        SurvolerCircuit(etat_, *this, GaucheTenu(event), PositionSouris(event));
        SurvolerPiste(etat_, *this, GaucheTenu(event), PositionSouris(event));
    });
}

void TFormEditeurCourse::PaintBoxCircuitMouseUp(QMouseEvent* event) {
    // Releasing another button during a left drag must not end the drag.
    if (event->button() != Qt::LeftButton) return;
    ExecuterGarde([&] {
        // Before TerminerEtape, because the checkpoint line enters the drawing here and must
        // belong to the step being closed.
        RelacherPiste(etat_, *this, PositionSouris(event));
        TerminerEtape();
    });
}

void TFormEditeurCourse::PaintBoxCircuitPaint(QPainter& painter) {
    ExecuterGarde([&] {
        if (!etat_.ImageCircuit) return; // no drawing: the window's background shows
        TBitmap& b = *etat_.ImageCircuit;
        // The QImage wraps the bitmap's memory without copying it, so the bitmap must outlive
        // `vue` and its rows must follow each other from Ligne(0), four bytes a pixel: a width of
        // 640 gives 2560 bytes a row.
        const QImage vue(reinterpret_cast<const uchar*>(b.Ligne(0)), b.Width(), b.Height(),
                         b.Width() * 4, QImage::Format_RGBX8888);
        painter.drawImage(QPoint(0, 0), vue);
        PeindreSurcouche(painter);
    });
}

// A hidden check window gives an empty list, so its rings are no longer drawn even if the window
// still holds places.
std::vector<TPoint> TFormEditeurCourse::LieuxSignales() const {
    if (!verification_ || !verification_->isVisible()) return {};
    return verification_->Lieux();
}

void TFormEditeurCourse::PeindreSurcouche(QPainter& painter) {
    if (anneauxAllumes_) {
        painter.setBrush(Qt::NoBrush);
        for (const TPoint& p : LieuxSignales()) {
            // An odd size centres the ring on the pixel: for X = 100 the box covers 88 to 112. The
            // thin white ring over the wider black one stays visible on dark and light colours.
            const QRect anneau(p.X - 12, p.Y - 12, 25, 25);
            painter.setPen(QPen(Qt::black, 3));
            painter.drawEllipse(anneau);
            painter.setPen(QPen(Qt::white, 1));
            painter.drawEllipse(anneau);
        }
    }
    if (etat_.TraceCheckpoint) {
        const std::optional<int> k = etat_.CouleurCheckpoint;
        // Black when no checkpoint colour is left: the line can still be dragged, and
        // RelacherPiste refuses it.
        const TCouleur c = k ? CouleursCheckpoints[static_cast<std::size_t>(*k)].Couleur : clNoir;
        painter.setPen(QPen(CouleurQt(c), LargeurCheckpoint, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(etat_.DebutCheckpoint.X, etat_.DebutCheckpoint.Y, etat_.FinCheckpoint.X,
                         etat_.FinCheckpoint.Y);
    }
    // Start points: numbered discs over the drawing, never in it.
    QFont police = painter.font();
    // A size in pixels, not points, keeps the digit in proportion to the 13-pixel disc whatever
    // the screen's resolution.
    police.setPixelSize(9);
    police.setBold(true);
    painter.setFont(police);
    for (std::size_t k = 0; k < etat_.Departs.Points.size(); ++k) {
        const auto& p = etat_.Departs.Points[k];
        if (!p) continue;
        const QRect disque(p->X - 6, p->Y - 6, 13, 13);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::yellow);
        painter.drawEllipse(disque);
        painter.drawText(disque, Qt::AlignCenter, QString::number(k + 1));
    }
}

void TFormEditeurCourse::Redessiner() {
    // repaint() paints at once, where update() would wait for the event loop. It must therefore
    // not be called from the painting code itself, which would then re-enter.
    PaintBoxCircuit->repaint();
}

void TFormEditeurCourse::DefinirPointeur(TPointeur p) {
    switch (p) {
    case TPointeur::Fleche:
        PaintBoxCircuit->setCursor(Qt::ArrowCursor);
        break;
    case TPointeur::Croix:
        PaintBoxCircuit->setCursor(Qt::CrossCursor);
        break;
    case TPointeur::Main:
        PaintBoxCircuit->setCursor(Qt::PointingHandCursor);
        break;
    }
}

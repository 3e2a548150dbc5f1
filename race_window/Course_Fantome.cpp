// The record's car replayed from its file, and its marker, trail and label over the board.
#include "Course_Fantome.h"

#include "ConversionsQt.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace {

// The ghost is seen through: this much of its colour over the board.
constexpr int OpaciteFantome = 128; // of 255
constexpr int RayonFantome = 6;

// The image borrows the bitmap's memory without copying it, so painting changes the copy directly
// and the bitmap must outlive the view. The stride of four bytes per pixel relies on rows that
// follow each other without padding, starting at row 0.
QImage Vue(TBitmap& copie) {
    // Straight into the copy's words (RGBX8888).
    return QImage(reinterpret_cast<uchar*>(copie.Ligne(0)), copie.Width(), copie.Height(),
                  copie.Width() * 4, QImage::Format_RGBX8888);
}

} // namespace

// Finds the best record for this track and lap target, opens the replay it names, then plays that
// replay again on the circuit to collect the places of the record holder's car. Any step that
// fails, by an empty result or an exception, ends in no ghost.
std::optional<TFantome> ChargerFantome(const TRenseignementCircuit& circuit,
                                       const std::string& sha256, int tours) {
    try {
        const std::string chemin = CheminRecords();
        if (chemin.empty()) return std::nullopt;
        const std::optional<TRecord> record = TRecords::Lire(chemin).Meilleur(sha256, tours, false);
        if (!record) return std::nullopt;
        const TRejeu rejeu = LireRejeu(DossierRejeuxRecords() + "/" + record->Rejeu);
        // The replay must itself be of this track and lap target, or its positions would be drawn
        // over a board they don't belong to.
        if (rejeu.Piste.Sha256 != sha256 || rejeu.Entete.ToursAFaire != tours) return std::nullopt;
        int joueur = -1;
        // The record gives a name, not a seat: the first person whose displayed name equals it is
        // taken, and the loop stops there, so a later namesake is ignored.
        for (int j = 0; j < static_cast<int>(rejeu.Entete.Joueurs.size()) && joueur < 0; ++j)
            if (!rejeu.Entete.Joueurs[j].Ordinateur && NomJoueur(rejeu.Entete, j) == record->Nom)
                joueur = j;
        if (joueur < 0) return std::nullopt;
        TFantome fantome{record->Nom, record->Coups, {}};
        // A call without a move adds the car's place at that moment, and each of its own moves
        // adds its arrival; other players' moves are skipped. With the start reported first,
        // Positions[k] is where the car stands after k moves.
        RejouerCoups(circuit, rejeu,
                     [&](const TPartieCourse& partie, const TCoupJoue* coup, const TClicRejeu*) {
                         if (!coup)
                             fantome.Positions.push_back(partie.Joueur(joueur).DernierePosition());
                         else if (coup->Joueur == joueur)
                             fantome.Positions.push_back(coup->Arrivee);
                     });
        if (fantome.Positions.empty()) return std::nullopt;
        return fantome;
    } catch (const std::exception&) {
        return std::nullopt; // a record whose replay is gone or damaged shows no ghost
    }
}

int CoupsDuJoueur(const TJournalCourse& journal, int joueur) {
    return static_cast<int>(std::count_if(journal.Coups().begin(), journal.Coups().end(),
                                          [&](const TCoupJoue& c) { return c.Joueur == joueur; }));
}

TPoint PositionFantome(const TFantome& fantome, int coups) {
    // A negative count gives the first place and one past the end gives the last: with 5
    // positions, 9 moves read index 4, so the ghost waits where it finished. The list must not be
    // empty, which ChargerFantome ensures for the ghosts it returns.
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(std::max(coups, 0)),
                                                fantome.Positions.size() - 1);
    return fantome.Positions[k];
}

void DessinerFantome(TBitmap& copie, const TFantome& fantome, int coups, TCouleur couleur) {
    // Has to come before size() - 1 below, which would wrap on an empty list.
    if (fantome.Positions.empty()) return;
    QImage vue = Vue(copie);
    QPainter p(&vue);
    p.setRenderHint(QPainter::Antialiasing, false);
    QColor c = CouleurQt(couleur);
    c.setAlpha(OpaciteFantome);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(coups, 0)),
                                                fantome.Positions.size() - 1);
    QPolygon trace;
    for (std::size_t k = 0; k <= n; ++k)
        trace << QPoint(fantome.Positions[k].X, fantome.Positions[k].Y);
    p.setPen(QPen(c, 2));
    p.setBrush(Qt::NoBrush);
    // With 0 moves the trail is a single point, so only the marker is drawn.
    if (trace.size() > 1) p.drawPolyline(trace);
    const TPoint ici = fantome.Positions[n];
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPoint(ici.X, ici.Y), RayonFantome, RayonFantome);
}

std::string TexteFantome(const std::optional<TFantome>& fantome) {
    if (!fantome) return "Pas encore de record sur cette piste";
    return "Record : " + fantome->Nom + ", " + std::to_string(fantome->Coups) + " coups";
}

void DessinerTexteFantome(TBitmap& copie, const std::optional<TFantome>& fantome) {
    QImage vue = Vue(copie);
    QPainter p(&vue);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    p.setFont(f);
    const QString t = TexteQt(TexteFantome(fantome));
    // The 16 pixels are a margin of 8 on each side of the text, and the left one is applied again
    // when the text is drawn. The font must already be set, since the width is measured with it.
    const int largeur = p.fontMetrics().horizontalAdvance(t) + 16;
    const QRect r(8, 452, largeur, 22);
    p.setPen(QColor(255, 255, 255));
    p.setBrush(QColor(0, 0, 0, 190));
    // A one-pixel outline drawn by drawRect reaches one pixel beyond the rectangle's width and
    // height; the shrink keeps it inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.drawText(r.adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, t);
}

// Race aids over a copy of the board: trails, the ideal line, the standings and help panels.
#include "Course_Aides.h"

#include "Canvas.h"
#include "ConversionsQt.h"
#include "Course_Regles.h"
#include "Course_Sortie.h"
#include "Course_Traces.h"
#include "Verifier_Trace.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <utility>

const char* const TexteAide[] = {
    "Touches de la course",
    "F1 : afficher ou cacher cette aide",
    "Tab (maintenue) : classement",
    "T : traces des voitures",
    "G : ligne idéale du joueur qui joue",
    "R : voiture du record (fantôme)",
    "Ctrl+Z : reprendre le dernier coup",
    "Flèches : déplacer le pointeur (Maj : 5 pixels)",
    "Espace ou Entrée : jouer au pointeur",
    "Ctrl+S : enregistrer le rejeu",
    "Ctrl+Plus, Ctrl+Moins, Ctrl+0 : taille du plateau",
    nullptr,
};

namespace {

// A dark translucent panel with its text, in the window's small font.
void Panneau(QPainter& p, const QRect& r) {
    // The white pen stays set on return, and the callers draw their text with it.
    p.setPen(QColor(255, 255, 255));
    p.setBrush(QColor(0, 0, 0, 190));
    // Qt's outline reaches one pixel past the rectangle's width and height, so shrinking by one
    // keeps the border inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

// The rules page, and the keys under it in two columns.
void PanneauAide(QPainter& p) {
    const QPoint regles((LargeurRendu - LargeurRegles) / 2, 8);
    DessinerRegles(p, regles);
    int n = 0;
    while (TexteAide[n])
        ++n;
    // The title, then the keys down the left column and on down the right one.
    const int parColonne = n / 2;
    const QRect r(regles.x(), regles.y() + HauteurRegles + 6, LargeurRegles,
                  16 * (1 + parColonne) + 12);
    Panneau(p, r);
    for (int k = 0; k < n; ++k) {
        QFont f = p.font();
        f.setBold(k == 0);
        p.setFont(f);
        const int rang = k == 0 ? 0 : 1 + (k - 1) % parColonne;
        const int colonne = k == 0 ? 0 : (k - 1) / parColonne;
        p.drawText(r.left() + 10 + 290 * colonne, r.top() + 18 + 16 * rang,
                   QString::fromUtf8(TexteAide[k]));
    }
}

void PanneauClassement(QPainter& p, const TPartieCourse& partie, const TDeroulementCourse& d) {
    const std::vector<TPlace> places = Classement(partie);
    const QRect r(8, 8, 392, 26 + 18 * static_cast<int>(places.size()));
    Panneau(p, r);
    const int colonnes[] = {r.left() + 8, r.left() + 54, r.left() + 190, r.left() + 250,
                            r.left() + 330};
    const char* titres[] = {"Place", "Joueur", "Tours", "Checkpoint", "Coups"};
    for (int c = 0; c < 5; ++c)
        p.drawText(colonnes[c], r.top() + 17, QString::fromUtf8(titres[c]));
    int y = r.top() + 35;
    for (const TPlace& place : places) {
        const auto k = static_cast<std::uint8_t>(place.Joueur);
        if (place.Joueur == partie.JoueurCourant && !d.Terminee())
            p.drawText(colonnes[0] - 6, y, QStringLiteral("▶"));
        p.drawText(colonnes[0] + 6, y, QString::number(place.Place));
        p.fillRect(colonnes[1], y - 10, 10, 10, CouleurQt(CouleurJoueur(k, 5)));
        // A long name is cut short of the next column.
        p.drawText(colonnes[1] + 14, y,
                   p.fontMetrics().elidedText(TexteQt(NomJoueur(d.Entete(), place.Joueur)),
                                              Qt::ElideRight, colonnes[2] - colonnes[1] - 20));
        p.drawText(colonnes[2], y, QString::number(place.Tours));
        p.drawText(colonnes[3], y, QString::number(place.ProchainCheckpoint));
        p.drawText(colonnes[4], y, QString::number(place.Coups));
        y += 18;
    }
}

std::string TexteLigne(const TLigneIdeale& ligne) {
    if (!ligne.Prete) return "Ligne idéale : calcul en cours…";
    if (!ligne.Trace) return "Ligne idéale : aucun tour possible";
    // The first position is the starting point, not a move: five positions make four moves.
    // Positions must not be empty, as the subtraction is unsigned.
    const std::size_t coups = ligne.Trace->Positions.size() - 1;
    return "Ligne idéale : " + std::to_string(coups) + " coup" + (coups > 1 ? "s" : "") +
           (ligne.Prouvee ? " (optimale)" : "");
}

} // namespace

void DessinerAides(TBitmap& copie, const TAides& aides, const TPartieCourse& partie,
                   const TDeroulementCourse& deroulement, const TLigneIdeale& ligne,
                   const TSuiviCourse* suivi) {
    if (aides.Traces)
        DessinerTraces(copie, partie, deroulement.Journal().Coups(),
                       [](std::uint8_t j) { return CouleurJoueur(j, 5); });
    // A race that is over has no car to play: no line to follow.
    const bool ligneMontree = aides.Ligne && !deroulement.Terminee();
    if (ligneMontree && ligne.Prete && ligne.Trace)
        DessinerLigne(copie, *ligne.Trace,
                      CouleurJoueur(static_cast<std::uint8_t>(std::max(ligne.Joueur, 0)), 5),
                      false); // the car marks the start
    const QRect bandeau = suivi ? DessinerSuivi(copie, partie, *suivi) : QRect();
    if (!ligneMontree && !aides.Classement && !aides.Aide) return;
    // Text goes through Qt, straight into the copy's words (RGBX8888).
    QImage vue(reinterpret_cast<uchar*>(copie.Ligne(0)), copie.Width(), copie.Height(),
               copie.Width() * 4, QImage::Format_RGBX8888);
    QPainter p(&vue);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    p.setFont(f);
    if (ligneMontree) {
        const QString t = TexteQt(TexteLigne(ligne));
        const QRect r = EtiquetteLigne(p.fontMetrics().horizontalAdvance(t), partie, bandeau);
        Panneau(p, r);
        p.drawText(r.adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, t);
    }
    if (aides.Classement) PanneauClassement(p, partie, deroulement);
    if (aides.Aide) PanneauAide(p);
}

QRect EtiquetteLigne(int largeurTexte, const TPartieCourse& partie, const QRect& bandeau) {
    return PlacerBlocLibre(QSize(largeurTexte + 16, 22), partie, bandeau);
}

void DessinerClignotement(TBitmap& copie, const TPartieCourse& partie) {
    if (partie.JoueurCourant >= partie.NombreJoueurs()) return;
    const TJoueurInfos& j = partie.Joueur(partie.JoueurCourant);
    // The outline's own box, white, with a dark edge just outside so that it shows on any
    // ground; a huge circle is drawn where it crosses the board.
    const auto borne = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, -(1 << 30), 1 << 30));
    };
    TCanvas c(copie);
    c.Etat().StylePinceau = TBrushStyle::bsClear;
    const std::int64_t r = j.RayonCible;
    for (const auto& [ecart, couleur] : {std::pair{1, clNoir}, std::pair{0, clBlanc}})
        if (r + ecart > 0) {
            c.Etat().CouleurCrayon = couleur;
            c.Ellipse(borne(j.Cible.X - r - ecart), borne(j.Cible.Y - r - ecart),
                      borne(j.Cible.X + r + ecart), borne(j.Cible.Y + r + ecart));
        }
}

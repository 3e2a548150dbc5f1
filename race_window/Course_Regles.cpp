// The rules page: fixed places on a 600x300 page, its picture played and drawn by the
// race's own routines.
#include "Course_Regles.h"

#include "ConversionsQt.h"
#include "Course_Moteur.h"
#include "Course_Sortie.h"
#include "Course_TerrainsCircuit.h"

#include <QFont>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

// The names are also keys: CouleurTerrain looks each one up in Terrains by exact spelling, so a
// name changed here alone turns its sample black.
const TRegleTerrain ReglesTerrains[5] = {
    {"Route", "la voiture roule librement."},
    {"Herbe", "cercle de rayon 5 pendant 2 coups."},
    {"Sable", "cercle de rayon 3 pendant 3 coups."},
    {"Huile", "la voiture glisse et dévie."},
    {"Falaise", "infranchissable : arrêt juste avant."},
};

namespace {

constexpr int Echelle = 3; // of the picture
// The three moves of the picture, each inside its circle, from a car standing at Depart;
// the part of the board they cover.
constexpr TPoint Depart{12, 40};
constexpr std::array<TPoint, 3> Clics{{{20, 37}, {36, 35}, {58, 38}}};
// Columns 1 to 90 and rows 21 to 53 hold the circles whole: the first reaches left to column 2,
// and the last, centred on (80, 41), right to column 90 and down to row 51. Moving a click means
// checking this frame again.
constexpr int CadreX = 1, CadreY = 21, CadreL = 90, CadreH = 33;

// The left column ends at 286 and the right one at 586, which leaves 14 pixels between them and 14
// at the right edge of a 600-pixel page.
constexpr int ColonneGauche = 14, LargeurGauche = 272;
constexpr int ColonneDroite = 300, LargeurDroite = 286;
constexpr int HautTerrains = 58, PasTerrains = 19;

QFont Police(int pixels, bool gras) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(gras);
    return f;
}

void Titre(QPainter& p, int x, int y, const char* texte) {
    p.setFont(Police(13, true));
    p.setPen(QColor(255, 214, 110));
    p.drawText(QRect(x, y, 290, 18), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(texte));
}

void Texte(QPainter& p, const QRect& r, const char* texte) {
    p.setFont(Police(11, false));
    p.setPen(QColor(235, 235, 235));
    p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromUtf8(texte));
}

TCouleur CouleurTerrain(std::string_view nom) {
    const auto t = std::find_if(Terrains.begin(), Terrains.end(),
                                [&](const TTerrain& t) { return t.Nom == nom; });
    // A name that Terrains lacks gives black rather than an error.
    return t == Terrains.end() ? clNoir : t->Couleur;
}

} // namespace

QImage ImageTroisCoups() {
    TPartieCourse partie; // no picture, no zones: the moves follow the momentum rule alone
    partie.Joueurs.push_back(std::make_unique<TJoueurInfos>(Depart));
    CalculerCibles(partie);
    DessinerPlateau(partie);
    for (const TPoint& clic : Clics) {
        // A refused click ends the sequence, since the clicks after it were chosen from the
        // position it would have reached; the picture then shows fewer moves.
        if (!CoupValide(partie, 0, clic)) break;
        JouerCoup(partie, 0, clic);
        DessinerPlateau(partie); // over the drawings before
    }
    const TBitmap& rendu = *partie.Rendu;
    // This image only borrows the bitmap's pixels, so it is valid no longer than partie. It reads
    // the rows as one block from row 0, four bytes a pixel with no padding between rows.
    const QImage plateau(reinterpret_cast<const uchar*>(rendu.Ligne(0)), rendu.Width(),
                         rendu.Height(), rendu.Width() * 4, QImage::Format_RGBX8888);
    // The copy takes the pixels out of the borrowed memory, so the returned image outlives the
    // race. The default scaling does no smoothing: each board pixel becomes a 3x3 block, and 90x33
    // becomes 270x99.
    QImage image = plateau.copy(CadreX, CadreY, CadreL, CadreH)
                       .scaled(CadreL * Echelle, CadreH * Echelle)
                       .convertToFormat(QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    const auto ecran = [](TPoint q) {
        // The half pixel aims at the middle of the enlarged block, not its corner: (12, 40) lands
        // on (34.5, 58.5).
        return QPointF((q.X - CadreX + 0.5) * Echelle, (q.Y - CadreY + 0.5) * Echelle);
    };
    const std::vector<TPoint>& positions = partie.Joueur(0).Positions;
    for (std::size_t k = 1; k < positions.size(); ++k)
        p.drawLine(ecran(positions[k - 1]), ecran(positions[k]));
    return image;
}

QRect RectImageTroisCoups() {
    // One pixel in from the column, to leave room for the frame that Composer draws around it: 270
    // pixels of picture and one of frame on each side fill the 272 of LargeurGauche.
    return QRect(ColonneGauche + 1, 146, CadreL * Echelle, CadreH * Echelle);
}

QRect RectEchantillon(int k) {
    // Two pixels down, a 14-pixel sample sits in the middle of its 18-pixel row; the last one, k =
    // 4, starts at 136 and ends above the title at 160.
    return QRect(ColonneDroite, HautTerrains + PasTerrains * k + 2, 14, 14);
}

namespace {

void Composer(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(255, 255, 255));
    p.setBrush(QColor(24, 28, 38));
    // An outline drawn with a one-pixel pen covers one pixel more than the size given, hence the -
    // 1 to keep the right and bottom edges on the page.
    p.drawRect(0, 0, LargeurRegles - 1, HauteurRegles - 1);
    p.setFont(Police(16, true));
    p.drawText(QRect(ColonneGauche, 8, 400, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Règles du jeu"));

    Titre(p, ColonneGauche, 38, "Un coup");
    Texte(p, QRect(ColonneGauche, 58, LargeurGauche, 80),
          "Chaque voiture garde son élan : son coup doit finir dans un cercle de rayon 10, "
          "centré là où la mènerait son dernier déplacement répété. Un clic dans le cercle "
          "joue le coup. Au départ, le cercle entoure la voiture.");
    const QRect r = RectImageTroisCoups();
    p.drawImage(r.topLeft(), ImageTroisCoups());
    p.setPen(QColor(255, 255, 255));
    // The dark brush of the background is still set here and would fill the frame over the picture
    // just drawn.
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(-1, -1, 0, 0));
    Texte(p, QRect(ColonneGauche, r.bottom() + 8, LargeurGauche, 40),
          "Trois coups et leurs cercles : chaque trait va de la voiture au centre de son "
          "cercle suivant, au bout du même déplacement.");

    Titre(p, ColonneDroite, 38, "Les terrains");
    for (int k = 0; k < static_cast<int>(std::size(ReglesTerrains)); ++k) {
        const TRegleTerrain& t = ReglesTerrains[k];
        const QRect e = RectEchantillon(k);
        p.fillRect(e, CouleurQt(CouleurTerrain(t.Nom)));
        // Set again for each row, because Texte leaves its own grey pen behind at the end of the
        // row before.
        p.setPen(QColor(255, 255, 255));
        p.setBrush(Qt::NoBrush);
        p.drawRect(e.adjusted(-1, -1, 0, 0));
        p.setFont(Police(11, true));
        const QRect ligne(ColonneDroite + 22, HautTerrains + PasTerrains * k, 56, 18);
        p.drawText(ligne, Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(t.Nom));
        Texte(p, QRect(ColonneDroite + 78, ligne.top() + 2, LargeurDroite - 78, 18), t.Effet);
    }

    Titre(p, ColonneDroite, 160, "Checkpoints et tours");
    Texte(p, QRect(ColonneDroite, 180, LargeurDroite, 60),
          "Les lignes de couleur, les checkpoints, se passent dans l'ordre ; la dernière est "
          "l'arrivée. Les passer toutes fait un tour. Une ligne passée hors de son ordre ne "
          "compte pas.");

    Titre(p, ColonneDroite, 242, "Les ordinateurs");
    Texte(p, QRect(ColonneDroite, 262, LargeurDroite, 56),
          "Débutant : lent et prudent, à la portée de tous.\n"
          "Pilote : des lignes sûres, un peu plus longues.\n"
          "Champion : la meilleure ligne trouvée, au par.");
}

} // namespace

const QImage& ImageRegles() {
    // Composed once, in the board's own format: the F1 panel and the dialog show the same
    // pixels (text blends differently on other surfaces).
    static const QImage image = [] {
        // The painting needs a running Qt application for its fonts, so the first call must come
        // after that is created; later calls return the same image.
        QImage i(LargeurRegles, HauteurRegles, QImage::Format_RGBX8888);
        i.fill(Qt::black);
        QPainter p(&i);
        Composer(p);
        return i;
    }();
    return image;
}

void DessinerRegles(QPainter& p, QPoint origine) {
    p.drawImage(origine, ImageRegles());
}

TPageRegles::TPageRegles(QWidget* parent) : QWidget(parent) {
    setFixedSize(LargeurRegles, HauteurRegles);
}

void TPageRegles::paintEvent(QPaintEvent*) {
    QPainter p(this);
    DessinerRegles(p, QPoint(0, 0));
}

TDialogueRegles::TDialogueRegles(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Règles du jeu"));
    // The width adds a margin of 8 on each side. The height adds 8 above the page, 8 below it, 25
    // for the button and 8 under that, 49 in all; a change to the button's height must be carried
    // over here.
    setFixedSize(LargeurRegles + 16, HauteurRegles + 49);
    // The dialog is the parent of both the page and the button, so Qt deletes them with it.
    Page = new TPageRegles(this);
    Page->move(8, 8);
    Fermer = new QPushButton(QStringLiteral("Fermer"), this);
    // The button's right edge falls at LargeurRegles + 8, in line with the page's.
    Fermer->setGeometry(LargeurRegles + 8 - 80, HauteurRegles + 16, 80, 25);
    Fermer->setDefault(true);
    connect(Fermer, &QPushButton::clicked, this, &QDialog::accept);
}

// The rules of the game on one page: a move and its circle (a picture the engine draws),
// the terrains, checkpoints and laps, the computers' levels. The race window's F1 panel
// and the launcher's players' dialog show the same page.
#pragma once

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QWidget>

class QPainter;
class QPushButton;

constexpr int LargeurRegles = 600;
constexpr int HauteurRegles = 320;

// The page, its own background included, composed at first use (on the user-interface
// thread), and drawn with its top-left corner at `origine`.
const QImage& ImageRegles();
void DessinerRegles(QPainter& p, QPoint origine);

// Three moves from a standing start and the circle of each, then the next one: the board
// as the race draws it (DessinerPlateau, without a picture, keeps every drawing), the moves
// played by the engine on a track without zones, cut to the moves and shown three times
// larger, the path between the positions drawn over it.
QImage ImageTroisCoups();
// Where the page shows that picture, and the swatch of terrain k (in the page's order:
// Route, Herbe, Sable, Huile, Falaise), from the page's corner.
QRect RectImageTroisCoups();
QRect RectEchantillon(int k);
// The terrains in the page's order, with what each does on the bundled tracks.
struct TRegleTerrain {
    const char* Nom;
    const char* Effet;
};
extern const TRegleTerrain ReglesTerrains[5];

// The page as a widget of its own size.
class TPageRegles : public QWidget {
    Q_OBJECT
  public:
    explicit TPageRegles(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// "Règles du jeu": the page and a button that closes it.
class TDialogueRegles : public QDialog {
    Q_OBJECT
  public:
    explicit TDialogueRegles(QWidget* parent = nullptr);
    TPageRegles* Page;
    QPushButton* Fermer;
};

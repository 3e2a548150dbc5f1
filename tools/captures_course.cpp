// Takes the README's pictures of races from the real race window: a race against
// computers, then the same race with trails and the standings panel, then the banner and
// the news of its first lap, the ideal line's clicks, and the board at scale 2.
// Usage (under an X server): virolac-captures-course PISTE DOSSIER_IMAGES
#include "BoiteMessage.h"
#include "BoiteMessageQt.h"
#include "Captures_Clavier.h"
#include "Course.h"
#include "Solveur_Pilote.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTimer>

#include <iostream>

namespace {

void Attendre(int ms) {
    QEventLoop boucle;
    QTimer::singleShot(ms, &boucle, &QEventLoop::quit);
    boucle.exec();
}

// Boxes (the result of the race) are answered at once: the pictures are of the board.
class TBoiteSilencieuse : public TBoiteMessage {
  public:
    void Afficher(TGenreMessage, const std::string& texte) override { std::cerr << texte << '\n'; }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::cerr << "usage : virolac-captures-course PISTE DOSSIER_IMAGES\n";
        return 2;
    }
    const QString images = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    DefinirBoiteMessage(std::make_shared<TBoiteSilencieuse>());
    TCourseMain fenetre;
    fenetre.show();
    // One person (driven here like a good player) against a pilot and a champion.
    TEnteteRejeu entete = EnteteCourse(3, 2, TNiveau::Pilote, 2);
    entete.Joueurs[2].Niveau = TNiveau::Champion;
    fenetre.DemarrerCourse(entete, argv[1]);
    auto solveur = std::make_shared<const TSolveur>(fenetre.Partie()->Circuit);
    TPilote personne(solveur, TNiveau::Pilote, 42);
    // The race goes on, the person playing at its turns, until `assez` says stop.
    const auto jouerJusqua = [&](const auto& assez) {
        while (!assez() && !fenetre.Deroulement().Terminee()) {
            if (!fenetre.OrdinateurAuVolant()) {
                const TPoint p = personne.Choisir(TCarteSolveur::EtatJoueur(*fenetre.Partie(), 0));
                fenetre.FormMouseMove(p.X, p.Y);
                fenetre.FormMouseDown(p.X, p.Y);
            }
            Attendre(50);
        }
    };
    jouerJusqua([&] { return fenetre.Deroulement().Journal().Taille() >= 40; });
    // A computer to play: its circle and aim line are on the board during its pause.
    while (!fenetre.OrdinateurAuVolant())
        Attendre(20);
    Attendre(200);
    fenetre.grab().save(images + "/course_ordinateurs.png");
    Touche(fenetre, Qt::Key_T);
    Touche(fenetre, Qt::Key_Tab);
    Attendre(100);
    fenetre.grab().save(images + "/course_aides.png");
    Touche(fenetre, Qt::Key_Tab, QEvent::KeyRelease);
    Touche(fenetre, Qt::Key_T);
    // The first lap of the race, told over the board while the person is to play: the
    // banner names it, the news the lap.
    jouerJusqua(
        [&] { return !fenetre.Deroulement().Annonces().empty() && !fenetre.OrdinateurAuVolant(); });
    Attendre(100);
    fenetre.grab().save(images + "/course_bandeau.png");
    // The ideal line of the person to move: its clicks, the next one ringed, and where they
    // lead.
    Touche(fenetre, Qt::Key_G);
    while (!fenetre.Ligne().Prete)
        Attendre(20);
    Attendre(100);
    fenetre.grab().save(images + "/course_ligne.png");
    Touche(fenetre, Qt::Key_G);
    // The same board at scale 2.
    fenetre.DefinirEchelle(2);
    Attendre(100);
    fenetre.grab().save(images + "/course_zoom.png");
    fenetre.DefinirEchelle(1);
    return 0;
}

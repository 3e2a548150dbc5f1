// Takes the docs' picture of a replay watched in the real race window: halfway through the
// race, paused, with the cars' trails.
// Usage: virolac-captures-revoir REJEU.vlr IMAGE.png
#include "BoiteMessage.h"
#include "Captures_Clavier.h"
#include "Course.h"
#include "Course_Revoir.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::cerr << "usage : virolac-captures-revoir REJEU.vlr IMAGE.png\n";
        return 2;
    }
    try {
        TCourseMain fenetre;
        fenetre.show();
        fenetre.Revoir(argv[1]);
        const std::size_t milieu = fenetre.RejeuVu()->NombreCoups() / 2;
        while (fenetre.RejeuVu()->Coup() < milieu)
            Touche(fenetre, Qt::Key_Right);
        Touche(fenetre, Qt::Key_T);
        QApplication::processEvents();
        if (!fenetre.grab().save(QString::fromLocal8Bit(argv[2]))) return 2;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}

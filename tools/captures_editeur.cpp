// Drives the real launcher and editor through the track workshop with mouse events and stops
// at one stage, so that scripts/captures.sh can photograph the real windows for the README.
// usage: virolac-captures-editeur ETAPE DOSSIER
//   ETAPE: "dessin" (the ring drawn, zoned, its checkpoints and starts), "verification" (the
//   track saved in DOSSIER and its check shown), "course" (a race opened by "Essayer", a
//   few moves played). The windows' places go to DOSSIER/fenetres.txt as "name x y w h".
#include "BoiteMessage.h"
#include "BoiteMessageQt.h"
#include "Course.h"
#include "CourseDemarreUnit.h"
#include "Course_Editeur.h"
#include "EditeurPilote.h"
#include "Editeur_Verification.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

struct TNomFixe : TDialogueChemin {
    std::string chemin;
    bool Executer(std::string& c) override {
        c = chemin;
        return true;
    }
};

void Noter(const QString& dossier, const QString& nom, const QWidget& w) {
    QFile f(dossier + "/fenetres.txt");
    if (!f.open(QIODevice::Append | QIODevice::Text)) return;
    const QRect r = w.frameGeometry();
    QTextStream(&f) << nom << ' ' << r.x() << ' ' << r.y() << ' ' << r.width() << ' ' << r.height()
                    << '\n';
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fputs("usage : virolac-captures-editeur dessin|verification|course DOSSIER\n", stderr);
        return 2;
    }
    const QString etape = QString::fromLocal8Bit(argv[1]);
    const QString dossier = QString::fromLocal8Bit(argv[2]);
    QApplication::setQuitOnLastWindowClosed(false);
    DefinirBoiteMessage(std::make_shared<TBoiteMessageQt>());

    TFormEditeurCourse editeur;
    auto nom = std::make_unique<TNomFixe>();
    nom->chemin = (dossier + "/anneau").toStdString();
    editeur.DefinirDialoguePiste(std::move(nom));
    TCourseDemarreur lanceur(&editeur);
    lanceur.NbJoueurs->setValue(1);
    lanceur.show();

    QTimer::singleShot(300, [&] {
        QTest::mouseClick(lanceur.Editeur, Qt::LeftButton);
        pilote::DessinerAnneau(editeur);
        pilote::PlacerDeparts(editeur);
        Noter(dossier, "editeur", editeur);
        if (etape == "dessin") return;
        editeur.EnregistrerPiste1->trigger();
        TDialogueVerificationPiste* resultat = editeur.DialogueVerification();
        Noter(dossier, "verification", *resultat);
        if (etape == "verification") return;
        while (resultat->EnCours())
            QTest::qWait(50);
        QTest::mouseClick(resultat->ButtonEssayer, Qt::LeftButton);
        TCourseMain* course = lanceur.Courses().back();
        course->move(120, 60);
        course->raise();
        for (int coup = 0; coup < 14; ++coup) {
            const TPoint p = pilote::CoupSuivant(*course->Partie(), 0);
            QTest::mouseClick(course, Qt::LeftButton, {}, QPoint(p.X, p.Y));
        }
        QTest::mouseMove(course, QPoint(500, 300));
        Noter(dossier, "course", *course);
    });
    return QApplication::exec();
}

// Start-up: the application, the launcher (main window), the hidden editor, the event loop.
#include "BoiteMessage.h"
#include "BoiteMessageQt.h"
#include "CourseDemarreUnit.h"
#include "Course_Editeur.h"
#include "Demarreur.h"
#include "DossierPistes.h"
#include "EcritureSure.h"
#include "FichiersDonnes.h"
#include "Traductions.h"

#include <QApplication>
#include <QSettings>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

// The backstop: an exception that escapes a handler must never cross Qt's event loop.
class TApplicationVirolac : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* objet, QEvent* evenement) override {
        try {
            return QApplication::notify(objet, evenement);
        } catch (const std::exception& e) {
            Signaler(e.what());
        } catch (...) {
            Signaler("Erreur inconnue");
        }
        return false;
    }

  private:
    static void Signaler(const std::string& texte) {
        QTimer::singleShot(
            0, [texte] { BoiteMessage().Afficher(TGenreMessage::ErreurNonTraitee, texte); });
    }
};

} // namespace

int main(int argc, char** argv) {
    PreparerSignauxEcriture();
    const std::vector<std::string> arguments(argv, argv + argc);
    // The game's own options, each at most once; Qt's own are Qt's to judge.
    for (const char* option : {kOptionPistesUtilisateur})
        if (std::count(arguments.begin(), arguments.end(), option) > 1) {
            std::fprintf(stderr, "virolac : l'option %s est donnée deux fois\n", option);
            return 2;
        }

    // The board is 640x480 pixels, one screen pixel each: no scaling on high-DPI screens.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");

    TApplicationVirolac application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Virolac"));
    QApplication::setQuitOnLastWindowClosed(false);
    const auto traductions = InstallerTraductionsQt();
    DefinirBoiteMessage(std::make_shared<TBoiteMessageQt>());
    // The files given (Qt has taken its own options out of argv), named from the folder the
    // game starts in, before the menu's start changes it.
    const TFichiersDonnes fichiers =
        AnalyserFichiers(std::vector<std::string>(argv + 1, argv + argc), DossierCourant());
    // From the desktop menu: the user's own tracks folder, filled with the bundled tracks.
    // From a shell: the current folder, whatever it holds.
    const bool menu = OptionPistesUtilisateur(arguments);
    if (menu) {
        const std::string erreur = EntrerDossierPistesUtilisateur(
            QCoreApplication::applicationDirPath().toStdString() + "/" VIROLAC_DONNEES_RELATIF);
        if (!erreur.empty()) AfficherErreur(erreur);
    }

    TFormEditeurCourse editeur;
    TCourseDemarreur demarreur(&editeur);
    // From the menu, the players' set-up is the one of the last run, kept in the user's
    // configuration folder ($XDG_CONFIG_HOME/virolac/virolac.ini).
    if (menu)
        demarreur.RetenirReglage(
            std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                        QStringLiteral("virolac"), QStringLiteral("virolac")));
    demarreur.show();
    QTimer::singleShot(0, &demarreur,
                       [&] { ExecuterGarde([&] { OuvrirFichiers(demarreur, fichiers); }); });
    const int code = QApplication::exec();
    DefinirBoiteMessage(nullptr);
    return code;
}

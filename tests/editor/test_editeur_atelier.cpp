// The editor as a track workshop, driven with real events: opening images, undo and redo,
// the title mark, checkpoint lines and start points, and a track written, checked and lapped.
#include "BoiteMessage.h"
#include "Course_ChargementCircuit.h"
#include "Course_Editeur.h"
#include "Course_FichePiste.h"
#include "EditeurPilote.h"
#include "Editeur_Piste.h"
#include "Editeur_Verification.h"
#include "ImageEcriture.h"
#include "ImageLecture.h"
#include "VerifierCircuit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>

#include <deque>
#include <memory>
#include <set>

using pilote::Cliquer;
using pilote::CouleurEcran;
using pilote::Glisser;

namespace {

// Colours hold red in the low byte, then green, then blue: 25500 is 0x00639C, red 0x9C and green
// 0x63, which the saved track writes as "$00639C". In the same order 0x0000FF is the red of the
// first checkpoint and 0xFF0000 the blue of the second.
constexpr TCouleur Falaise = 25500, Herbe = 52736, Route = 13553358, Sable = 52991;

// A save dialog that accepts at once with the name and filter the test has put in `nom` and
// `index`. It also keeps what the editor last proposed, so a test can check both sides of the
// exchange.
struct TDialogueImage : TDialogueEnregistrement {
    std::string nom;
    int index = 1;
    // Counts the openings, so that a test can also require that no dialog came up, as when a known
    // file is saved straight back.
    int appels = 0;
    std::string propose;
    int filtrePropose = 0;
    // Both arguments are overwritten, whatever the editor passed in, and the answer is always yes:
    // this dialog cannot play a cancelled save.
    bool Executer(std::string& n, int& i) override {
        ++appels;
        n = nom;
        i = index;
        return true;
    }
    void ProposerNom(const std::string& n, int i) override {
        propose = n;
        filtrePropose = i;
    }
};

// A path dialog answered by the test: the answers queued in `suivantes`, then `chemin`
// each time; an empty answer cancels. Records the path that each use offered.
struct TDialogueChemins : TDialogueChemin {
    std::string chemin;
    // Taken from the front, one for each opening. With `chemin` left empty, the opening after the
    // last queued answer is a cancel, which is how a test ends a dialog that comes back after a
    // refusal.
    std::deque<std::string> suivantes;
    std::vector<std::string> offerts;
    int appels = 0;
    bool Executer(std::string& c) override {
        ++appels;
        // Recorded before `c` is overwritten below: on entry it holds the path the editor offers,
        // on return the one chosen.
        offerts.push_back(c);
        if (suivantes.empty()) {
            c = chemin;
        } else {
            c = suivantes.front();
            suivantes.pop_front();
        }
        return !c.empty();
    }
};

} // namespace

class TestAtelier : public QObject {
    Q_OBJECT

    std::unique_ptr<TFormEditeurCourse> form;
    // The three dialogs belong to the form once init has handed them over. These pointers only
    // look at them and dangle as soon as the form is reset.
    TDialogueImage* image = nullptr;
    TDialogueChemins* ouverture = nullptr;
    TDialogueChemins* piste = nullptr;
    QWidget* zone = nullptr;
    std::unique_ptr<QTemporaryDir> dossier;

    // Valid only once there is a drawing, after PreparerDessin or an image opened. It refers to
    // the live picture, so a test that needs an earlier state must copy it into a TBitmap before
    // going on.
    const TBitmap& Dessin() const { return *form->Editeur().ImageCircuit; }
    std::string Chemin(const char* nom) const { return dossier->filePath(nom).toStdString(); }

  private slots:
    void init() {
        dossier = std::make_unique<QTemporaryDir>();
        form = std::make_unique<TFormEditeurCourse>();
        auto i = std::make_unique<TDialogueImage>();
        // The plain pointer is taken before the move, which leaves the unique_ptr empty. The same
        // goes for the two dialogs below.
        image = i.get();
        form->DefinirDialogueEnregistrement(std::move(i));
        auto o = std::make_unique<TDialogueChemins>();
        ouverture = o.get();
        form->DefinirDialogueOuverture(std::move(o));
        auto p = std::make_unique<TDialogueChemins>();
        piste = p.get();
        form->DefinirDialoguePiste(std::move(p));
        form->show();
        // Later tests grab the widget's pixels and send it mouse events, so the window must really
        // be on screen first. A failure here ends init and the test is not run.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        zone = form->PaintBoxCircuit;
    }
    void cleanup() {
        // The form goes first: its destruction ends a check still running, and only then is the
        // folder removed with the files that check may be reading.
        form.reset();
        dossier.reset();
    }

    void menusEtEchantillons() {
        const QList<QAction*> menus = form->menuBar()->actions();
        QCOMPARE(menus.size(), 3);
        QCOMPARE(menus[0]->text(), QString("Fichier"));
        QCOMPARE(menus[1]->text(), QString("Edition"));
        QCOMPARE(menus[2]->text(), QString("Piste"));
        const QList<QAction*> fichier = form->Fichier1->actions();
        QCOMPARE(fichier.size(), 3);
        QCOMPARE(fichier[1], form->Ouvrir1);
        QCOMPARE(form->Ouvrir1->text(), QString("Ouvrir..."));
        QCOMPARE(form->Annuler1->text(), QString("Annuler"));
        QCOMPARE(form->Retablir1->text(), QString("Rétablir"));
        QCOMPARE(form->Annuler1->shortcut(), QKeySequence("Ctrl+Z"));
        QCOMPARE(form->Retablir1->shortcuts(),
                 (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
        QCOMPARE(form->Checkpoints1->text(), QString("Checkpoints"));
        QCOMPARE(form->Departs1->text(), QString("Départs"));
        QCOMPARE(form->EnregistrerPiste1->text(), QString("Enregistrer la piste..."));
        // Each terrain's swatch is its own colour, beside the unchanged text.
        for (int i = 0; i < form->ComboBoxCouleur->count(); ++i) {
            // The swatch is rendered at 10 by 10 pixels and read at (5, 5), in its middle, away
            // from any border.
            const QImage carre = form->ComboBoxCouleur->itemIcon(i).pixmap(10, 10).toImage();
            // Stays 0, which is black, when no terrain has the item's text, so an entry out of
            // step with the terrain table shows up as a colour mismatch.
            TCouleur attendue = 0;
            for (const TTerrain& t : Terrains)
                if (form->ComboBoxCouleur->itemText(i).toStdString() == t.Nom) attendue = t.Couleur;
            QCOMPARE(CouleurEcran(carre, 5, 5), attendue);
        }
    }

    void dialoguesReelsEnFrancais_data() {
        QTest::addColumn<int>("usage");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<QStringList>("filtres");
        QTest::addColumn<QString>("offert"); // a name offered in the test's folder
        QTest::newRow("ouvrir") << int(TDialogueCheminQt::TUsage::OuvrirImage) << "Ouvrir une image"
                                << "Nom du fichier :"
                                << "Ouvrir"
                                << QStringList{"Images (*.bmp *.BMP *.gif *.GIF)",
                                               "Tous les fichiers (*)"}
                                << "";
        // The offered name has a dot in it, to check that the dialog shows it whole and does not
        // cut it as if "anneau" were an extension.
        QTest::newRow("piste") << int(TDialogueCheminQt::TUsage::EnregistrerPiste)
                               << "Enregistrer la piste"
                               << "Nom de la piste :"
                               << "Enregistrer" << QStringList{"Pistes (*.pcr)"} << "mon.anneau";
    }
    // The real dialogs, answered by a timer: French labels, their filters, the path chosen.
    void dialoguesReelsEnFrancais() {
        QFETCH(int, usage);
        QFETCH(QString, titre);
        QFETCH(QString, nom);
        QFETCH(QString, bouton);
        QFETCH(QStringList, filtres);
        QFETCH(QString, offert);
        // An open dialog accepts only a file that exists, so the one typed further down is written
        // beforehand.
        EnregistrerBMP(TBitmap(640, 480), Chemin("piste.bmp"));
        TDialogueCheminQt reel(form.get(), TDialogueCheminQt::TUsage(usage));
        QString titreVu, nomVu, boutonVu, annulerVu, offertVu, dossierVu;
        QStringList filtresVus;
        // The way out if the answer below fails: Executer blocks in the dialog's own event loop,
        // and this rejects whatever dialog is up after five seconds. The lambda captures nothing
        // because it may fire after this function has returned.
        QTimer::singleShot(5000, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        });
        // Queued before the dialog exists, it runs once Executer has started the modal loop.
        // Capturing the locals by reference holds because Executer returns only when the dialog
        // closes. Everything to be compared is copied out here, while the dialog is still there to
        // be read.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            titreVu = d->windowTitle();
            nomVu = d->labelText(QFileDialog::FileName);
            boutonVu = d->labelText(QFileDialog::Accept);
            // The cancel button is recognised as the one whose text is not the accept label; if
            // there were several such buttons, the last would be kept.
            for (auto* b : d->findChildren<QPushButton*>())
                if (b->text() != boutonVu) annulerVu = b->text();
            filtresVus = d->nameFilters();
            // This is the object name of the line edit in Qt's own file dialog. A native dialog
            // has no such child: it is rejected, and the test fails on Executer's result instead
            // of hanging.
            auto* champ = d->findChild<QLineEdit*>("fileNameEdit");
            if (!champ) return d->reject();
            // The offered name and folder must be read before setText replaces the name and moves
            // to another path.
            offertVu = champ->text();
            dossierVu = d->directory().absolutePath();
            champ->setText(dossier->filePath("piste.bmp"));
            // QFileDialog::accept is protected, so it is called by name through the meta-object
            // system.
            QMetaObject::invokeMethod(d, "accept");
        });
        // The same string goes in as the path offered and comes out as the path chosen. When it
        // goes in empty, there is nothing to check about the name and folder first shown.
        std::string chemin = offert.isEmpty() ? std::string() : Chemin(qPrintable(offert));
        QVERIFY(reel.Executer(chemin));
        QCOMPARE(chemin, Chemin("piste.bmp"));
        // A path offered opens its folder with its name typed.
        if (!offert.isEmpty()) {
            QCOMPARE(offertVu, offert);
            QCOMPARE(dossierVu, QDir(dossier->path()).absolutePath());
        }
        QCOMPARE(titreVu, titre);
        QCOMPARE(nomVu, nom);
        QCOMPARE(boutonVu, bouton);
        QCOMPARE(annulerVu, QString("Annuler"));
        QCOMPARE(filtresVus, filtres);
    }

    // "Editeur" makes a blank drawing once; later calls leave the drawing alone.
    void dessinPretUneFois() {
        QVERIFY(!form->Editeur().ImageCircuit);
        form->PreparerDessin();
        QVERIFY(Dessin().MemesPixels(TBitmap(640, 480, clBlanc)));
        form->ButtonContinu->click();
        Glisser(zone, {{10, 10}, {100, 10}});
        // The stroke above is what makes this second call telling: a drawing made anew would be
        // white again, with no black pixel and no mark in the title.
        form->PreparerDessin();
        QVERIFY(pilote::CompterCouleur(Dessin(), clNoir) > 0);
        QCOMPARE(form->windowTitle(), QString("Editeur de Circuit *"));
    }

    // The same picture is opened in both formats, as they keep colours differently: the bitmap
    // must come back pixel for pixel, while the GIF brings each colour to its nearest in a fixed
    // palette.
    void ouvrirBMPetGIF() {
        TBitmap source(640, 480, Herbe);
        for (int x = 100; x < 200; ++x)
            source.SetPixel(x, 50, clNoir);
        EnregistrerBMP(source, Chemin("piste.bmp"));
        EnregistrerGIF(source, Chemin("piste.gif"));

        ouverture->chemin = Chemin("piste.bmp");
        form->Ouvrir1->trigger();
        QVERIFY(Dessin().MemesPixels(source));
        // The pen belongs to the bitmap's canvas, so its width is checked on the picture just
        // opened, which has replaced the former one.
        QCOMPARE(Dessin().Canvas.EpaisseurCrayon, 2);
        QCOMPARE(form->windowTitle(), QString("Editeur de Circuit - piste.bmp"));
        // The save dialog is prepared with the opened file's path without its extension, the
        // format being given by the filter: 1 for the bitmap, 2 for the GIF opened next.
        QCOMPARE(image->propose, Chemin("piste"));
        QCOMPARE(image->filtrePropose, 1);
        // Read from the widget, not from the bitmap, to make sure that opening also repaints the
        // window.
        QCOMPARE(CouleurEcran(zone->grab().toImage(), 300, 300), Herbe);

        ouverture->chemin = Chemin("piste.gif");
        form->Ouvrir1->trigger();
        // Grass is compared through CouleurCube because it is not kept exactly in the GIF; black
        // is kept as it is.
        QCOMPARE(Dessin().Pixel(300, 300), CouleurCube(Herbe));
        QCOMPARE(Dessin().Pixel(150, 50), clNoir);
        QCOMPARE(form->windowTitle(), QString("Editeur de Circuit - piste.gif"));
        QCOMPARE(image->filtrePropose, 2);
        // Opening is a step: undo gives the bitmap back.
        form->Annuler1->trigger();
        QVERIFY(Dessin().MemesPixels(source));
    }

    void ouvrirUneImageDeMauvaiseTaille() {
        EnregistrerBMP(TBitmap(320, 240, Sable), Chemin("petite.bmp"));
        form->PreparerDessin();
        form->ButtonContinu->click();
        Glisser(zone, {{10, 10}, {100, 100}});
        // A copy, not a reference: it must keep the drawing as it was before the attempt to open.
        const TBitmap avant = Dessin();
        TBoiteMessageTemporaire boite;
        ouverture->chemin = Chemin("petite.bmp");
        form->Ouvrir1->trigger();
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(boite->messages[0].genre, TGenreMessage::Erreur);
        QCOMPARE(boite->messages[0].texte, "Erreur de chargement : l'image (" +
                                               Chemin("petite.bmp") +
                                               ") n'a pas le format correct (640x480).");
        QVERIFY(Dessin().MemesPixels(avant));
        // The star comes from the stroke and no file name has been taken: an opening that fails
        // must leave the title alone as well as the pixels.
        QCOMPARE(form->windowTitle(), QString("Editeur de Circuit *"));

        // A file that is not there: the default error box, drawing kept.
        ouverture->chemin = Chemin("absente.gif");
        // The same message box is still in place, so the count goes on from one to two, and the
        // first message stays at index 0.
        form->Ouvrir1->trigger();
        QCOMPARE(boite->messages.size(), std::size_t{2});
        QCOMPARE(boite->messages[1].genre, TGenreMessage::ErreurNonTraitee);
        QVERIFY(Dessin().MemesPixels(avant));
    }

    // Strokes, fills and "Effacer" are steps, undone and redone in order.
    void annulerEtRetablir() {
        form->PreparerDessin();
        QVERIFY(!form->Annuler1->isEnabled());
        // etats[i] is the drawing after i steps: blank, outline, sand inside, sand outside,
        // erased. The undo and redo loops below walk this list in both directions.
        std::vector<TBitmap> etats{Dessin()};
        form->ButtonContinu->click();
        Glisser(zone, {{100, 100}, {300, 100}, {300, 300}, {100, 300}, {100, 100}});
        etats.push_back(Dessin());
        pilote::Choisir(*form, "Sable");
        Cliquer(zone, {200, 200});
        etats.push_back(Dessin());
        // Outside the square drawn above, so it fills the surroundings, apart from the inside
        // already filled: a second step of the same kind.
        Cliquer(zone, {500, 400});
        etats.push_back(Dessin());
        form->ButtonEffacerCircuit->click();
        etats.push_back(Dessin());
        QVERIFY(form->Annuler1->isEnabled());
        QVERIFY(!form->Retablir1->isEnabled());

        // The picture is now at the last of five states, index 4, so the first undo must give
        // index 3 and the fourth index 0. The index is signed because the loop ends by going below
        // zero.
        for (int i = static_cast<int>(etats.size()) - 2; i >= 0; --i) {
            form->Annuler1->trigger();
            QVERIFY2(Dessin().MemesPixels(etats[static_cast<std::size_t>(i)]),
                     qPrintable(QString("après annulation vers l'état %1").arg(i)));
        }
        QVERIFY(!form->Annuler1->isEnabled());
        // The widget is checked too: (200, 200) lay in the sand, and must be white on screen once
        // all is undone.
        QCOMPARE(CouleurEcran(zone->grab().toImage(), 200, 200), clBlanc);
        for (std::size_t i = 1; i < etats.size(); ++i) {
            form->Retablir1->trigger();
            QVERIFY(Dessin().MemesPixels(etats[i]));
        }
        // Something new after an undo drops the steps that could be redone.
        form->Annuler1->trigger();
        // Two undos from state 4 lead to state 2. The new stroke takes the place of states 3 and
        // 4, so undoing it must come back to state 2 and nothing later.
        form->Annuler1->trigger();
        form->ButtonContinu->click();
        Glisser(zone, {{10, 470}, {600, 470}});
        QVERIFY(!form->Retablir1->isEnabled());
        form->Annuler1->trigger();
        QVERIFY(Dessin().MemesPixels(etats[2]));
    }

    // Fifty strokes and more can all be undone, and each costs only its own rectangle.
    void cinquanteTraitsEnMemoireBornee() {
        form->PreparerDessin();
        form->ButtonContinu->click();
        // Sixty vertical strokes, 10 pixels apart, from x = 20 to x = 610, each 440 pixels high
        // and only a pen's width across.
        for (int i = 0; i < 60; ++i)
            Glisser(zone, {{20 + 10 * i, 20}, {20 + 10 * i, 460}});
        QCOMPARE(form->Historique().Etapes(), std::size_t{60});
        // The bound is 245,760 bytes for the sixty steps together. A single whole picture of 640
        // by 480 already takes 307,200 at one byte a pixel, so a step that kept it uncompressed
        // would break the bound alone.
        QVERIFY2(form->Historique().Octets() < 60 * 4096,
                 qPrintable(QString::number(form->Historique().Octets())));
        for (int i = 0; i < 60; ++i)
            form->Annuler1->trigger();
        QVERIFY(Dessin().MemesPixels(TBitmap(640, 480, clBlanc)));
    }

    void raccourcisClavier() {
        form->PreparerDessin();
        form->activateWindow();
        // Qt gives shortcuts to the active window only: without this wait the keys below could be
        // sent too early and do nothing.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->ButtonContinu->click();
        Glisser(zone, {{100, 100}, {300, 100}});
        const TBitmap trace = Dessin();
        QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(Dessin().MemesPixels(TBitmap(640, 480, clBlanc)));
        QTest::keyClick(form.get(), Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(Dessin().MemesPixels(trace));
        QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
        // The second of the two redo shortcuts, tried from the same undone state as Ctrl+Y above.
        QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(Dessin().MemesPixels(trace));
    }

    // The title names the file and marks changes not saved; undoing back to the saved
    // drawing clears the mark.
    void titreEtMarque() {
        form->PreparerDessin();
        // A blank drawing just made counts as saved, although it has no file: there is nothing in
        // it to lose.
        QCOMPARE(form->windowTitle(), QString("Editeur de Circuit"));
        form->ButtonContinu->click();
        Glisser(zone, {{100, 100}, {300, 100}});
        QCOMPARE(form->windowTitle(), QString("Editeur de Circuit *"));
        // The name is given without an extension: the one of the filter chosen, ".BMP", is added
        // and shows in the title.
        image->nom = Chemin("carte");
        form->Enregistrersous1->trigger();
        QCOMPARE(form->windowTitle(), QString("Editeur de Circuit - carte.BMP"));
        QVERIFY(!form->Modifie());
        // Going back before the save also makes the drawing differ from its file, so the star must
        // appear here and leave again with the redo.
        form->Annuler1->trigger();
        QCOMPARE(form->windowTitle(), QString("Editeur de Circuit - carte.BMP *"));
        form->Retablir1->trigger();
        QCOMPARE(form->windowTitle(), QString("Editeur de Circuit - carte.BMP"));
        // A new drawing forgets the file name, yet is marked at once, as it replaces a drawing by
        // a step that can be undone.
        form->Nouveau1->trigger();
        QCOMPARE(form->windowTitle(), QString("Editeur de Circuit *"));
    }

    // `accepte` tells whether the window may close after the answer, `dialogues` how many times
    // the save dialog must open. Saving needs it only when the drawing has no file yet.
    void questionAvantDePerdreLeDessin_data() {
        QTest::addColumn<int>("reponse");
        QTest::addColumn<bool>("fichierConnu");
        QTest::addColumn<bool>("accepte");
        QTest::addColumn<int>("dialogues");
        QTest::newRow("annuler") << int(TReponseQuestion::Annuler) << false << false << 0;
        QTest::newRow("ne pas enregistrer")
            << int(TReponseQuestion::NePasEnregistrer) << false << true << 0;
        QTest::newRow("enregistrer sous")
            << int(TReponseQuestion::Enregistrer) << false << true << 1;
        QTest::newRow("enregistrer dans le fichier ouvert")
            << int(TReponseQuestion::Enregistrer) << true << true << 0;
    }
    // Each row first checks that an untouched drawing closes without a question, then draws one
    // stroke and asks again. The answer is set in the box beforehand, since the question is
    // answered within AccepterFermeture itself.
    void questionAvantDePerdreLeDessin() {
        QFETCH(int, reponse);
        QFETCH(bool, fichierConnu);
        QFETCH(bool, accepte);
        QFETCH(int, dialogues);
        TBoiteMessageTemporaire boite;
        boite->Reponse = TReponseQuestion(reponse);
        if (fichierConnu) {
            // The file must be there before it can be opened; the drawing then has a name, and a
            // save goes back to it without a dialog.
            EnregistrerGIF(TBitmap(640, 480, clBlanc), Chemin("ouvert.gif"));
            ouverture->chemin = Chemin("ouvert.gif");
            form->Ouvrir1->trigger();
        } else {
            form->PreparerDessin();
        }
        QVERIFY(form->AccepterFermeture()); // nothing to lose yet: no question
        QVERIFY(boite->messages.empty());

        form->ButtonContinu->click();
        Glisser(zone, {{100, 100}, {300, 100}});
        const TBitmap dessin = Dessin();
        image->nom = Chemin("sauve");
        QCOMPARE(form->AccepterFermeture(), accepte);
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(boite->messages[0].genre, TGenreMessage::Question);
        QCOMPARE(boite->messages[0].texte,
                 fichierConnu ? std::string("Le dessin « ouvert.gif » a des modifications non "
                                            "enregistrées. Les enregistrer avant de quitter ?")
                              : std::string("Le dessin de l'éditeur n'est pas enregistré. "
                                            "L'enregistrer avant de quitter ?"));
        QCOMPARE(image->appels, dialogues);
        // Read back from disk: the name "sauve" was completed to "sauve.BMP", and the file must
        // hold the drawing as it was when the question came.
        if (dialogues == 1) QVERIFY(LireBMP(Chemin("sauve.BMP"))->MemesPixels(dessin));
        if (fichierConnu && accepte) {
            auto relu = LireGIF(Chemin("ouvert.gif"));
            // The pen is 2 pixels wide, so a stroke along y = 100 covers two rows. Either of rows
            // 99 and 100 will do, and the test does not depend on which side the second row falls.
            QCOMPARE(relu->Pixel(200, 100) == clNoir || relu->Pixel(200, 99) == clNoir, true);
            QVERIFY(!form->Modifie());
        }
    }

    // Each line in the next checkpoint colour, 4 pixels wide, outlines left black; the status
    // bar lists them in lap order; undo removes the last.
    void lignesDeCheckpoint() {
        form->PreparerDessin();
        // A black line across the picture at y = 200, which both checkpoint lines will cross. Its
        // pixel count is taken now, to show later that crossing it has not recoloured any of it.
        form->ButtonContinu->click();
        Glisser(zone, {{0, 200}, {640, 200}});
        const int noirs = pilote::CompterCouleur(Dessin(), clNoir);
        form->Checkpoints1->trigger();
        QVERIFY(form->Checkpoints1->isChecked());
        QVERIFY(!form->Editeur().ModeTrait && !form->Editeur().ModeZonage);
        QCOMPARE(form->StatusBarCircuit->currentMessage(), QString("Checkpoints : aucun"));
        pilote::Deplacer(zone, {50, 50});
        QCOMPARE(zone->cursor().shape(), Qt::CrossCursor);

        // Press, move and release are sent one by one, unlike a whole Glisser, so that the state
        // in the middle of the drag can be looked at.
        QTest::mousePress(zone, Qt::LeftButton, Qt::NoModifier, {100, 150});
        pilote::Deplacer(zone, {100, 250});
        // The line follows the pointer over the drawing before it is drawn.
        QCOMPARE(pilote::CompterCouleur(Dessin(), 0x0000FF), 0);
        // The preview exists on the widget alone: the bitmap above has no red yet, while the
        // screen shows it at (100, 170), on the line's path and clear of the black crossing at y =
        // 200.
        QCOMPARE(CouleurEcran(zone->grab().toImage(), 100, 170), TCouleur{0x0000FF});
        QTest::mouseRelease(zone, Qt::LeftButton, Qt::NoModifier, {100, 250});
        Glisser(zone, {{300, 150}, {300, 250}});
        QCOMPARE(pilote::CompterCouleur(Dessin(), clNoir), noirs);
        QCOMPARE(Dessin().Pixel(100, 170), TCouleur{0x0000FF});
        QCOMPARE(Dessin().Pixel(300, 230), TCouleur{0xFF0000});
        int large = 0;
        // Counts red across the line on one row, over the eleven columns from 95 to 105. That
        // leaves room on both sides, so a line too wide would be counted as such.
        for (int x = 95; x <= 105; ++x)
            large += Dessin().Pixel(x, 170) == 0x0000FF;
        QCOMPARE(large, LargeurCheckpoint);
        QCOMPARE(form->StatusBarCircuit->currentMessage(),
                 QString("Checkpoints : 1 rouge, 2 bleu (arrivée)"));

        // The last line is also the finish, so taking back the blue one must make the red one the
        // finish in the status bar.
        form->Annuler1->trigger();
        QCOMPARE(pilote::CompterCouleur(Dessin(), 0xFF0000), 0);
        QCOMPARE(form->StatusBarCircuit->currentMessage(),
                 QString("Checkpoints : 1 rouge (arrivée)"));
        // A click without a drag draws nothing.
        Cliquer(zone, {400, 100});
        // The undone step is still counted, as it can be redone: the black stroke, the red line
        // and the blue one.
        QCOMPARE(form->Historique().Etapes(), std::size_t{3});
        // The terrain modes end the track mode.
        form->ButtonContinu->click();
        QVERIFY(!form->Checkpoints1->isChecked());
        QCOMPARE(form->StatusBarCircuit->currentMessage(),
                 QString("Checkpoints : 1 rouge (arrivée)"));
    }

    // Clicks place starts 1 to 8, a ninth goes back to 1; markers over the drawing only.
    void departsPlaces() {
        form->PreparerDessin();
        form->Departs1->trigger();
        QCOMPARE(form->StatusBarCircuit->currentMessage(),
                 QString("Checkpoints : aucun | Départs placés : aucun ; prochain clic : "
                         "départ 1"));
        // The clicks fall at x = 50, 90 and so on to 330 for starts 1 to 8, then at 370. The ninth
        // must replace start 1 and leave the others where they are.
        for (int k = 0; k < 9; ++k)
            Cliquer(zone, {50 + 40 * k, 100});
        // A reference to the editor's own starts, so the checks after the undo and after the new
        // drawing read the current values without fetching them again.
        const TDepartsPlaces& d = form->Editeur().Departs;
        QCOMPARE(d.Points[0], std::optional<TPoint>(Point(370, 100)));
        QCOMPARE(d.Points[1], std::optional<TPoint>(Point(90, 100)));
        QCOMPARE(d.Points[7], std::optional<TPoint>(Point(330, 100)));
        // Start numbers count from 1 while Points is indexed from 0: Prochain at 2 means that the
        // next click fills Points[1].
        QCOMPARE(d.Prochain, 2);
        QCOMPARE(form->StatusBarCircuit->currentMessage(),
                 QString("Checkpoints : aucun | Départs placés : 1, 2, 3, 4, 5, 6, 7, 8 ; "
                         "prochain clic : départ 2"));
        // The markers are painted over the picture on screen and must never get into the bitmap,
        // where they would be saved as terrain.
        QVERIFY(Dessin().MemesPixels(TBitmap(640, 480, clBlanc)));
        QVERIFY(CouleurEcran(zone->grab().toImage(), 90, 100) != clBlanc);
        QVERIFY(form->Modifie());
        // Undone like the drawing.
        form->Annuler1->trigger();
        // Undo brings back the place start 1 had before the ninth click, not an empty start, and
        // the number to be placed next goes back with it.
        QCOMPARE(d.Points[0], std::optional<TPoint>(Point(50, 100)));
        QCOMPARE(d.Prochain, 1);
        // A new drawing has no start point.
        form->Nouveau1->trigger();
        QVERIFY(!d.Points[0]);
        QCOMPARE(CouleurEcran(zone->grab().toImage(), 90, 100), clBlanc);
    }

    void pisteRefuseeAvantEcriture_data() {
        QTest::addColumn<bool>("departs");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<int>("nomRefuse");
        QTest::addColumn<QString>("message");
        // A name refused is a warning with "OK", the dialog coming back; the rest are errors.
        QTest::addColumn<int>("genre");
        QTest::newRow("sans départ")
            << false << "anneau" << 0
            << "Aucun départ placé : choisissez « Piste > Départs » et cliquez sur la route où "
               "les voitures partent."
            << int(TGenreMessage::Erreur);
        QTest::newRow("point dans le nom")
            << true << "v2.0" << 1
            << "Le nom de piste « v2.0 » ne peut contenir ni « . », ni « ; », ni « \\ » : le "
               "jeu lirait mal la piste."
            << int(TGenreMessage::Avertissement);
        QTest::newRow("départs hors de la route")
            << true << "anneau" << 0
            << "Pas assez de route autour des départs placés pour y mettre les autres : placez "
               "les départs sur la route (« Route »)."
            << int(TGenreMessage::Erreur);
    }
    void pisteRefuseeAvantEcriture() {
        QFETCH(bool, departs);
        QFETCH(QString, nom);
        QFETCH(int, nomRefuse);
        QFETCH(QString, message);
        QFETCH(int, genre);
        form->PreparerDessin();
        if (departs) {
            form->Departs1->trigger();
            Cliquer(zone, {100, 100}); // on white, not on road
        }
        TBoiteMessageTemporaire boite;
        // Answered once; asked again, the dialog is cancelled.
        piste->suivantes = {dossier->filePath(nom).toStdString()};
        form->EnregistrerPiste1->trigger();
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(int(boite->messages[0].genre), genre);
        QCOMPARE(QString::fromStdString(boite->messages[0].texte), message);
        QCOMPARE(piste->appels, departs ? 1 + nomRefuse : 0);
        // A name refused comes back in the dialog as typed, to be corrected there.
        if (nomRefuse) QCOMPARE(piste->offerts.back(), dossier->filePath(nom).toStdString());
        QVERIFY(QDir(dossier->path()).entryList(QDir::Files).isEmpty());
    }

    // "mon.anneau" is refused, the dialog comes back with it typed, "mon anneau" is written.
    void nomRefuseCorrigeDansLeDialogue() {
        form->PreparerDessin();
        pilote::DessinerAnneau(*form);
        pilote::PlacerDeparts(*form);
        TOptionsVerification options;
        // The search for a lap is left out, since this test is about names and files and would
        // otherwise start a long computation.
        options.ChercherTour = false;
        form->DefinirOptionsVerification(options);
        TBoiteMessageTemporaire boite;
        piste->suivantes = {Chemin("mon.anneau"), Chemin("mon anneau")};
        form->EnregistrerPiste1->trigger();
        QCOMPARE(piste->appels, 2);
        // The first opening offers nothing because the drawing has never been saved; the second
        // must offer the refused path in full, dot included.
        QCOMPARE(piste->offerts, (std::vector<std::string>{"", Chemin("mon.anneau")}));
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(boite->messages[0].texte,
                 std::string("Le nom de piste « mon.anneau » ne peut contenir ni « . », ni « ; », "
                             "ni « \\ » : le jeu lirait mal la piste."));
        // QDir lists the names sorted, so the order is fixed. The exact list also shows that
        // nothing was written under the refused name.
        QCOMPARE(QDir(dossier->path()).entryList(QDir::Files),
                 (QStringList{"mon anneau.bmp", "mon anneau.pcr", "mon anneau_zones.bmp"}));
        // The next save offers the track just written.
        piste->suivantes = {""};
        form->EnregistrerPiste1->trigger();
        QCOMPARE(piste->offerts.back(), Chemin("mon anneau.pcr"));
    }

    // The par that the check finds is written at the end of the track file, as its comment
    // line, and nothing else changes; a file changed since the save is left as it is.
    void parDeLaVerificationDansLaPiste_data() {
        QTest::addColumn<bool>("modifiee");
        QTest::newRow("telle qu'écrite") << false;
        QTest::newRow("modifiée depuis") << true;
    }
    void parDeLaVerificationDansLaPiste() {
        QFETCH(bool, modifiee);
        form->PreparerDessin();
        pilote::DessinerAnneau(*form);
        pilote::PlacerDeparts(*form);
        TOptionsVerification options;
        options.Recherche.Duree = std::chrono::seconds(4);
        form->DefinirOptionsVerification(options);
        piste->chemin = Chemin("anneau.pcr");
        form->EnregistrerPiste1->trigger();
        // The check answers through the event loop, which has not turned yet.
        QFile f(dossier->filePath("anneau.pcr"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray ecrit = f.readAll();
        f.close();
        QVERIFY(!ecrit.contains("; Par :"));
        if (modifiee) {
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Append));
            f.write("; à moi\r\n");
            f.close();
            ecrit += "; à moi\r\n";
        }
        TDialogueVerificationPiste* dialogue = form->DialogueVerification();
        QTRY_VERIFY_WITH_TIMEOUT(!dialogue->EnCours(), 60000);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray texte = f.readAll();
        if (modifiee) {
            QCOMPARE(texte, ecrit);
            return;
        }
        // The par as the summary gives it: "par : 23 coups, au moins 12 (...)" or
        // "par : 23 coups (optimal, prouvé en 0,4 s)".
        const QRegularExpressionMatch m =
            QRegularExpression("par : (\\d+) coups").match(dialogue->LabelResume->text());
        QVERIFY2(m.hasMatch(), qPrintable(dialogue->LabelResume->text()));
        const bool prouve = dialogue->LabelResume->text().contains("prouvé");
        const std::string ligne = LignePar({m.captured(1).toInt(), 1, prouve});
        QCOMPARE(texte, ecrit + QByteArray::fromStdString(ligne) + "\r\n");
        QCOMPARE(LireFichePiste(texte.toStdString()).Par,
                 (TParPiste{m.captured(1).toInt(), 1, prouve}));
    }

    // The terrain in use, named with its swatch at the right of the status bar while
    // filling; the list opens below its box, not over it.
    void terrainEnCoursEtListeSousLaBoite() {
        form->PreparerDessin();
        // isHidden tells whether the label itself was hidden, which does not depend on the window
        // being shown, as isVisible would.
        QVERIFY(form->LabelTerrain->isHidden());
        form->ButtonRemplissageCircuit->click(); // nothing chosen: cliff
        QCOMPARE(form->LabelTerrain->text(), QString("Terrain : Falaise"));
        QVERIFY(!form->LabelTerrain->isHidden() && !form->EchantillonTerrain->isHidden());
        pilote::Choisir(*form, "Route");
        QCOMPARE(form->LabelTerrain->text(), QString("Terrain : Route"));
        QCOMPARE(CouleurEcran(form->EchantillonTerrain->pixmap().toImage(), 5, 5), Route);
        // The label's top left corner is brought into the form's coordinates, those in which the
        // status bar's geometry is given.
        QVERIFY(form->StatusBarCircuit->geometry().contains(
            form->LabelTerrain->mapTo(form.get(), QPoint(0, 0))));
        form->ButtonContinu->click();
        QVERIFY(form->LabelTerrain->isHidden() && form->EchantillonTerrain->isHidden());
        form->Checkpoints1->trigger();
        QVERIFY(form->LabelTerrain->isHidden());

        QComboBox* liste = form->ComboBoxCouleur;
        // The terrain chosen must outlive the changes of mode made above, even while its label is
        // hidden.
        QCOMPARE(liste->currentText(), QString("Route"));
        liste->showPopup();
        QWidget* popup = liste->view()->window();
        // The list may take a few turns of the event loop to appear, and its geometry means
        // nothing before that.
        QTRY_VERIFY(popup->isVisible());
        const int dessous = liste->mapToGlobal(liste->rect().bottomLeft()).y();
        QVERIFY2(popup->geometry().top() >= dessous,
                 qPrintable(QString("%1 %2").arg(popup->geometry().top()).arg(dessous)));
        liste->hidePopup();
    }

    void checkpointProlongeJusquAuxMurs_data() {
        QTest::addColumn<int>("decalage");
        QTest::newRow("en travers") << 0;
        QTest::newRow("en biais") << 60;
    }
    // A line drawn 4 pixels short of both walls of a road is carried to them: in the zone
    // map written, the line spans the road, and the checker finds it closed.
    void checkpointProlongeJusquAuxMurs() {
        QFETCH(int, decalage);
        form->PreparerDessin();
        form->ButtonContinu->click();
        // Two lines from edge to edge cut the picture into three bands. The clicks that follow
        // fill the top and bottom ones with cliff and the middle one with road.
        Glisser(zone, {{0, 150}, {639, 150}});
        Glisser(zone, {{0, 330}, {639, 330}});
        pilote::Choisir(*form, "Falaise");
        Cliquer(zone, {5, 5});
        Cliquer(zone, {5, 470});
        pilote::Choisir(*form, "Route");
        Cliquer(zone, {320, 240});
        // The road's first and last rows, away from the outlines' black.
        int haut = 150, bas = 330;
        // The outline's black lies between the wall and the road, so both scans start on the
        // outline and move inwards until the first road pixel. The test then holds whichever rows
        // the pen covered.
        while (Dessin().Pixel(300, haut) != Route)
            ++haut;
        while (Dessin().Pixel(300, bas) != Route)
            --bas;
        form->Checkpoints1->trigger();
        // Four pixels short at each end, and 60 pixels to the right at the bottom in the slanted
        // case, where the line must be carried on along its own direction.
        Glisser(zone, {{300, haut + 4}, {300 + decalage, bas - 4}});
        form->Departs1->trigger();
        Cliquer(zone, {100, 240});
        TOptionsVerification sansRecherche;
        sansRecherche.ChercherTour = false;
        form->DefinirOptionsVerification(sansRecherche);
        piste->chemin = Chemin("droite");
        form->EnregistrerPiste1->trigger();

        const auto zones = LireBMP(Chemin("droite_zones.bmp"));
        const TCouleur rouge = CouleursCheckpoints[0].Couleur;
        // Along the line, from its middle out both ways: line colour up to the cliff.
        const double dx = decalage, dy = bas - haut - 8, l = std::hypot(dx, dy);
        const double mx = 300 + dx / 2, my = (haut + 4 + bas - 4) / 2.0;
        for (const int sens : {-1, 1}) {
            int t = 0;
            // Starts on the middle of the line and stops at the first cliff pixel. Every pixel
            // before that must be red, so a bit of road left between the line's end and the wall
            // fails the test.
            for (;; ++t) {
                const int x = static_cast<int>(std::lround(mx + sens * t * dx / l));
                const int y = static_cast<int>(std::lround(my + sens * t * dy / l));
                if (zones->Pixel(x, y) == Falaise) break;
                QCOMPARE(zones->Pixel(x, y), rouge);
            }
            // Makes sure the walk really got to the wall: with rows 151 and 329 it must take more
            // than 89 steps. Without this, a cliff pixel in the middle of the road would end the
            // loop at once and pass.
            QVERIFY(t > (bas - haut) / 2);
        }
        const TRapportCircuit r = VerifierCircuit(Chemin("droite.pcr"), sansRecherche);
        // A warning that the line can be driven around would be more than a note, so allowing
        // nothing but notes checks the closure as the checker sees it.
        for (const TConstat& c : r.Constats)
            QVERIFY2(c.Gravite == TGravite::Note, c.Message.c_str());
    }

    // A line that stops in the middle of the road, too far from the wall to be carried to
    // it, gets the warning with its number; the closed finish line does not.
    void trouDessineALaMainSignale() {
        form->PreparerDessin();
        pilote::DessinerAnneauSansLignes(*form);
        Glisser(zone, {pilote::Centre + QPoint(0, 100), pilote::Centre + QPoint(0, 150)});
        Glisser(zone, {pilote::Centre + QPoint(0, -210), pilote::Centre + QPoint(0, -100)});
        pilote::PlacerDeparts(*form);
        TOptionsVerification options;
        options.ChercherTour = false;
        form->DefinirOptionsVerification(options);
        piste->chemin = Chemin("anneau");
        form->EnregistrerPiste1->trigger();
        TDialogueVerificationPiste* dialogue = form->DialogueVerification();
        QTRY_VERIFY_WITH_TIMEOUT(!dialogue->EnCours(), 60000);
        QCOMPARE(dialogue->LabelResume->text(), QString("Aucune erreur (1 avertissement(s))"));
        // Told as the author sees the drawing, once: the colour, the ninth of the board where
        // the way past is, what to do; no line of a file the author never saw.
        QCOMPARE(dialogue->ListeConstats->item(0)->text(),
                 QString("Le checkpoint 1 (rouge) ne barre pas la route : une voiture peut "
                         "passer à côté, en bas de la ligne. Prolongez la ligne jusqu'à la "
                         "falaise des deux côtés."));
        for (int i = 1; i < dialogue->ListeConstats->count(); ++i)
            QVERIFY(!dialogue->ListeConstats->item(i)->text().contains("checkpoint 1"));

        // The drawing marks the gap, the open end of the line, with a blinking ring while the
        // findings are open.
        const std::vector<TPoint> lieux = form->LieuxSignales();
        QCOMPARE(lieux.size(), std::size_t{1});
        QVERIFY2(std::abs(lieux[0].X - 320) <= 3 && std::abs(lieux[0].Y - 391) <= 3,
                 qPrintable(QString("(%1, %2)").arg(lieux[0].X).arg(lieux[0].Y)));
        const auto anneau = [&] {
            const QImage ecran = zone->grab().toImage();
            return pilote::CouleurEcran(ecran, lieux[0].X + 12, lieux[0].Y);
        };
        QTRY_VERIFY_WITH_TIMEOUT(form->AnneauxAllumes(), 5000);
        const TCouleur allume = anneau();
        QVERIFY(allume == 0x000000 || allume == 0xFFFFFF);
        QTRY_VERIFY_WITH_TIMEOUT(!form->AnneauxAllumes(), 5000);
        QCOMPARE(anneau(), Route);
        QTRY_VERIFY_WITH_TIMEOUT(form->AnneauxAllumes(), 5000);
        dialogue->ButtonFermer->click();
        QVERIFY(form->LieuxSignales().empty());
        QVERIFY(!form->AnneauxAllumes());
        QCOMPARE(anneau(), Route);
    }

    // The ring drawn with the mouse, saved as a track: a bitmap and a CR LF file that the
    // game loads without a box, that the checker finds clean, and on which a lap is made.
    // Closing the editor while its check searches a lap stops the search, whatever its
    // bound: the window's end does not wait for it.
    void fermetureArreteLaVerification() {
        form->PreparerDessin();
        pilote::DessinerAnneau(*form);
        pilote::PlacerDeparts(*form);
        TOptionsVerification options;
        // Far longer than any test run: if the form waited for the search to reach its bound, the
        // reset below would hang.
        options.Recherche.Duree = std::chrono::hours(1);
        form->DefinirOptionsVerification(options);
        piste->chemin = Chemin("anneau.pcr");
        form->EnregistrerPiste1->trigger();
        QVERIFY(QFile::exists(dossier->filePath("anneau.pcr")));
        // Destroys the form right after the save, with its check under way. The reset in cleanup
        // then finds an empty pointer and does nothing.
        form.reset();
    }

    // Closing the editor window (it stays, hidden, for the next "Editeur"), or the check's
    // dialog, while the check searches a lap ends the search: its thread is free again long
    // before the search's own bounds, an hour and gigabytes away.
    void fermetureArreteLaVerificationEnCours_data() {
        QTest::addColumn<bool>("editeur");
        QTest::newRow("éditeur fermé") << true;
        QTest::newRow("dialogue fermé") << false;
    }
    void fermetureArreteLaVerificationEnCours() {
        QFETCH(bool, editeur);
        form->show();
        form->PreparerDessin();
        pilote::DessinerAnneau(*form);
        pilote::PlacerDeparts(*form);
        TOptionsVerification options;
        options.Recherche.Duree = std::chrono::hours(1);
        options.Recherche.OctetsMax = std::size_t{4} << 30;
        form->DefinirOptionsVerification(options);
        piste->chemin = Chemin("anneau.pcr");
        form->EnregistrerPiste1->trigger();
        QVERIFY(form->VerificationEnCours());
        if (editeur)
            QVERIFY(form->close());
        else
            form->DialogueVerification()->ButtonFermer->click();
        QVERIFY(!form->DialogueVerification()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!form->VerificationEnCours(), 10000);
    }

    void pisteEnregistreeVerifieeEtJouable() {
        form->PreparerDessin();
        pilote::DessinerAnneau(*form);
        QCOMPARE(form->StatusBarCircuit->currentMessage(),
                 QString("Checkpoints : 1 rouge, 2 bleu (arrivée)"));
        pilote::PlacerDeparts(*form);
        TOptionsVerification options;
        // The solver may spend all of it proving the par; a lap is found within a fraction.
        options.Recherche.Duree = std::chrono::seconds(8);
        form->DefinirOptionsVerification(options);
        piste->chemin = Chemin("anneau.pcr");
        form->EnregistrerPiste1->trigger();

        QCOMPARE(QDir(dossier->path()).entryList(QDir::Files),
                 (QStringList{"anneau.bmp", "anneau.pcr", "anneau_zones.bmp"}));
        QCOMPARE(form->windowTitle(), QString("Editeur de Circuit - anneau.bmp"));
        // The picture as drawn, outlines included; the zone map without a single outline
        // pixel: each one is cliff, since every outline here stands between road and cliff.
        QVERIFY(LireBMP(Chemin("anneau.bmp"))->MemesPixels(Dessin()));
        const auto zones = LireBMP(Chemin("anneau_zones.bmp"));
        const std::set<TCouleur> attendues{Falaise, Route, 0x0000FF, 0xFF0000};
        int contours = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                QVERIFY2(attendues.count(zones->Pixel(x, y)),
                         qPrintable(QString("(%1, %2)").arg(x).arg(y)));
                if (Dessin().Pixel(x, y) == clNoir) {
                    ++contours;
                    QCOMPARE(zones->Pixel(x, y), Falaise);
                } else {
                    QCOMPARE(zones->Pixel(x, y), Dessin().Pixel(x, y));
                }
            }
        QVERIFY(contours > 1000);
        QFile f(dossier->filePath("anneau.pcr"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray texte = f.readAll();
        const QList<QByteArray> lignes = texte.split('\n');
        QVERIFY(texte.endsWith("\r\n"));
        QCOMPARE(texte.count('\n'), texte.count("\r\n"));
        QCOMPARE(lignes[0], QByteArray("; anneau : piste enregistrée par l'éditeur de Virolac\r"));
        QCOMPARE(
            lignes.mid(1, 9),
            (QList<QByteArray>{
                "nom anneau\r", "image anneau.bmp\r",
                "zones anneau_zones.bmp ; les terrains du dessin, sans ses contours\r",
                "effet $00639C 1 0 0 0 ; falaise\r", "effet $0000FF 4 1 0 0 ; checkpoint, rouge\r",
                "effet $FF0000 4 2 0 0 ; ligne d'arrivée, bleu\r", "nb_checkpoints 2\r",
                "depart 1 340 100\r", "depart 2 340 70\r"}));

        // The checker runs while the window goes on, then shows its findings: nothing about
        // colours, nothing but the par, worded as the checker words it.
        TDialogueVerificationPiste* dialogue = form->DialogueVerification();
        QVERIFY(dialogue && dialogue->isVisible());
        QCOMPARE(dialogue->LabelPiste->text(),
                 QString("Piste enregistrée : ") + dossier->filePath("anneau.pcr"));
        QVERIFY(!dialogue->ButtonEssayer->isEnabled()); // no launcher to open a race
        QTRY_VERIFY_WITH_TIMEOUT(!dialogue->EnCours(), 60000);
        QCOMPARE(dialogue->ListeConstats->count(), 1);
        const QString par = dialogue->ListeConstats->item(0)->text();
        QVERIFY2(par.startsWith("ligne 9, note : par : "), qPrintable(par));
        QCOMPARE(dialogue->LabelResume->text(), "Aucune erreur, " + par.mid(16));
        // Every honest end of the search: proved, out of time, or out of memory.
        QVERIFY2(QRegularExpression("^Aucune erreur, par : \\d+ coups( \\(optimal, prouvé en "
                                    "\\d+,\\d s\\)|, au moins \\d+ \\((limite de 8 s atteinte|"
                                    "recherche arrêtée après \\d+,\\d s)\\))$")
                     .match(dialogue->LabelResume->text())
                     .hasMatch(),
                 qPrintable(dialogue->LabelResume->text()));

        // The game loads it without a message, and a lap is made through the engine.
        ReinitialiserChargeur();
        TBoiteMessageTemporaire boite;
        const QString ancien = QDir::currentPath();
        QDir::setCurrent(dossier->path());
        TPartieCourse partie;
        partie.Circuit = ChargerCircuit("anneau.pcr");
        QDir::setCurrent(ancien);
        QVERIFY(boite->messages.empty());
        QCOMPARE(partie.Circuit.NbCheckpoints, 2);
        for (int k = 1; k <= 8; ++k)
            QVERIFY(EstRoute(partie.Circuit.Zones->Pixel(partie.Circuit.Departs[k].X,
                                                         partie.Circuit.Departs[k].Y)));
        partie.Joueurs.push_back(std::make_unique<TJoueurInfos>(partie.Circuit.Departs[1]));
        CalculerCibles(partie);
        for (int coup = 0; coup < 200 && partie.Joueur(0).Tours == 0; ++coup) {
            const TPoint p = pilote::CoupSuivant(partie, 0);
            QVERIFY(CoupValide(partie, 0, p));
            JouerCoup(partie, 0, p);
        }
        QCOMPARE(partie.Joueur(0).Tours, 1);
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(boite->messages[0].texte, std::string("Vous avez fait 1 tour(s)."));
        ReinitialiserChargeur();
    }
};

// Makes the main function with the QApplication that widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in this source, not in a header.
QTEST_MAIN(TestAtelier)
#include "test_editeur_atelier.moc"

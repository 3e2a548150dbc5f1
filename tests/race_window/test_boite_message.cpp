// The real message boxes: title, icon, text and single button of each kind, shown modally.
#include "BoiteMessageQt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <memory>

class TestBoiteMessage : public QObject {
    Q_OBJECT

  private slots:
    void aspect_data() {
        QTest::addColumn<TGenreMessage>("genre");
        QTest::addColumn<QString>("titre");
        // Icon and role travel as plain int, so that aspect() can start its copies at -1, a value
        // that none of these rows expects.
        QTest::addColumn<int>("icone");
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<int>("role");
        QTest::newRow("information")
            << TGenreMessage::Information << "Virolac" << int(QMessageBox::NoIcon) << "OK"
            << int(QMessageBox::AcceptRole);
        // The one kind whose single button rejects: "Annuler" with RejectRole, where the other two
        // accept with "OK".
        QTest::newRow("erreur") << TGenreMessage::Erreur << "Erreur" << int(QMessageBox::Critical)
                                << "Annuler" << int(QMessageBox::RejectRole);
        QTest::newRow("non traitee")
            << TGenreMessage::ErreurNonTraitee << "Virolac" << int(QMessageBox::Critical) << "OK"
            << int(QMessageBox::AcceptRole);
    }

    // Shown for real: a timer reads the open box and presses its only button.
    void aspect() {
        QFETCH(TGenreMessage, genre);
        QFETCH(QString, titre);
        QFETCH(int, icone);
        QFETCH(QString, bouton);
        QFETCH(int, role);
        const std::string texte = "Impossible d'ouvrir le fichier <b>été.bmp</b>";
        QString titreVu, texteVu, boutonVu;
        int iconeVue = -1, roleVu = -1, nbBoutons = -1;
        bool modale = false;
        // Must be queued before Afficher, which blocks until the box closes. Capturing by
        // reference holds because the locals outlive that call.
        QTimer::singleShot(0, [&] {
            auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Leaving here keeps the starting values, so QVERIFY(modale) fails instead of passing
            // unseen.
            if (!b) return;
            modale = b->isModal();
            titreVu = b->windowTitle();
            texteVu = b->text();
            iconeVue = b->icon();
            nbBoutons = static_cast<int>(b->buttons().size());
            boutonVu = b->buttons().first()->text();
            roleVu = b->buttonRole(b->buttons().first());
            // Last, since the click ends the box's loop; everything is read before it.
            b->buttons().first()->click();
        });
        // A fallback so that a box that was never found cannot hang the test.
        QTimer secours;
        secours.setSingleShot(true);
        QObject::connect(&secours, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        // The timer is local, so leaving the slot destroys it and it cannot close the box of a
        // later row.
        secours.start(5000);
        TBoiteMessageQt().Afficher(genre, texte);
        QVERIFY(modale);
        QCOMPARE(titreVu, titre);
        QCOMPARE(texteVu, QString::fromUtf8(texte.c_str())); // UTF-8, and no markup read
        QCOMPARE(iconeVue, icone);
        QCOMPARE(nbBoutons, 1);
        QCOMPARE(boutonVu, bouton);
        QCOMPARE(roleVu, role);
    }

    // Bytes quoted from a track file written in the Windows code page show as the letters
    // they are; UTF-8 ones stay UTF-8, in the same message.
    void octetsDUnFichierDePiste() {
        QMessageBox b;
        // E9 opens a three-byte UTF-8 sequence, but the "p" after it continues nothing, so the
        // byte is read as Windows-1252 "é"; 80 is "€" there. The "è" of "entière" is valid UTF-8
        // and stays. A hex escape swallows every hex digit that follows, so a letter from a to f
        // right after one would change the byte.
        PreparerBoite(b, TGenreMessage::ErreurNonTraitee,
                      "'d\xE9part\x80' n'est pas une valeur entière correcte");
        QCOMPARE(b.text(), QStringLiteral("'départ€' n'est pas une valeur entière correcte"));
        // The same box is filled again: the second text must replace the first.
        PreparerBoite(b, TGenreMessage::Erreur, "Impossible d'ouvrir le fichier \xC9T\xC9.bmp");
        QCOMPARE(b.text(), QStringLiteral("Impossible d'ouvrir le fichier ÉTÉ.bmp"));
    }

    void question_data() {
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<TReponseQuestion>("reponse");
        QTest::newRow("Enregistrer") << "Enregistrer" << TReponseQuestion::Enregistrer;
        QTest::newRow("Ne pas enregistrer")
            << "Ne pas enregistrer" << TReponseQuestion::NePasEnregistrer;
        QTest::newRow("Annuler") << "Annuler" << TReponseQuestion::Annuler;
        // An empty button name stands for the Escape key, which must give the same answer as
        // "Annuler".
        QTest::newRow("Echap") << "" << TReponseQuestion::Annuler;
    }

    // The question before unsaved work is lost: three buttons, each its own answer.
    void question() {
        QFETCH(QString, bouton);
        QFETCH(TReponseQuestion, reponse);
        QStringList textes;
        QString titre;
        int icone = -1;
        QTimer::singleShot(0, [&] {
            auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!b) return;
            titre = b->windowTitle();
            icone = b->icon();
            for (QAbstractButton* a : b->buttons())
                textes << a->text();
            if (bouton.isEmpty()) return QTest::keyClick(b, Qt::Key_Escape);
            // Returns after the first match, as the click finishes the box. If no name matches,
            // nothing is pressed and the fallback timer closes it.
            for (QAbstractButton* a : b->buttons())
                if (a->text() == bouton) return a->click();
        });
        QTimer secours;
        secours.setSingleShot(true);
        QObject::connect(&secours, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        secours.start(5000);
        QCOMPARE(TBoiteMessageQt().Questionner("Enregistrer ?"), reponse);
        QCOMPARE(titre, QStringLiteral("Virolac"));
        QCOMPARE(icone, int(QMessageBox::Question));
        // Sorted because the order of buttons() is not what is tested; only the set of labels
        // counts.
        textes.sort();
        QCOMPARE(textes, (QStringList{"Annuler", "Enregistrer", "Ne pas enregistrer"}));
    }

    void confirmation_data() {
        QTest::addColumn<int>("touche"); // 0: a click on the button named
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<bool>("accord");
        QTest::newRow("Oui") << 0 << "Oui" << true;
        QTest::newRow("Non") << 0 << "Non" << false;
        // Return sent to a dialog presses its default button, so this row holds only while "Oui"
        // is not the default.
        QTest::newRow("Entrée") << int(Qt::Key_Return) << "" << false;
        QTest::newRow("Echap") << int(Qt::Key_Escape) << "" << false;
    }

    // The question before a file is replaced: "Oui" and "Non", and a key that is not a
    // click on "Oui" keeps the file.
    void confirmation() {
        QFETCH(int, touche);
        QFETCH(QString, bouton);
        QFETCH(bool, accord);
        QStringList textes;
        QString titre, texte;
        QTimer::singleShot(0, [&] {
            auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!b) return;
            titre = b->windowTitle();
            texte = b->text();
            for (QAbstractButton* a : b->buttons())
                textes << a->text();
            // A nonzero key is sent to the box itself, and the return skips the search for a
            // button by name.
            if (touche != 0) return QTest::keyClick(b, Qt::Key(touche));
            for (QAbstractButton* a : b->buttons())
                if (a->text() == bouton) return a->click();
        });
        QCOMPARE(TBoiteMessageQt().Confirmer("Le fichier course.vlr existe déjà. Le remplacer ?"),
                 accord);
        QCOMPARE(titre, QStringLiteral("Virolac"));
        QCOMPARE(texte, QStringLiteral("Le fichier course.vlr existe déjà. Le remplacer ?"));
        textes.sort();
        QCOMPARE(textes, (QStringList{"Non", "Oui"}));
    }

    // A box shown in a window's frame: its parent that window, modal to it alone, under its
    // title (the kind's own title without one); the recorder keeps the frame; nested frames
    // give the innermost one, then the outer one back.
    void cadre() {
        QWidget fenetre;
        QWidget* parent = nullptr;
        QString titre;
        Qt::WindowModality modalite = Qt::NonModal;
        QTimer::singleShot(0, [&] {
            auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!b) return;
            parent = b->parentWidget();
            titre = b->windowTitle();
            modalite = b->windowModality();
            for (QAbstractButton* a : b->buttons())
                if (a->text() == "Non") return a->click();
        });
        TBoiteMessageEnregistreuse enregistreuse;
        {
            const TCadreBoiteTemporaire dehors(TCadreBoite{"Virolac - Dehors", nullptr});
            {
                const TCadreBoiteTemporaire c(
                    TCadreBoite{"Virolac - Circuit du lac (2)", &fenetre});
                QVERIFY(!TBoiteMessageQt().Confirmer("Reprendre le coup de Joueur 1 (rouge) ?"));
                enregistreuse.Afficher(TGenreMessage::Information, "dedans");
            }
            enregistreuse.Afficher(TGenreMessage::Information, "dehors");
        }
        enregistreuse.Afficher(TGenreMessage::Information, "sans");
        QCOMPARE(parent, &fenetre);
        QCOMPARE(titre, QStringLiteral("Virolac - Circuit du lac (2)"));
        QCOMPARE(modalite, Qt::WindowModal);
        QCOMPARE(enregistreuse.messages[0].cadre.Titre,
                 std::string("Virolac - Circuit du lac (2)"));
        QCOMPARE(enregistreuse.messages[0].cadre.Fenetre, &fenetre);
        QCOMPARE(enregistreuse.messages[1].cadre.Titre, std::string("Virolac - Dehors"));
        QVERIFY(!enregistreuse.messages[1].cadre.Fenetre);
        QVERIFY(enregistreuse.messages[2].cadre.Titre.empty());
        // Without a frame, a box keeps its kind's title and the program's modality.
        QMessageBox b;
        PreparerBoite(b, TGenreMessage::Erreur, "x");
        CadrerBoite(b, TCadreBoite{});
        QCOMPARE(b.windowTitle(), QStringLiteral("Erreur"));
        QCOMPARE(b.windowModality(), Qt::ApplicationModal);
    }

    void textePlatSansBalises() {
        QMessageBox b;
        PreparerBoite(b, TGenreMessage::Erreur, "<i>x</i>");
        // The format is checked because text() gives back the string as set in either case. Under
        // QMessageBox's default, Qt::AutoText, this string would count as rich text and show an
        // italic x.
        QCOMPARE(b.textFormat(), Qt::PlainText);
    }
};

// Creates the QApplication that widgets need, then runs the slots. The .moc include after it
// brings in the meta-object code of a Q_OBJECT class defined in a .cpp.
QTEST_MAIN(TestBoiteMessage)
#include "test_boite_message.moc"

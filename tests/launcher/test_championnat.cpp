// The championship: points by place with ties, the champion, the file read as outside
// input; and for real, from the launcher's button, two races of two computers, the table
// after each and the champion, a championship saved and taken up again.
#include "Championnat.h"
#include "Course.h"
#include "CourseDemarreUnit.h"
#include "DialogueChampionnat.h"
#include "OutilsFenetre.h"

#include "BoiteMessage.h"
#include "Course_Rejeu.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

// Makes the vector known to Qt's type system so that the columns of a data-driven test can carry
// it.
Q_DECLARE_METATYPE(std::vector<int>)

class TestChampionnat : public QObject {
    Q_OBJECT

    QTemporaryDir dossier_, donnees_;
    // Kept so that cleanupTestCase can leave the temporary folder before it is deleted along with
    // this object.
    QString dossierInitial_;

    // Every line is set to a computer, even those beyond the two that play. Only the first gets a
    // name, so the table must supply "Ordinateur 2" for the other. The shortest pause keeps the
    // real races quick.
    static TReglageJoueurs DeuxOrdinateurs() {
        TReglageJoueurs r;
        for (auto& l : r.Lignes) {
            l.Ordinateur = true;
            l.Niveau = TNiveau::Champion;
        }
        r.Lignes[0].Nom = "Alice";
        r.Pause = PauseMin;
        r.Personnalise = true;
        return r;
    }
    // The launcher's dialog, two computers, the tracks of grade "facile", one lap.
    static TDialogueChampionnat* Ouvrir(TCourseDemarreur& d) {
        // The click opens the dialog and returns, so the test can go on to drive it. A null result
        // is left for the caller to check with QVERIFY.
        d.Championnat->click();
        TDialogueChampionnat* c = d.DialogueChampionnat();
        if (!c) return nullptr;
        c->DefinirReglage(DeuxOrdinateurs());
        c->NbJoueurs->setValue(2);
        return c;
    }
    // Reads one column from top to bottom: column 1 holds the points of the race just run, column
    // 2 the running total.
    static std::vector<int> Points(const TTableauChampionnat& t, int colonne) {
        std::vector<int> v;
        for (int r = 0; r < t.Table->rowCount(); ++r)
            v.push_back(t.Table->item(r, colonne)->text().toInt());
        return v;
    }
    // Waits for the table after race `n`.
    static TTableauChampionnat* Tableau(TCourseDemarreur& d, std::size_t n) {
        // The number of races run must match as well as the table being visible, otherwise the
        // table of the previous race could be taken for the new one. Everything is fetched again
        // at each try because no championship may exist yet.
        const auto pret = [&] {
            TChampionnatEnCours* e = d.ChampionnatEnCours();
            return e && e->Etat().Courses.size() == n && e->Tableau() && e->Tableau()->isVisible();
        };
        // qWaitFor keeps the event loop running, which is what lets the race advance. After 30
        // seconds the result is null and the caller's QVERIFY fails.
        if (!QTest::qWaitFor(pret, 30000)) return nullptr;
        return d.ChampionnatEnCours()->Tableau();
    }

  private slots:
    void initTestCase() {
        QVERIFY(DonneesDans(donnees_));
        QVERIFY(EntrerDansLeDossier(dossier_, dossierInitial_));
        // The file names are relative, so the temporary folder must already be the current one.
        QVERIFY(ZonesCouloir().save("zones.bmp"));
        // Two easy corridors, the second with car 2 forty pixels behind; one of another grade.
        QVERIFY(EcrireTexte("a_couloir.pcr", "; Niveau : facile\n" + TexteCouloir()));
        // The grade is read from the "; Niveau :" line. This track must stay out of the easy list
        // and appear only when the grade "moyen" is chosen.
        QVERIFY(EcrireTexte("b_autre.pcr", "; Niveau : moyen\n" + TexteCouloir()));
        QVERIFY(EcrireTexte("c_couloir.pcr",
                            "; Niveau : facile\n" +
                                TexteCouloir().replace("depart 2 130", "depart 2 90")));
    }
    void cleanupTestCase() { QDir::setCurrent(dossierInitial_); }

    // The first six places earn 10, 8, 6, 5, 4 and 3. Tied players share the points of the places
    // they fill, rounded down: three in second place get (8 + 6 + 5) / 3 = 6 each. Results follow
    // the order of the players, not of the places.
    void points_data() {
        QTest::addColumn<std::vector<int>>("places");
        QTest::addColumn<std::vector<int>>("points");
        QTest::newRow("seul") << std::vector{1} << std::vector{10};
        QTest::newRow("sans égalité") << std::vector{1, 2, 3} << std::vector{10, 8, 6};
        QTest::newRow("ordre des joueurs") << std::vector{3, 1, 2} << std::vector{6, 10, 8};
        QTest::newRow("deux premiers") << std::vector{1, 1, 3} << std::vector{9, 9, 6};
        QTest::newRow("trois premiers") << std::vector{1, 1, 1} << std::vector{8, 8, 8};
        QTest::newRow("arrondi vers le bas") << std::vector{1, 2, 2, 2} << std::vector{10, 6, 6, 6};
        QTest::newRow("deux deuxièmes") << std::vector{1, 2, 2, 4} << std::vector{10, 7, 7, 5};
        QTest::newRow("derniers ex aequo")
            << std::vector{1, 2, 3, 4, 5, 6, 7, 7} << std::vector{10, 8, 6, 5, 4, 3, 1, 1};
        QTest::newRow("huit ex aequo")
            << std::vector{1, 1, 1, 1, 1, 1, 1, 1} << std::vector{4, 4, 4, 4, 4, 4, 4, 4};
    }
    void points() {
        QFETCH(std::vector<int>, places);
        QFETCH(std::vector<int>, points);
        QCOMPARE(PointsDesPlaces(places), points);
    }

    void champion() {
        TChampionnat c;
        c.Pistes = {"a.pcr", "b.pcr"};
        c.Entete = EnteteCourse(3, 1, TNiveau::Pilote, 1);
        c.Entete.Joueurs[0].Nom = "Alice";
        // The totals are 10 + 8 = 18 for Alice, 8 + 10 = 18 for the second player and 12 for the
        // third. Changing the second race below gives 20 against 16 and breaks the tie.
        c.Courses = {{{10, 8, 6}, {}, {}}, {{8, 10, 6}, {}, {}}};
        QCOMPARE(TexteChampion(c),
                 std::string("Champions ex aequo : Alice et Joueur 2, 18 points"));
        c.Courses[1].Points = {10, 8, 6};
        QCOMPARE(TexteChampion(c), std::string("Champion : Alice, 20 points"));
    }

    // Written and read back; what is not exactly the format is refused on its line.
    void fichier_data() {
        QTest::addColumn<QByteArray>("texte");
        QTest::addColumn<QString>("erreur");
        const QByteArray debut = "VIROLAC-CHAMPIONNAT 1\ntours 2\njoueurs 2\n"
                                 "joueur 1 personne Alice B\njoueur 2 ordinateur Champion\n";
        const QByteArray pistes = "pistes 2\npiste a b.pcr\npiste c.pcr\n";
        QTest::newRow("valide") << debut + pistes + "course 1 10 8 x-1.vlr\nfin\n" << QString();
        QTest::newRow("crlf") << QByteArray(debut + pistes + "fin\n").replace("\n", "\r\n")
                              << QString();
        // mid(22) drops the whole first line, its line feed included, so that another version can
        // be put in its place.
        QTest::newRow("signature") << "VIROLAC-CHAMPIONNAT 2\n" + debut.mid(22) + pistes + "fin\n"
                                   << "ligne 1 : ce n'est pas un championnat Virolac (version 1)";
        QTest::newRow("tours") << QByteArray(debut).replace("tours 2", "tours 0") + pistes + "fin\n"
                               << "ligne 2 : le nombre de tours doit aller de 1 à 99";
        QTest::newRow("niveau") << QByteArray(debut).replace("Champion", "Dieu") + pistes + "fin\n"
                                << "ligne 5 : niveau d'ordinateur inconnu";
        QTest::newRow("piste dans un dossier")
            << debut + "pistes 1\npiste ../a.pcr\nfin\n"
            << "ligne 7 : nom de piste invalide (un fichier du dossier des pistes)";
        QTest::newRow("points") << debut + pistes + "course 1 11 8 x-1.vlr\nfin\n"
                                << "ligne 9 : des points vont de 0 à 10";
        QTest::newRow("trop de courses")
            << debut + pistes +
                   "course 1 10 8 x.vlr\ncourse 2 10 8 x.vlr\ncourse 3 1 1 x.vlr\nfin\n"
            << "ligne 11 : plus de courses que de pistes";
        QTest::newRow("rejeu")
            << debut + pistes + "course 1 10 8 /tmp/x.vlr\nfin\n"
            << "ligne 9 : nom de rejeu invalide (un fichier .vlr du même dossier)";
        QTest::newRow("coupé") << debut + pistes << "le fichier est coupé : « fin » manque";
        // A last line without its line feed is refused even though it reads "fin", because a file
        // cut at that point could not be told from a complete one.
        QTest::newRow("sans fin de ligne")
            << debut + pistes + "fin"
            << "le fichier est coupé : sa dernière ligne n'a pas de fin";
        QTest::newRow("après la fin") << debut + pistes + "fin\nx\n"
                                      << "ligne 10 : rien n'est attendu après « fin »";
        // 70000 bytes of filler go past the limit. The message names no line: the size is what
        // gets reported, not the malformed text.
        QTest::newRow("trop grand")
            << debut + QByteArray(70000, 'x') << "le fichier dépasse 65536 octets";
    }
    void fichier() {
        QFETCH(QByteArray, texte);
        QFETCH(QString, erreur);
        try {
            const TChampionnat c = AnalyserChampionnat(texte.toStdString());
            // Reaching this point means the text was accepted, which is right only for the rows
            // without an expected message. A valid row that throws fails in the handler, since its
            // message can't equal the empty one.
            QVERIFY2(erreur.isEmpty(), "accepté");
            QCOMPARE(c.Entete.Joueurs[0].Nom, std::string("Alice B"));
            QCOMPARE(c.Pistes[0], std::string("a b.pcr"));
            QCOMPARE(AnalyserChampionnat(TexteChampionnat(c)).Pistes, c.Pistes);
            // The writer ends lines with a line feed only, so the CRLF row can't come back byte
            // for byte; the comparison of tracks above still covers it.
            if (!texte.contains('\r')) QCOMPARE(TexteChampionnat(c), texte.toStdString());
        } catch (const EChampionnatRefuse& e) {
            QCOMPARE(QString::fromStdString(e.what()), erreur);
        }
    }

    // The button, the tracks of the easy grade in the list's order, a track added and moved.
    void dialogue() {
        TBoiteMessageTemporaire boite;
        TCourseDemarreur d;
        QCOMPARE(d.Championnat->geometry(), QRect(8, 450, 145, 25));
        QCOMPARE(d.Championnat->text(), QStringLiteral("Championnat…"));
        TDialogueChampionnat* c = Ouvrir(d);
        QVERIFY(c);
        QCOMPARE(c->Niveau->currentText(), QStringLiteral("facile"));
        QCOMPARE(c->PistesChoisies(), (std::vector<std::string>{"a_couloir.pcr", "c_couloir.pcr"}));
        c->Niveau->setCurrentText(QStringLiteral("moyen"));
        // Choosing a grade replaces the whole selection with the tracks of that grade.
        QCOMPARE(c->PistesChoisies(), std::vector<std::string>{"b_autre.pcr"});
        c->Disponibles->setCurrentRow(0);
        c->Ajouter->click();
        // The added track goes to the end, row 1, and moving it up puts a_couloir.pcr before
        // b_autre.pcr.
        c->Choisies->setCurrentRow(1);
        c->Monter->click();
        QCOMPARE(c->PistesChoisies(), (std::vector<std::string>{"a_couloir.pcr", "b_autre.pcr"}));
        c->reject();
    }

    // Two races of two computers from the launcher: the table after each, the champion at
    // the end; saved after the first race, taken up again by another launcher.
    void deuxCoursesPuisReprise() {
        TBoiteMessageTemporaire boite;
        // Given without an extension: saving adds ".vch" for the championship and "-1.vlr" for the
        // replay of race 1.
        const std::string fichier = dossier_.filePath(QStringLiteral("soiree")).toStdString();
        {
            // The block destroys this launcher before the second one is created, so only the saved
            // files can carry the championship over.
            TCourseDemarreur d;
            // The hook answers with the path straight away, so no file dialog waits for a user.
            d.ChoixEnregistrer = [&](QWidget*) { return std::optional<std::string>(fichier); };
            TDialogueChampionnat* c = Ouvrir(d);
            QVERIFY(c);
            c->Commencer->click();
            TTableauChampionnat* t = Tableau(d, 1);
            QVERIFY(t);
            QCOMPARE(t->Titre->text(), QStringLiteral("Après la course 1 sur 2 : a_couloir.pcr"));
            // Side by side on the same corridor: a tie for first, 9 points each.
            QCOMPARE(t->Table->item(0, 0)->text(), QStringLiteral("Alice"));
            QCOMPARE(t->Table->item(1, 0)->text(), QStringLiteral("Ordinateur 2"));
            QCOMPARE(Points(*t, 1), (std::vector<int>{9, 9}));
            QCOMPARE(Points(*t, 2), (std::vector<int>{9, 9}));
            // The champion is named only after the last race.
            QVERIFY(t->Champion->text().isEmpty());
            t->Enregistrer->click();
            QVERIFY(QFile::exists(QString::fromStdString(fichier + ".vch")));
            // The race's replay beside it replays the race.
            const TRejeuVerifie r =
                VerifierRejeu(fichier + "-1.vlr", dossier_.path().toStdString());
            QVERIFY(r.Course.Fin.Terminee);
            t->Suivante->click();
            // The pointer must be fetched again, as the table of race 2 exists only once that race
            // is over.
            t = Tableau(d, 2);
            QVERIFY(t);
            // Car 2 starts forty pixels behind on this track, so there is no tie this time: 9 + 10
            // = 19 and 9 + 8 = 17.
            QCOMPARE(Points(*t, 1), (std::vector<int>{10, 8}));
            QCOMPARE(Points(*t, 2), (std::vector<int>{19, 17}));
            QCOMPARE(t->Champion->text(), QStringLiteral("Champion : Alice, 19 points"));
            QVERIFY(!t->Suivante->isVisible());
        }
        {
            TCourseDemarreur d;
            d.ChoixReprendre = [&](QWidget*) {
                return std::optional<std::string>(fichier + ".vch");
            };
            TDialogueChampionnat* c = Ouvrir(d);
            QVERIFY(c);
            c->Reprendre->click();
            // The condition holds without running a race, because the race read from the file
            // already counts as one.
            TTableauChampionnat* t = Tableau(d, 1);
            QVERIFY(t);
            QCOMPARE(Points(*t, 2), (std::vector<int>{9, 9}));
            QCOMPARE(d.ChampionnatEnCours()->Etat().Entete.Joueurs[0].Nom, std::string("Alice"));
            t->Suivante->click();
            t = Tableau(d, 2);
            QVERIFY(t);
            // Race 2 is run afresh here and must lead to the same champion as in the first
            // launcher.
            QCOMPARE(t->Champion->text(), QStringLiteral("Champion : Alice, 19 points"));
        }
        // A failure to save, load or race could show up as another kind of message without
        // stopping the test, so all of them are checked at the end.
        for (const auto& m : boite->messages)
            QVERIFY2(m.genre == TGenreMessage::Information, m.texte.c_str());
    }

    // A file that is not one is refused in French, and nothing starts.
    void repriseRefusee() {
        TBoiteMessageTemporaire boite;
        QVERIFY(EcrireTexte("abime.vch", "VIROLAC-CHAMPIONNAT 1\ntours 1\njouers 2\n"));
        TCourseDemarreur d;
        d.ChoixReprendre = [&](QWidget*) { return std::optional<std::string>("abime.vch"); };
        TDialogueChampionnat* c = Ouvrir(d);
        QVERIFY(c);
        c->Reprendre->click();
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(boite->messages[0].texte,
                 std::string("Impossible de reprendre le championnat : ligne 3 : « joueurs » "
                             "attendu"));
        // The refusal must leave no championship half started behind it.
        QVERIFY(!d.ChampionnatEnCours());
    }
};

// Supplies main with the application object that the widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestChampionnat)
#include "test_championnat.moc"

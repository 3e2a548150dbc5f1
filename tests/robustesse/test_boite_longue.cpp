// A message box quoting a huge line of a track file: shown at once, its beginning and its
// end kept, cut on whole UTF-8 characters.
#include "BoiteMessageQt.h"

#include <QApplication>
#include <QMessageBox>
#include <QtTest>

#include <string>

class TestBoiteLongue : public QObject {
    Q_OBJECT
  private slots:
    void texte_data() {
        QTest::addColumn<QByteArray>("texte");
        QTest::addColumn<QByteArray>("affiche");
        const std::string fin = "' n'est pas une valeur entière correcte";
        const std::string enorme = "'" + std::string(100u << 20, '7') + fin;
        const auto court = QByteArray("'12 ' n'est pas une valeur entière correcte");
        QTest::newRow("court") << court << court;
        const std::string limite(2100, 'a');
        QTest::newRow("2100 octets")
            << QByteArray::fromStdString(limite) << QByteArray::fromStdString(limite);
        QTest::newRow("100 Mo") << QByteArray::fromStdString(enorme)
                                << QByteArray::fromStdString(
                                       "'" + std::string(1499, '7') + " […] " +
                                       std::string(500 - fin.size(), '7') + fin);
        // "é" is two bytes: a cut inside one moves to the character's edge.
        std::string accents = "x";
        for (int i = 0; i < 2000; ++i)
            accents += "é";
        QTest::newRow("UTF-8") << QByteArray::fromStdString(accents)
                               << QByteArray::fromStdString(accents.substr(0, 1499) + " […] " +
                                                            accents.substr(3501));
    }
    void texte() {
        QFETCH(QByteArray, texte);
        QFETCH(QByteArray, affiche);
        QMessageBox boite;
        PreparerBoite(boite, TGenreMessage::Erreur, texte.toStdString());
        QCOMPARE(boite.text(), QString::fromUtf8(affiche));
        boite.show(); // laid out and painted: a hundred megabytes of text would hang here
        QVERIFY(QTest::qWaitForWindowExposed(&boite));
        boite.close();
    }
};

QTEST_MAIN(TestBoiteLongue)
#include "test_boite_longue.moc"

// Race windows opened and closed all session long: a closed window keeps neither its race
// nor the pixels of its backing store, only the small widget that the launcher owns.
#include "BoiteMessage.h"
#include "Course.h"

#include <QBackingStore>
#include <QDir>
#include <QtTest>

class TestFenetresFermees : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QVERIFY(QDir::setCurrent(VIROLAC_PISTES)); }
    void fermeture_data() {
        QTest::addColumn<QString>("piste");
        QTest::addColumn<int>("joueurs");
        QTest::newRow("lac") << "lac.pcr" << 8;
        QTest::newRow("ovale") << "ovale.pcr" << 1;
        QTest::newRow("virages") << "virages.pcr" << 3;
    }
    void fermeture() {
        QFETCH(QString, piste);
        QFETCH(int, joueurs);
        TBoiteMessageTemporaire boite;
        QWidget demarreur;
        for (int i = 0; i < 20; ++i) {
            auto* course = new TCourseMain(&demarreur);
            course->show();
            course->DemarrerPartie(static_cast<std::uint8_t>(joueurs), piste.toStdString());
            QVERIFY(QTest::qWaitForWindowExposed(course));
            QVERIFY(course->backingStore() != nullptr);
            QVERIFY(course->close());
            QTRY_VERIFY(course->backingStore() == nullptr);
            QVERIFY(!course->isVisible());
            QCOMPARE(course->Partie(), nullptr);
            QCOMPARE(course->parent(), &demarreur);
        }
        QVERIFY(boite->messages.empty());
    }
};

QTEST_MAIN(TestFenetresFermees)
#include "test_fenetres_fermees.moc"

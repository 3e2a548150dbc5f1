// Helpers of the race window tests: pixels of a grabbed window, track files and pictures,
// the replay's save dialog answered by the test.
#pragma once

#include "../fixtures/DialogueFixe.h"
#include "Bitmap.h"
#include "Course.h"
#include "Course_ChargementCircuit.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <cstdlib>
#include <memory>

inline TCouleur Couleur(QRgb p) {
    return static_cast<TCouleur>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

inline QImage Capture(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QColor VersQColor(TCouleur c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Track files end their lines in CR LF.
inline bool EcrireTexte(const QString& nom, QByteArray texte) {
    texte.replace("\n", "\r\n");
    QFile f(nom);
    return f.open(QIODevice::WriteOnly) && f.write(texte) == texte.size();
}

// The picture: a colour for every pixel, so that any drawing shows.
inline QColor CouleurImage(int x, int y) {
    return QColor((x * 3) % 200 + 20, (y * 5) % 200 + 20, 90);
}

// The track picture of the tests.
inline QImage ImageColoree() {
    QImage image(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            image.setPixelColor(x, y, CouleurImage(x, y));
    return image;
}

// Makes the temporary folder the current one (the one left is kept in `initial`) and puts
// the track picture "image.bmp" in it.
inline bool EntrerDansLeDossier(const QTemporaryDir& dossier, QString& initial) {
    if (!dossier.isValid()) return false;
    initial = QDir::currentPath();
    return QDir::setCurrent(dossier.path()) && ImageColoree().save("image.bmp");
}

// Makes the temporary folder the user's data folder (where records and names are kept).
inline bool DonneesDans(const QTemporaryDir& donnees) {
    return donnees.isValid() &&
           ::setenv("XDG_DATA_HOME", donnees.path().toLocal8Bit().constData(), 1) == 0;
}

// The corridor of the race tests: a white board with a red finish bar from x 170 to 173;
// cliffs (brown) above y 150 and below y 330.
inline QImage ZonesCouloir() {
    QImage zones(640, 480, QImage::Format_RGB32);
    zones.fill(Qt::white);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (y < 150 || y > 330)
                zones.setPixelColor(x, y, QColor(156, 99, 0));
            else if (x >= 170 && x <= 173)
                zones.setPixelColor(x, y, QColor(255, 0, 0));
        }
    return zones;
}

// Its track file, "zones.bmp" as zone map, the eight starts at x `xDepart` (at 130, 40
// pixels before the bar: every car needs the same moves).
inline QByteArray TexteCouloir(int xDepart = 130) {
    QByteArray texte = "nom Couloir\nimage image.bmp\nzones zones.bmp\n"
                       "effet $00639C 1 0 0 0\neffet $0000FF 4 1 0 0\nnb_checkpoints 1\n";
    for (int k = 1; k <= 8; ++k)
        texte += "depart " + QByteArray::number(k) + " " + QByteArray::number(xDepart) + " " +
                 QByteArray::number(160 + 20 * k) + "\n";
    return texte;
}

// Enters the temporary folder as EntrerDansLeDossier does and puts the corridor in it:
// "zones.bmp" and its track file "couloir.pcr".
inline bool EntrerDansLeCouloir(const QTemporaryDir& dossier, QString& initial) {
    return EntrerDansLeDossier(dossier, initial) && ZonesCouloir().save("zones.bmp") &&
           EcrireTexte("couloir.pcr", TexteCouloir());
}

// A new race window, shown and holding the keyboard, with the loader's memory of earlier
// tracks cleared, as a race opened from the launcher finds it.
inline std::unique_ptr<TCourseMain> FenetreActive() {
    ReinitialiserChargeur();
    auto fenetre = std::make_unique<TCourseMain>();
    fenetre->show();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(fenetre.get())); }();
    fenetre->activateWindow();
    fenetre->setFocus();
    return fenetre;
}

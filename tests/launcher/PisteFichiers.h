// Writes small tracks (text file and 640x480 BMP images) into a folder for the tests.
#pragma once

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <string>

// A fresh temporary folder, the current one while it lives; the folder current before is
// current again when it goes.
class TDossierCourant {
  public:
    TDossierCourant() : ancien_(QDir::currentPath()) { QDir::setCurrent(dossier_.path()); }
    ~TDossierCourant() { QDir::setCurrent(ancien_); }
    TDossierCourant(const TDossierCourant&) = delete;
    TDossierCourant& operator=(const TDossierCourant&) = delete;
    QDir Dossier() const { return QDir(dossier_.path()); }

  private:
    QTemporaryDir dossier_;
    QString ancien_;
};

// A track whose zone map is white with a red band (checkpoint 1) at x 200..209; player k
// starts at (100, 40 k).
inline void EcrireImage(const QString& chemin, QColor fond, int bandeX = -1, QColor bande = {}) {
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(fond);
    if (bandeX >= 0)
        for (int y = 0; y < 480; ++y)
            for (int x = bandeX; x < bandeX + 10; ++x)
                image.setPixelColor(x, y, bande);
    image.save(chemin, "BMP");
}

inline void EcrireTexte(const QString& chemin, const std::string& texte) {
    QFile f(chemin);
    f.open(QIODevice::WriteOnly);
    f.write(texte.data(), static_cast<qint64>(texte.size()));
}

inline void EcrirePiste(const QDir& dossier, const QString& nom, const std::string& titre) {
    EcrireImage(dossier.filePath("fond.bmp"), QColor(0, 120, 0));
    EcrireImage(dossier.filePath("zones.bmp"), Qt::white, 200, QColor(255, 0, 0));
    std::string texte = "nom " + titre +
                        "\r\nimage fond.bmp\r\nzones zones.bmp\r\n"
                        "effet 255 4 1 0 0\r\nnb_checkpoints 1\r\n";
    for (int k = 1; k <= 8; ++k)
        texte += "depart " + std::to_string(k) + " 100 " + std::to_string(40 * k) + "\r\n";
    EcrireTexte(dossier.filePath(nom), texte);
}

// Tooltips of tracks: the text made from the files, and the threads that make it.
#include "InfobullesPistes.h"

#include "Course_Records.h"
#include "Demarreur.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QMetaObject>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// The board's picture in a track's tooltip: a quarter of its size.
constexpr int LargeurApercu = 160, HauteurApercu = 120;

QString Html(const std::string& utf8) {
    return QString::fromStdString(utf8).toHtmlEscaped();
}

QString ImageEnLigne(const TBitmap& b) {
    const QImage plateau(reinterpret_cast<const uchar*>(b.Ligne(0)), b.Width(), b.Height(),
                         b.Width() * 4, QImage::Format_RGBX8888);
    QByteArray png;
    QBuffer tampon(&png);
    tampon.open(QIODevice::WriteOnly);
    plateau.scaled(LargeurApercu, HauteurApercu, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .save(&tampon, "PNG");
    return QStringLiteral("<img src=\"data:image/png;base64,") +
           QString::fromLatin1(png.toBase64()) + QStringLiteral("\">");
}

} // namespace

QString TexteInfobullePiste(const std::string& dossier, const std::string& fichier) {
    const TApercuPiste apercu = LireApercuPiste(dossier, fichier);
    if (!apercu.Lisible) return InfobulleIllisible();
    QString texte = apercu.Nom.empty()
                        ? QStringLiteral("<i>Piste sans nom</i>")
                        : QStringLiteral("<b>") + Html(apercu.Nom) + QStringLiteral("</b>");
    texte += QStringLiteral("<br>") +
             (apercu.Image ? ImageEnLigne(*apercu.Image) : QStringLiteral("Image illisible"));
    const std::string fiche = LigneFiche(apercu.Fiche);
    if (!fiche.empty()) texte += QStringLiteral("<br>") + Html(fiche);
    // The record of a lap, to be read against the par.
    const std::string record = TexteRecordPiste(dossier + "/" + fichier, 1);
    if (!record.empty()) texte += QStringLiteral("<br>") + Html(record);
    return texte;
}

// Where a read thread hands its text: to the object while it lives, to no one after. The
// lock keeps the object from going while an answer is being posted to it.
struct TInfobullesPistes::TCanal {
    std::mutex Verrou;
    std::condition_variable Fin;
    TInfobullesPistes* Destinataire = nullptr;
    int Fils = 0; // read threads not ended
};

// One request, answered once, by its read or by its delay.
struct TInfobullesPistes::TAttente {
    std::function<void(const QString&)> Pret;
    bool Repondue = false;
    void Repondre(const QString& texte) {
        if (Repondue) return;
        Repondue = true;
        Pret(texte);
    }
};

TInfobullesPistes::TInfobullesPistes(QObject* parent)
    : QObject(parent), canal_(std::make_shared<TCanal>()) {
    canal_->Destinataire = this;
}

TInfobullesPistes::~TInfobullesPistes() {
    std::unique_lock<std::mutex> verrou(canal_->Verrou);
    canal_->Destinataire = nullptr;
    canal_->Fin.wait_for(verrou, AttenteFin, [this] { return canal_->Fils == 0; });
}

void TInfobullesPistes::Demander(const std::string& dossier, const std::string& fichier,
                                 std::function<void(const QString&)> pret) {
    auto attente = std::make_shared<TAttente>();
    attente->Pret = std::move(pret);
    QTimer::singleShot(Delai, this, [attente] { attente->Repondre(InfobulleIllisible()); });

    const std::string cle = dossier + '\0' + fichier;
    if (const auto deja = enCours_.find(cle); deja != enCours_.end()) {
        deja->second.push_back(attente);
        return;
    }
    // Reads stuck on a file system that does not answer are not added to without end.
    if (enCours_.size() >= LecturesMax) return;
    {
        const std::lock_guard<std::mutex> verrou(canal_->Verrou);
        ++canal_->Fils;
    }
    try {
        std::thread([canal = canal_, lecture = lecture_, dossier, fichier, cle] {
            QString texte;
            try {
                texte = lecture(dossier, fichier);
            } catch (...) {
                texte = InfobulleIllisible();
            }
            const std::lock_guard<std::mutex> verrou(canal->Verrou);
            if (TInfobullesPistes* destinataire = canal->Destinataire)
                QMetaObject::invokeMethod(
                    destinataire,
                    [destinataire, cle, texte = std::move(texte)] {
                        destinataire->Recu(cle, texte);
                    },
                    Qt::QueuedConnection);
            --canal->Fils;
            canal->Fin.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        const std::lock_guard<std::mutex> verrou(canal_->Verrou);
        --canal_->Fils;
        return; // no thread to be had: the delay answers
    }
    enCours_[cle].push_back(attente);
}

void TInfobullesPistes::Recu(const std::string& cle, const QString& texte) {
    const auto lecture = enCours_.find(cle);
    if (lecture == enCours_.end()) return;
    const std::vector<std::shared_ptr<TAttente>> attentes = std::move(lecture->second);
    enCours_.erase(lecture);
    for (const auto& attente : attentes)
        attente->Repondre(texte);
}

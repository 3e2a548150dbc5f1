// A track read once: its footprint (the SHA-256 of the track file and of its images) and
// the bytes the loader then reads in place of the files.
#include "Course_PisteLue.h"

#include "Course_ChargementCircuit.h"
#include "Course_FichiersCircuit.h"

#include <QByteArrayView>
#include <QCryptographicHash>

namespace {

std::string NomDeBase(const std::string& chemin) {
    const std::size_t p = chemin.find_last_of("\\/");
    return p == std::string::npos ? chemin : chemin.substr(p + 1);
}

} // namespace

std::string Sha256(std::string_view octets) {
    const QByteArray h = QCryptographicHash::hash(
        QByteArrayView(octets.data(), static_cast<qsizetype>(octets.size())),
        QCryptographicHash::Sha256);
    return h.toHex().toStdString();
}

std::string SansCommentaires(std::string_view contenu) {
    std::string reste;
    reste.reserve(contenu.size());
    for (std::size_t debut = 0; debut < contenu.size();) {
        std::size_t fin = contenu.find_first_of("\r\n", debut);
        if (fin == std::string::npos)
            fin = contenu.size();
        else
            fin += contenu[fin] == '\r' && fin + 1 < contenu.size() && contenu[fin + 1] == '\n' ? 2
                                                                                                : 1;
        const std::size_t texte = contenu.find_first_not_of(" \t", debut);
        // A 0x1A ends the file for the loader, even in a comment: that line is kept.
        const bool commentaire =
            texte < fin && contenu[texte] == ';' &&
            contenu.substr(debut, fin - debut).find('\x1A') == std::string_view::npos;
        if (!commentaire) reste.append(contenu, debut, fin - debut);
        debut = fin;
    }
    return reste;
}

TPisteLue::TPisteLue(const std::string& fichierPiste)
    : chemin_(fichierPiste), lectures_(std::make_unique<TLecturesFigees>(TailleMaxHachee)) {
    const TPorteeLectures portee(lectures_.get());
    std::string contenu;
    if (LireFichierBinaire(CheminNatif(fichierPiste), contenu, TailleMaxHachee) !=
        TResultatLecture::Lu)
        return;
    lisible_ = true;
    empreinte_.Fichier = NomDeBase(fichierPiste);
    empreinte_.Sha256 = Sha256(contenu);
    sansCommentaires_ = Sha256(SansCommentaires(contenu));
    // Every image line loads its file: all of them are read now, though a later line of a
    // key replaces an earlier one in the track.
    for (const TImageNommee& image : ImagesNommees(contenu)) {
        (image.Zones ? empreinte_.Zones : empreinte_.Image).Nom = image.Nom;
        lectures_->Lire(CheminImageCircuit(fichierPiste, image.Nom));
    }
    for (TImagePiste* image : {&empreinte_.Image, &empreinte_.Zones}) {
        if (image->Nom.empty()) continue;
        const auto lue = lectures_->Lire(CheminImageCircuit(fichierPiste, image->Nom));
        image->Sha256 = lue->Ouverture == TResultatLecture::Lu && !lue->Suite ? Sha256(lue->Octets)
                                                                              : ImageAbsente;
    }
}

const TEmpreintePiste& TPisteLue::Empreinte() const {
    if (!lisible_) throw EPisteIllisible("Impossible de lire la piste " + chemin_);
    return empreinte_;
}

const std::string& TPisteLue::Sha256SansCommentaires() const {
    Empreinte();
    return sansCommentaires_;
}

std::vector<TIdentiteFichier> TPisteLue::Identites() const {
    std::vector<TIdentiteFichier> identites;
    for (const auto& [chemin, fichier] : lectures_->Fichiers())
        if (fichier->Identite) identites.push_back(*fichier->Identite);
    return identites;
}

TEmpreintePiste EmpreintePiste(const std::string& fichierPiste) {
    return TPisteLue(fichierPiste).Empreinte();
}

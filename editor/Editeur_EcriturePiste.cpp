// "Enregistrer la piste...": the track written from the drawing, then checked on a thread of
// its own while the window goes on.
#include "Course_Editeur.h"

#include "BoiteMessage.h"
#include "CheminsQt.h"
#include "ConversionsQt.h"
#include "EcritureSure.h"
#include "Editeur_Piste.h"
#include "Editeur_Verification.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void TFormEditeurCourse::EnregistrerPiste1Click() {
    ExecuterGarde([this] {
        TerminerEtape();
        if (!etat_.ImageCircuit || !dialoguePiste_) return;
        const auto& places = etat_.Departs.Points;
        if (std::none_of(places.begin(), places.end(),
                         [](const auto& p) { return p.has_value(); })) {
            AfficherErreur("Aucun départ placé : choisissez « Piste > Départs » et cliquez sur la "
                           "route où les voitures partent.");
            return;
        }
        // The last track written is offered again; a name refused is offered back as it was
        // typed, to be corrected in the dialog.
        std::string chemin = dernierePiste_;
        std::string dossier, base;
        for (;;) {
            if (!dialoguePiste_->Executer(chemin)) return;
            const QFileInfo info(TexteQt(chemin));
            QString nom = info.fileName();
            if (nom.endsWith(QStringLiteral(".pcr"), Qt::CaseInsensitive)) nom.chop(4);
            dossier = OctetsDuChemin(info.absolutePath());
            base = QFile::encodeName(nom).toStdString();
            // The name, then its three files, each looked at before anything is written.
            std::string probleme = ProblemeNomPiste(nom.toStdString());
            if (probleme.empty()) probleme = ProblemeFichiersPiste(dossier, base);
            if (probleme.empty()) break;
            AfficherAvertissement(probleme);
        }
        const auto departs = CompleterDeparts(*etat_.ImageCircuit, etat_.Departs);
        if (!departs) {
            AfficherErreur("Pas assez de route autour des départs placés pour y mettre les "
                           "autres : placez les départs sur la route (« Route »).");
            return;
        }
        // The dialog does not ask: the save asks once for the files it would replace.
        const std::optional<TPisteEcrite> ecrite =
            EnregistrerPiste(*etat_.ImageCircuit, *departs, dossier, base);
        if (!ecrite) return;
        const TPisteEcrite& piste = *ecrite;
        Enregistre(piste.Image);
        dernierePiste_ = piste.Dossier + "/" + piste.Fichier;
        if (PisteEcrite) PisteEcrite(piste.Dossier, piste.Fichier);
        LancerVerification(piste.Dossier + "/" + piste.Fichier, piste.Dossier, piste.Fichier);
    });
}

void TFormEditeurCourse::LancerVerification(const std::string& fichier, const std::string& dossier,
                                            const std::string& nomPiste) {
    if (!verification_) {
        verification_ = std::make_unique<TDialogueVerificationPiste>(this);
        verification_->SurLieux = [this] {
            const bool signale = !LieuxSignales().empty();
            anneauxAllumes_ = signale;
            if (signale)
                clignotement_->start();
            else
                clignotement_->stop();
            PaintBoxCircuit->update();
        };
        verification_->SurFermeture = [this] { ArreterVerification(); };
    }
    verification_->SurEssayer = [this, dossier, nomPiste] {
        if (EssayerPiste) EssayerPiste(verification_.get(), dossier, nomPiste);
    };
    verification_->Commencer(fichier, static_cast<bool>(EssayerPiste));
    verification_->show();
    verification_->raise();
    // The lap search may take seconds: it runs on a thread of its own and the window goes
    // on; only the last track written has its result shown.
    const std::uint64_t numero = ++verificationsLancees_;
    // An older check would only delay this one, and its result would not be shown.
    if (arretVerification_) *arretVerification_ = true;
    arretVerification_ = std::make_shared<std::atomic<bool>>(false);
    // The track file as written: the par found is added to it only if it is still that one.
    const auto ecrite = IdentiteFichier(fichier);
    fils_.start([this, fichier, numero, ecrite, options = optionsVerification_,
                 arret = arretVerification_]() mutable {
        options.Recherche.Arret = arret.get();
        auto rapport = std::make_shared<TRapportCircuit>();
        try {
            *rapport = VerifierCircuit(fichier, options);
        } catch (const std::exception& e) {
            rapport->Fichier = fichier;
            rapport->Constats.push_back({0, TGravite::Erreur, "verification", e.what()});
        }
#ifdef __GLIBC__
        // The search's tables are freed: what the allocator kept of them goes back to the
        // system, so that the game's memory after a check is what it was before.
        malloc_trim(0);
#endif
        QMetaObject::invokeMethod(
            this,
            [this, rapport, numero, fichier, ecrite] {
                if (numero != verificationsLancees_ || !verification_) return;
                verification_->Afficher(*rapport);
                const auto par = ParVerifie(*rapport);
                if (par && ecrite)
                    ExecuterGarde([&] { EcrireParDansLaPiste(fichier, *ecrite, *par); });
            },
            Qt::QueuedConnection);
    });
}

void TFormEditeurCourse::ArreterVerification() {
    if (arretVerification_) *arretVerification_ = true;
}

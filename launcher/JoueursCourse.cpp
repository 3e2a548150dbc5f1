// The players' set-up: rows, shortcuts, the race they make and their settings.
#include "JoueursCourse.h"

#include <QSettings>
#include <QString>

#include <algorithm>
#include <cmath>

namespace {

// Turns the launcher's player rows into a race, into shortcut values and into stored settings, and
// back from the last two. Functions that take a player count bound it before they index the rows,
// except for the settings, which cover the whole array and bound the count when it is read. A
// driver is stored by its text in this table, so changing an entry makes settings saved earlier
// unreadable for that driver.
constexpr std::array<const char*, NombrePilotes> NomsPilotes = {"Personne", "Débutant", "Pilote",
                                                                "Champion"};

int Borne(int n) {
    return std::clamp(n, 0, static_cast<int>(TDeparts::Nombre));
}

QString Cle(int ligne, const char* champ) {
    return QStringLiteral("joueurs/%1/%2").arg(ligne + 1).arg(QLatin1String(champ));
}

} // namespace

const char* NomPilote(int index) {
    return NomsPilotes[static_cast<std::size_t>(std::clamp(index, 0, NombrePilotes - 1))];
}

int IndexPilote(const TJoueurCourse& joueur) {
    return joueur.Ordinateur ? 1 + static_cast<int>(joueur.Niveau) : 0;
}

// An index outside the list makes a person, whereas NomPilote clamps it to the nearest item. A
// person's row keeps its old Niveau.
void DefinirPilote(TJoueurCourse& joueur, int index) {
    joueur.Ordinateur = index > 0 && index < NombrePilotes;
    if (joueur.Ordinateur) joueur.Niveau = static_cast<TNiveau>(index - 1);
}

void AppliquerRaccourcis(TReglageJoueurs& reglage, int nbJoueurs, int nbOrdinateurs,
                         TNiveau niveau) {
    const int n = Borne(nbJoueurs);
    // With 4 players and 1 computer, premier is 3 and only the fourth row is a computer; with 6
    // computers, -2 is raised to 0 and all four are.
    const int premier = std::max(n - std::max(nbOrdinateurs, 0), 0);
    for (int k = 0; k < n; ++k) {
        TJoueurCourse& j = reglage.Lignes[static_cast<std::size_t>(k)];
        j.Ordinateur = k >= premier;
        if (j.Ordinateur) j.Niveau = niveau;
    }
}

TRaccourcis RaccourcisDesLignes(const TReglageJoueurs& reglage, int nbJoueurs) {
    TRaccourcis r;
    for (int k = 0; k < Borne(nbJoueurs); ++k) {
        const TJoueurCourse& j = reglage.Lignes[static_cast<std::size_t>(k)];
        if (!j.Ordinateur) continue;
        ++r.Ordinateurs;
        r.Niveau = j.Niveau;
    }
    return r;
}

// Applies the shortcuts read from the rows to a copy and compares. Person, computer, person reads
// as one computer, which would come back in the last row, so the answer is false. Rows past
// nbJoueurs are the same in both and cannot change it.
bool SelonRaccourcis(const TReglageJoueurs& reglage, int nbJoueurs) {
    const TRaccourcis r = RaccourcisDesLignes(reglage, nbJoueurs);
    TReglageJoueurs regle = reglage;
    AppliquerRaccourcis(regle, nbJoueurs, r.Ordinateurs, r.Niveau.value_or(TNiveau::Pilote));
    return regle.Lignes == reglage.Lignes;
}

TEnteteRejeu EnteteDesLignes(const TReglageJoueurs& reglage, int nbJoueurs, int toursAFaire) {
    TEnteteRejeu entete;
    entete.ToursAFaire = toursAFaire;
    for (int k = 0; k < Borne(nbJoueurs); ++k) {
        // A copy, so that the filled-in name does not replace the typed one in the set-up.
        TJoueurCourse j = reglage.Lignes[static_cast<std::size_t>(k)];
        j.Nom = NomSaisi(j.Nom, k, j.Ordinateur);
        // A person's level means nothing: the race holds the one every person has.
        if (!j.Ordinateur) j.Niveau = TJoueurCourse{}.Niveau;
        entete.Joueurs.push_back(std::move(j));
    }
    return entete;
}

int PauseEnMillisecondes(double secondes) {
    // std::clamp would let NaN through, and std::lround has no defined result for it.
    if (!std::isfinite(secondes)) secondes = PauseParDefaut;
    return static_cast<int>(std::lround(std::clamp(secondes, PauseMin, PauseMax) * 1000));
}

void EcrireReglage(QSettings& reglages, const TReglageJoueurs& reglage, int nbJoueurs) {
    reglages.setValue(QStringLiteral("joueurs/nombre"), nbJoueurs);
    // Rows past nbJoueurs are written too, so their names and drivers survive a smaller count.
    for (int k = 0; k < static_cast<int>(reglage.Lignes.size()); ++k) {
        const TJoueurCourse& j = reglage.Lignes[static_cast<std::size_t>(k)];
        reglages.setValue(Cle(k, "nom"), QString::fromStdString(j.Nom));
        reglages.setValue(Cle(k, "pilote"), QString::fromUtf8(NomPilote(IndexPilote(j))));
    }
    reglages.setValue(QStringLiteral("joueurs/pause"), PauseEnMillisecondes(reglage.Pause));
    reglages.setValue(QStringLiteral("joueurs/personnalise"), reglage.Personnalise);
    reglages.sync();
}

TReglageJoueurs LireReglage(QSettings& reglages, int& nbJoueurs) {
    TReglageJoueurs reglage;
    bool lu = false;
    const int n = reglages.value(QStringLiteral("joueurs/nombre"), 2).toInt(&lu);
    nbJoueurs = lu ? std::clamp(n, 1, static_cast<int>(TDeparts::Nombre)) : 2;
    for (int k = 0; k < static_cast<int>(reglage.Lignes.size()); ++k) {
        TJoueurCourse& j = reglage.Lignes[static_cast<std::size_t>(k)];
        const std::string pilote = reglages.value(Cle(k, "pilote")).toString().toStdString();
        for (int i = 0; i < NombrePilotes; ++i)
            if (pilote == NomPilote(i)) DefinirPilote(j, i);
        // The driver must be set before this, since NomSaisi is given j.Ordinateur.
        j.Nom = NomSaisi(reglages.value(Cle(k, "nom")).toString().toStdString(), k, j.Ordinateur);
    }
    // Kept in milliseconds: a whole number reads back exactly.
    const int pause = reglages.value(QStringLiteral("joueurs/pause"), 500).toInt(&lu);
    // Rounds to a tenth of a second: 1234 gives 12.34, then 12, then 1.2.
    reglage.Pause = lu ? std::round(std::clamp(pause, 100, 2000) / 100.0) / 10.0 : PauseParDefaut;
    reglage.Personnalise = reglages.value(QStringLiteral("joueurs/personnalise")).toBool();
    return reglage;
}

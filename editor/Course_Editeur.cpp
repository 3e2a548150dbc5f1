// The editor window: its controls and handlers, each forwarding to Editeur_Circuit.
#include "Course_Editeur.h"

#include "BoiteMessage.h"
#include "CheminsQt.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

TPoint PositionSouris(const QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return Point(p.x(), p.y());
}

bool GaucheTenu(const QMouseEvent* event) {
    return event->buttons() & Qt::LeftButton;
}

QStringList FiltresImage() {
    return {QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("GIF Image (*.gif)")};
}

} // namespace

TPaintBoxCircuit::TPaintBoxCircuit(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true); // the pointer shape follows moves with no button held
    setCursor(Qt::ArrowCursor);
}

void TPaintBoxCircuit::mousePressEvent(QMouseEvent* event) {
    if (SurPresse) SurPresse(event);
}

void TPaintBoxCircuit::mouseMoveEvent(QMouseEvent* event) {
    if (SurMouvement) SurMouvement(event);
}

void TPaintBoxCircuit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (SurPeinture) SurPeinture(painter);
}

namespace {

// Qt's dialog gives the typed name the extension of a filter chosen after it ("piste.bmp"
// becomes "piste.gif"); here the filter alone decides the format, so the name stays as the
// user typed it. The combo box changes its entry before it reports the choice, which is
// when the dialog rewrites the name.
void GarderNomSaisi(QFileDialog& dialogue) {
    auto* champ = dialogue.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* filtres = dialogue.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (!champ || !filtres) return;
    auto saisi = std::make_shared<QString>();
    QObject::connect(filtres, &QComboBox::currentIndexChanged, champ,
                     [champ, saisi] { *saisi = champ->text(); });
    QObject::connect(filtres, &QComboBox::activated, champ, [champ, saisi] {
        if (champ->text() != *saisi) champ->setText(*saisi);
    });
}

} // namespace

bool TDialogueEnregistrementQt::Executer(std::string& nom, int& indexFiltre) {
    QFileDialog dialogue(parent_);
    // Qt's own dialog, the same on every desktop, in French with the program.
    dialogue.setOption(QFileDialog::DontUseNativeDialog);
    dialogue.setAcceptMode(QFileDialog::AcceptSave);
    dialogue.setFileMode(QFileDialog::AnyFile);
    // An existing file is replaced without a question, and the filter, not the dialog,
    // decides the extension.
    dialogue.setOption(QFileDialog::DontConfirmOverwrite);
    dialogue.setNameFilters(FiltresImage());
    dialogue.selectNameFilter(FiltresImage().at(dernierFiltre_ - 1));
    dialogue.selectFile(dernierNom_);
    GarderNomSaisi(dialogue);
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty()) return false;
    dernierNom_ = dialogue.selectedFiles().first();
    dernierFiltre_ = std::max<int>(1, FiltresImage().indexOf(dialogue.selectedNameFilter()) + 1);
    nom = OctetsDuChemin(dernierNom_);
    indexFiltre = dernierFiltre_;
    return true;
}

TFormEditeurCourse::TFormEditeurCourse(QWidget* parent)
    : QMainWindow(parent),
      SavePictureDialogCircuit(std::make_unique<TDialogueEnregistrementQt>(this)) {
    setWindowTitle(QStringLiteral("Editeur de Circuit"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // Closing only hides the editor; it must not end the program on its own.
    setAttribute(Qt::WA_QuitOnClose, false);

    Fichier1 = menuBar()->addMenu(QStringLiteral("Fichier"));
    Nouveau1 = Fichier1->addAction(QStringLiteral("Nouveau"));
    Enregistrersous1 = Fichier1->addAction(QStringLiteral("Enregistrer sous..."));

    auto* fond = new QWidget(this);
    setCentralWidget(fond);

    PaintBoxCircuit = new TPaintBoxCircuit(fond);
    PaintBoxCircuit->setObjectName(QStringLiteral("PaintBoxCircuit"));
    PaintBoxCircuit->setGeometry(120, 8, LargeurCircuit, HauteurCircuit);

    GroupBoxCircuit = new QGroupBox(QStringLiteral("Edition : "), fond);
    GroupBoxCircuit->setObjectName(QStringLiteral("GroupBoxCircuit"));
    GroupBoxCircuit->setGeometry(0, 8, 113, 478);

    ButtonContinu = new QPushButton(QStringLiteral("Trait continu"), GroupBoxCircuit);
    ButtonContinu->setObjectName(QStringLiteral("ButtonContinu"));
    ButtonContinu->setGeometry(16, 24, 75, 25);

    ButtonRemplissageCircuit = new QPushButton(QStringLiteral("Zonage"), GroupBoxCircuit);
    ButtonRemplissageCircuit->setObjectName(QStringLiteral("ButtonRemplissageCircuit"));
    ButtonRemplissageCircuit->setGeometry(16, 64, 75, 25);

    ComboBoxCouleur = new QComboBox(GroupBoxCircuit);
    ComboBoxCouleur->setObjectName(QStringLiteral("ComboBoxCouleur"));
    ComboBoxCouleur->setEditable(false);
    ComboBoxCouleur->setGeometry(8, 88, 97, 21);
    std::vector<QString> noms;
    for (const TTerrain& t : Terrains)
        noms.push_back(QString::fromUtf8(t.Nom.data(), static_cast<qsizetype>(t.Nom.size())));
    std::sort(noms.begin(), noms.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    for (const QString& n : noms)
        ComboBoxCouleur->addItem(n);
    ComboBoxCouleur->setCurrentIndex(-1);

    ButtonEffacerCircuit = new QPushButton(QStringLiteral("Effacer"), GroupBoxCircuit);
    ButtonEffacerCircuit->setObjectName(QStringLiteral("ButtonEffacerCircuit"));
    ButtonEffacerCircuit->setGeometry(16, 448, 75, 25);

    setTabOrder(ButtonContinu, ButtonEffacerCircuit);
    setTabOrder(ButtonEffacerCircuit, ButtonRemplissageCircuit);
    setTabOrder(ButtonRemplissageCircuit, ComboBoxCouleur);

    StatusBarCircuit = new QStatusBar(this);
    StatusBarCircuit->setObjectName(QStringLiteral("StatusBarCircuit"));
    StatusBarCircuit->setSizeGripEnabled(true);
    StatusBarCircuit->setFixedHeight(19);
    setStatusBar(StatusBarCircuit);

    // The client area below the menu is 761 x 507, as in the original layout.
    resize(761, menuBar()->sizeHint().height() + 488 + 19);
    move(204, 296);

    connect(ButtonContinu, &QPushButton::clicked, this, [this] { ButtonContinuClick(); });
    connect(ButtonRemplissageCircuit, &QPushButton::clicked, this,
            [this] { ButtonRemplissageCircuitClick(); });
    // Only the user's choices count, as the list's change event only fires for those.
    connect(ComboBoxCouleur, &QComboBox::activated, this, [this] { ComboBoxCouleurChange(); });
    connect(ButtonEffacerCircuit, &QPushButton::clicked, this,
            [this] { ButtonEffacerCircuitClick(); });
    connect(Nouveau1, &QAction::triggered, this, [this] { Nouveau1Click(); });
    connect(Enregistrersous1, &QAction::triggered, this, [this] { Enregistrersous1Click(); });
    PaintBoxCircuit->SurPresse = [this](QMouseEvent* e) { PaintBoxCircuitMouseDown(e); };
    PaintBoxCircuit->SurMouvement = [this](QMouseEvent* e) { PaintBoxCircuitMouseMove(e); };
    PaintBoxCircuit->SurPeinture = [this](QPainter& p) { PaintBoxCircuitPaint(p); };

    FormCreate();
}

TFormEditeurCourse::~TFormEditeurCourse() = default;

void TFormEditeurCourse::DefinirDialogueEnregistrement(std::unique_ptr<TDialogueEnregistrement> d) {
    SavePictureDialogCircuit = std::move(d);
}

void TFormEditeurCourse::ButtonContinuClick() {
    ExecuterGarde([this] { ChoisirModeTrait(etat_); });
}

void TFormEditeurCourse::ButtonRemplissageCircuitClick() {
    ExecuterGarde(
        [this] { ChoisirModeZonage(etat_, ComboBoxCouleur->currentText().toStdString()); });
}

void TFormEditeurCourse::ComboBoxCouleurChange() {
    ButtonRemplissageCircuitClick();
}

void TFormEditeurCourse::NouveauCircuit() {
    ExecuterGarde([this] {
        InitialisationCircuit(etat_);
        Redessiner();
    });
}

void TFormEditeurCourse::ButtonEffacerCircuitClick() {
    NouveauCircuit();
}

void TFormEditeurCourse::Nouveau1Click() {
    NouveauCircuit();
}

void TFormEditeurCourse::Enregistrersous1Click() {
    ExecuterGarde([this] {
        if (SavePictureDialogCircuit) EnregistrerCircuit(etat_, *SavePictureDialogCircuit);
    });
}

void TFormEditeurCourse::PaintBoxCircuitMouseDown(QMouseEvent* event) {
    ExecuterGarde([&] { PresserCircuit(etat_, *this, GaucheTenu(event), PositionSouris(event)); });
}

void TFormEditeurCourse::PaintBoxCircuitMouseMove(QMouseEvent* event) {
    ExecuterGarde([&] { SurvolerCircuit(etat_, *this, GaucheTenu(event), PositionSouris(event)); });
}

void TFormEditeurCourse::PaintBoxCircuitPaint(QPainter& painter) {
    ExecuterGarde([&] {
        if (!etat_.ImageCircuit) return; // no drawing: the window's background shows
        TBitmap& b = *etat_.ImageCircuit;
        const QImage vue(reinterpret_cast<const uchar*>(b.Ligne(0)), b.Width(), b.Height(),
                         b.Width() * 4, QImage::Format_RGBX8888);
        painter.drawImage(QPoint(0, 0), vue);
    });
}

void TFormEditeurCourse::Redessiner() {
    PaintBoxCircuit->repaint();
}

void TFormEditeurCourse::DefinirPointeur(TPointeur p) {
    switch (p) {
    case TPointeur::Fleche:
        PaintBoxCircuit->setCursor(Qt::ArrowCursor);
        break;
    case TPointeur::Croix:
        PaintBoxCircuit->setCursor(Qt::CrossCursor);
        break;
    case TPointeur::Main:
        PaintBoxCircuit->setCursor(Qt::PointingHandCursor);
        break;
    }
}

/*
 * A search form for past consultations. The patient and professional codes are each resolved
 * through THistorico to a record number and shown by name. When BUSCAR is pressed, these two
 * numbers, together with an optional date range, go into a TFiltroBusca. The results are stored in
 * FResultado, which the table model reads by reference, so the list is replaced only inside
 * Recarregar's model reset. The Down arrow in a code field, or the '...' buttons, open a picker
 * that writes the code and name back into the field and label, and the change signals then resolve
 * the code again. Double-clicking a row calls AbrirHistoricoPaciente, a callback that can be
 * replaced.
 */
#include "U_BuscaConsulta.h"

#include "U_Historico.h"
#include "access/U_Usuario.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"
#include "registry/U_Paciente.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QAbstractTableModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// The columns of the result, read from the consultations as they are shown.
class TModeloBuscaConsulta : public QAbstractTableModel {
public:
    // Holds a reference to the caller's list, which must outlive the model; here the form owns
    // both the list and the model.
    TModeloBuscaConsulta(const QList<TConsultaHistorico>& linhas, QObject* pai) : QAbstractTableModel(pai), FLinhas(linhas) {}

    // The rows change inside `mudar`.
    void Recarregar(const std::function<void()>& mudar)
    {
        // Changing the list between beginResetModel and endResetModel keeps the view from reading
        // rows while they are being replaced.
        beginResetModel();
        mudar();
        endResetModel();
    }
    // A flat table: no index has children.
    int rowCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : int(FLinhas.size()); }
    int columnCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : 7; }
    QVariant data(const QModelIndex& i, int papel) const override
    {
        // Only display text is given; any other role gets an empty value.
        if (papel != Qt::DisplayRole || !i.isValid() || i.row() >= FLinhas.size())
            return {};
        const TConsultaHistorico& c = FLinhas.at(i.row());
        switch (i.column()) {
        // The column numbers follow the order of titulos in headerData.
        case 0: return c.Data.toString(QStringLiteral("dd/MM/yyyy"));
        case 1: return c.Hora_Inicio;
        case 2: return c.Hora_Fim;
        case 3: return c.Paciente;
        case 4: return c.Prioridade;
        case 5: return c.Retorno;
        default: return c.Profissional;
        }
    }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        static const char* const titulos[] = {"Data", "Hora Início", "Hora Fim", "Paciente", "Prioridade", "Retorno", "Profissional"};
        // Vertical and out-of-range headers fall back to the base class.
        if (o != Qt::Horizontal || papel != Qt::DisplayRole || secao < 0 || secao >= 7)
            return QAbstractTableModel::headerData(secao, o, papel);
        return QString::fromUtf8(titulos[secao]);
    }

private:
    const QList<TConsultaHistorico>& FLinhas;
};

namespace {

// The picker hands its code back as ModoBuscarConsulta; a user picker uses tag 200.
constexpr int TagBuscaConsulta = 200;

QLineEdit* Codigo(QWidget* pai, const QString& nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setPlaceholderText(QStringLiteral("Código"));
    e->setMaximumWidth(90);
    // The validator allows at most nine digits (999999999 still fits in a 32-bit int), and an
    // empty field is allowed.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), e));
    return e;
}

} // namespace

TF_BuscaConsulta::TF_BuscaConsulta(TContexto contexto, QWidget* parent)
    : QWidget(parent), FContexto(contexto), FHistorico(contexto.Conexao)
{
    setObjectName(QStringLiteral("TF_BuscaConsulta"));
    setWindowTitle(QStringLiteral("Busca Consultas"));
    // By default the patient's history opens as a modal dialog that ends when the dialog closes.
    AbrirHistoricoPaciente = [this](int paciente, const QString& cliente) {
        TF_Historico h(FContexto, paciente, TF_Historico::ModoNenhum, cliente, this);
        h.exec();
    };

    auto* raiz = new QVBoxLayout(this);
    auto* filtros = new QHBoxLayout;

    auto* gpPaciente = new QGroupBox(QStringLiteral("Paciente"), this);
    auto* hp = new QHBoxLayout(gpPaciente);
    EdtCodPaciente = Codigo(gpPaciente, QStringLiteral("EdtCodPaciente"));
    ImgBuscarPaciente = new QToolButton(gpPaciente);
    ImgBuscarPaciente->setObjectName(QStringLiteral("ImgBuscarPaciente"));
    ImgBuscarPaciente->setText(QStringLiteral("..."));
    ImgBuscarPaciente->setToolTip(QStringLiteral("Buscar Paciente"));
    LblNomePaciente = new QLabel(gpPaciente);
    LblNomePaciente->setObjectName(QStringLiteral("LblNomePaciente"));
    LblNomePaciente->setMinimumWidth(220);
    hp->addWidget(EdtCodPaciente);
    hp->addWidget(ImgBuscarPaciente);
    hp->addWidget(LblNomePaciente, 1);
    filtros->addWidget(gpPaciente, 2);

    auto* gpProf = new QGroupBox(QStringLiteral("Profissional"), this);
    auto* hr = new QHBoxLayout(gpProf);
    EdtCodProfissional = Codigo(gpProf, QStringLiteral("EdtCodProfissional"));
    ImgBuscarProfissional = new QToolButton(gpProf);
    ImgBuscarProfissional->setObjectName(QStringLiteral("ImgBuscarProfissional"));
    ImgBuscarProfissional->setText(QStringLiteral("..."));
    ImgBuscarProfissional->setToolTip(QStringLiteral("Buscar Profissional"));
    LblNomeProfissional = new QLabel(gpProf);
    LblNomeProfissional->setObjectName(QStringLiteral("LblNomeProfissional"));
    LblNomeProfissional->setMinimumWidth(180);
    hr->addWidget(EdtCodProfissional);
    hr->addWidget(ImgBuscarProfissional);
    hr->addWidget(LblNomeProfissional, 1);
    filtros->addWidget(gpProf, 2);

    auto* gpData = new QGroupBox(QStringLiteral("Período"), this);
    auto* gd = new QGridLayout(gpData);
    // Both dates start as today; they filter only when CkBoxFiltrarData is ticked.
    Data1 = new QDateEdit(QDate::currentDate(), gpData);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setCalendarPopup(true);
    Data2 = new QDateEdit(QDate::currentDate(), gpData);
    Data2->setObjectName(QStringLiteral("Data2"));
    Data2->setCalendarPopup(true);
    Data1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Data2->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    CkBoxFiltrarData = new QCheckBox(QStringLiteral("Filtrar por Data"), gpData);
    CkBoxFiltrarData->setObjectName(QStringLiteral("CkBoxFiltrarData"));
    gd->addWidget(new QLabel(QStringLiteral("Data 1"), gpData), 0, 0);
    gd->addWidget(Data1, 0, 1);
    gd->addWidget(new QLabel(QStringLiteral("Data 2"), gpData), 0, 2);
    gd->addWidget(Data2, 0, 3);
    gd->addWidget(CkBoxFiltrarData, 1, 0, 1, 4);
    filtros->addWidget(gpData, 2);

    BtnBuscar = new QPushButton(QStringLiteral("BUSCAR"), this);
    BtnBuscar->setObjectName(QStringLiteral("BtnBuscar"));
    BtnBuscar->setMinimumHeight(48);
    filtros->addWidget(BtnBuscar);
    raiz->addLayout(filtros);

    DBGridConsultas = new QTableView(this);
    DBGridConsultas->setObjectName(QStringLiteral("DBGridConsultas"));
    FModelo = new TModeloBuscaConsulta(FResultado, this);
    DBGridConsultas->setModel(FModelo);
    DBGridConsultas->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridConsultas->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridConsultas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridConsultas->verticalHeader()->hide();
    DBGridConsultas->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Column 3, the patient, takes the spare width.
    DBGridConsultas->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    raiz->addWidget(DBGridConsultas, 1);

    // The filter catches the Down arrow in both code fields.
    EdtCodPaciente->installEventFilter(this);
    EdtCodProfissional->installEventFilter(this);
    // A typed patient code is resolved when editing finishes, not on every key.
    connect(EdtCodPaciente, &QLineEdit::editingFinished, this, &TF_BuscaConsulta::PacienteAlterado);
    connect(EdtCodPaciente, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Emptied, or filled by the picker.
        if (t.isEmpty() || !EdtCodPaciente->hasFocus())
            PacienteAlterado();
    });
    // The professional code is resolved on every change and again on Enter.
    connect(EdtCodProfissional, &QLineEdit::textChanged, this, &TF_BuscaConsulta::ProfissionalAlterado);
    connect(EdtCodProfissional, &QLineEdit::returnPressed, this, &TF_BuscaConsulta::ProfissionalAlterado);
    connect(ImgBuscarPaciente, &QToolButton::clicked, this, &TF_BuscaConsulta::BuscarPaciente);
    connect(ImgBuscarProfissional, &QToolButton::clicked, this, &TF_BuscaConsulta::BuscarProfissional);
    connect(BtnBuscar, &QPushButton::clicked, this, &TF_BuscaConsulta::Buscar);
    connect(DBGridConsultas, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { AbrirHistorico(i.row()); });
    resize(1200, 600);
}

void TF_BuscaConsulta::PacienteAlterado()
{
    try {
        // An unknown patient code sets FPaciente to -1 and clears the label, unlike the
        // professional field.
        const auto p = FHistorico.Paciente(EdtCodPaciente->text());
        FPaciente = p ? p->Ordem : -1;
        LblNomePaciente->setText(p ? p->Nome : QString());
    } catch (const TErroBanco& e) {
        // On a database error, FPaciente and the label keep their previous values.
        Erro(e.Mensagem());
    }
}

void TF_BuscaConsulta::ProfissionalAlterado()
{
    // An empty field clears the professional filter.
    if (EdtCodProfissional->text().trimmed().isEmpty()) {
        FProfissional = -1;
        LblNomeProfissional->clear();
        return;
    }
    try {
        // A code matching nobody (yet, while typing) keeps the choice made before.
        if (const auto p = FHistorico.Profissional(EdtCodProfissional->text())) {
            FProfissional = p->Ordem;
            LblNomeProfissional->setText(p->Nome);
        }
    } catch (const TErroBanco& e) {
        Erro(e.Mensagem());
    }
}

void TF_BuscaConsulta::Buscar()
{
    TFiltroBusca f;
    f.Paciente = FPaciente;
    f.Profissional = FProfissional;
    f.PorData = CkBoxFiltrarData->isChecked();
    f.Data1 = Data1->date();
    // Data1 and Data2 are passed as shown, whatever their order.
    f.Data2 = Data2->date();
    QList<TConsultaHistorico> resultado;
    try {
        resultado = FHistorico.Buscar(f);
    } catch (const TErroBanco& e) {
        Erro(e.Mensagem());
        // On error, the previous results stay on screen.
        return;
    }
    // The new list is moved in inside the model reset, so the view never sees a half-replaced
    // list.
    FModelo->Recarregar([&] { FResultado = std::move(resultado); });
}

void TF_BuscaConsulta::AbrirHistorico(int linha)
{
    // Rows outside the result, or a missing callback, do nothing.
    if (linha < 0 || linha >= FResultado.size() || !AbrirHistoricoPaciente)
        return;
    // The callback gets the patient's record number and name from the row.
    AbrirHistoricoPaciente(FResultado.at(linha).Ordem_Paciente, FResultado.at(linha).Paciente);
}

void TF_BuscaConsulta::BuscarPaciente()
{
    // show() returns at once; the picker is application-modal, deletes itself on close, and writes
    // its choice into the field and label given to DefinirDestino.
    auto* p = new TF_Paciente(FContexto, this);
    p->setAttribute(Qt::WA_DeleteOnClose);
    p->setWindowFlag(Qt::Window);
    p->setWindowModality(Qt::ApplicationModal);
    p->setTag(TF_Paciente::ModoBuscarConsulta);
    p->DefinirDestino(EdtCodPaciente, LblNomePaciente);
    p->show();
}

void TF_BuscaConsulta::BuscarProfissional()
{
    auto* u = new TF_Usuarios(FContexto, this);
    u->setAttribute(Qt::WA_DeleteOnClose);
    u->setWindowFlag(Qt::Window);
    u->setWindowModality(Qt::ApplicationModal);
    u->setTag(TagBuscaConsulta);
    u->DefinirDestino(EdtCodProfissional, LblNomeProfissional);
    u->show();
}

bool TF_BuscaConsulta::eventFilter(QObject* objeto, QEvent* evento)
{
    // Returning true keeps the Down key from reaching the line edit.
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Down) {
        if (objeto == EdtCodPaciente) {
            BuscarPaciente();
            return true;
        }
        if (objeto == EdtCodProfissional) {
            BuscarProfissional();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void TF_BuscaConsulta::Erro(const QString& mensagem)
{
    // Every error is shown with the "Erro: " prefix.
    Dialogos().Erro(QStringLiteral("Erro: ") + mensagem);
}

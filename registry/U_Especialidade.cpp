/*
 * Specialty registry screen on top of TF_Padrao: the register tab holds a read-only code, an
 * upper-cased name of at most 50 characters and a Dentista group whose state is which of two
 * buttons is visible, and the search tab shows a four-column grid. The search runs on first show
 * and each time the search tab is selected again. NovoRegistro and EditarRegistro load the form
 * and set BtnGravar's text, which Gravar reads to choose between a new record and an edit, with
 * FOrdem holding the key of the record being edited.
 */
#include "U_Especialidade.h"
#include "platform/ui/uEdicao.h"

#include "platform/ui/uDialogos.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPainter>

namespace {


// The "Dentista" cell shows only its colour: green for 'Sim', red otherwise.
class TPintorDentista : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Paints no text; the model turns a raw "1" into "Sim", so a bit column is coloured too.
        painter->fillRect(option.rect, index.data().toString() == u"Sim" ? QColor(0x00, 0x80, 0x00) : QColor(Qt::red));
    }
};

} // namespace

TF_Especilidade::TF_Especilidade(TContexto contexto, QWidget* parent)
    : TF_Padrao(contexto, QStringLiteral("Especialidade"), parent), FEspecialidades(contexto.Conexao, contexto.Sessao)
{
    setObjectName(QStringLiteral("TF_Especilidade"));
    setWindowTitle(QStringLiteral("Especialidade"));

    auto* form = new QFormLayout;
    edt_id = new QLineEdit(Tab_Cadastro);
    edt_id->setObjectName(QStringLiteral("edt_id"));
    edt_id->setReadOnly(true);
    edt_id->setMaximumWidth(100);
    edt_nome = new QLineEdit(Tab_Cadastro);
    edt_nome->setObjectName(QStringLiteral("edt_nome"));
    edt_nome->setMaxLength(50);
    ForcarMaiusculas(edt_nome);
    form->addRow(QStringLiteral("Código"), edt_id);
    form->addRow(QStringLiteral("Nome"), edt_nome);
    LayoutCadastro->addLayout(form);

    GpBoxDentista = new QGroupBox(QStringLiteral("Dentista"), Tab_Cadastro);
    GpBoxDentista->setObjectName(QStringLiteral("GpBoxDentista"));
    auto* dentista = new QHBoxLayout(GpBoxDentista);
    ImgAtivarDentista = new QToolButton(GpBoxDentista);
    ImgAtivarDentista->setObjectName(QStringLiteral("ImgAtivarDentista"));
    ImgAtivarDentista->setText(QStringLiteral("Ativar"));
    ImgAtivarDentista->setStyleSheet(QStringLiteral("color: #2e7d32; font-weight: bold;"));
    ImgDesativarDentista = new QToolButton(GpBoxDentista);
    ImgDesativarDentista->setObjectName(QStringLiteral("ImgDesativarDentista"));
    ImgDesativarDentista->setText(QStringLiteral("Desativar"));
    ImgDesativarDentista->setStyleSheet(QStringLiteral("color: #c62828; font-weight: bold;"));
    dentista->addWidget(ImgAtivarDentista);
    dentista->addWidget(ImgDesativarDentista);
    dentista->addStretch();
    connect(ImgAtivarDentista, &QToolButton::clicked, this, [this] { MarcarDentista(true); });
    connect(ImgDesativarDentista, &QToolButton::clicked, this, [this] { MarcarDentista(false); });
    // Starts in the not-dentist state: only Ativar shows.
    MarcarDentista(false);
    LayoutCadastro->addWidget(GpBoxDentista);
    LayoutCadastro->addWidget(GpBoxStatus);
    LayoutCadastro->addStretch();

    MontarBotoesCadastro();

    using T = TColunaGrade::TTipo;
    // Every column has a width, so only titles are fitted; Status at index 2 becomes the painter's
    // status column.
    Grade->DefinirColunas({{QStringLiteral("Codigo"), QStringLiteral("Código"), T::Inteiro, 80},
                           {QStringLiteral("Nome"), QStringLiteral("Nome"), T::Texto, 320},
                           {QStringLiteral("Inativo"), QStringLiteral("Status"), T::Status, 60},
                           {QStringLiteral("Dentista"), QStringLiteral("Dentista"), T::SimNao, 70}});
    // Index 3 is the Dentista column above; a per-column delegate takes precedence over the view's
    // general one.
    DBGridPesquisa->setItemDelegateForColumn(3, new TPintorDentista(DBGridPesquisa));
    Grade->PersistirLayout(ArquivoLayout(QStringLiteral("Especialidade")));

    // The list is refreshed whenever the search tab comes back.
    connect(PgCtrlPrincipal, &QTabWidget::currentChanged, this, [this](int indice) {
        if (PgCtrlPrincipal->widget(indice) == Tab_Pesquisa)
            Acao([this] { Pesquisar(); AtualizarTotal(); });
    });
}

void TF_Especilidade::showEvent(QShowEvent* e)
{
    TF_Padrao::showEvent(e);
    // Guards the first show only; later visits refresh through the tab change.
    if (!FPesquisou) {
        FPesquisou = true;
        Acao([this] { Pesquisar(); AtualizarTotal(); });
    }
}

void TF_Especilidade::MarcarDentista(bool dentista)
{
    // The state is held only in which button is visible: a dentist shows Desativar, otherwise
    // Ativar.
    ImgDesativarDentista->setVisible(dentista);
    ImgAtivarDentista->setVisible(!dentista);
}

void TF_Especilidade::Pesquisar()
{
    TConsulta q = FEspecialidades.Pesquisar(edt_Pesquisar->text());
    Grade->Preencher(q);
}

void TF_Especilidade::NovoRegistro()
{
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    const int codigo = FEspecialidades.ProximoCodigo();
    // A negative code aborts after the tab has already switched, leaving the form as it was.
    if (codigo < 0)
        return;
    FOrdem = -1;
    BtnGravar->setText(QStringLiteral("Gravar Novo"));
    edt_id->setText(QString::number(codigo));
    edt_nome->clear();
    MarcarDentista(false);
    EsconderStatus();
    edt_nome->setFocus();
}

void TF_Especilidade::EditarRegistro(int linha)
{
    if (linha < 0 || linha >= Grade->Linhas())
        return;
    // OrdemDaLinha maps the on-screen row to the record key; an empty result leaves the form
    // untouched.
    const auto e = FEspecialidades.Ler(Grade->OrdemDaLinha(linha));
    if (!e)
        return;
    FOrdem = e->Ordem;
    BtnGravar->setText(QStringLiteral("Gravar Edição"));
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    edt_id->setText(QString::number(e->Codigo));
    edt_nome->setText(e->Nome);
    MarcarDentista(e->Dentista);
    MostrarStatus(e->Inativo);
    edt_nome->setFocus();
}

void TF_Especilidade::Gravar()
{
    // New or edit is decided by the button text set by NovoRegistro, EditarRegistro or a
    // successful new save.
    const bool novo = BtnGravar->text() == u"Gravar Novo";
    TEspecialidades::TEspecialidade e;
    e.Ordem = novo ? -1 : FOrdem;
    e.Codigo = edt_id->text().toInt();
    e.Nome = edt_nome->text();
    e.Dentista = Dentista();
    // A new record is never saved inactive.
    e.Inativo = !novo && Inativo();
    if (const auto falha = TEspecialidades::Validar(e)) {
        Dialogos().Aviso(falha->Mensagem);
        // The failure names a widget by object name, which is why the edit fields were given
        // object names.
        if (auto* campo = findChild<QWidget*>(falha->Campo))
            campo->setFocus();
        return;
    }
    // An edit with no record loaded saves nothing.
    if (!novo && FOrdem < 0)
        return;
    FEspecialidades.Gravar(e);
    if (novo) {
        // The key and code are read back from e after Gravar, so the form continues as an edit of
        // the saved record.
        FOrdem = e.Ordem;
        edt_id->setText(QString::number(e.Codigo));
        MostrarStatus(false);
        BtnGravar->setText(QStringLiteral("Gravar Edição"));
    }
    BtnNovo->setFocus();
}
